/*
 * Reports level progress under a counter of its own, kept in Prefs and separate from the saved
 * game level. StartLevel sets a flag that CompleteLevel and FailLevel require and then clear, so
 * each start yields at most one result. Only a completed level moves the counter on, so a failed
 * one is reported under the same number when retried.
 */
#include "services/AnalyticsHelper.h"

#include "platform/device/Log.h"
#include "platform/device/Prefs.h"
#include "platform/loop/World.h"
#include "platform/sdk/BrisvaleManager.h"

namespace {
constexpr const char* kLevelKey = "AH_GA_Level";
}

void AnalyticsHelper::Init() {
    auto* sdk = sl::BrisvaleManager::Instance();
    if (!sdk) return;
    sdk->GameAnalyticsInitialize();
    // Activation has to wait for initialization: it runs at once if that is already done,
    // otherwise from the callback, provided the SDK object is still alive.
    if (sdk->AppEventsInitialized()) {
        sdk->AppEventsActivate();
    } else {
        sl::Ref<sl::BrisvaleManager> ref(sdk);
        sdk->AppEventsInit([ref] {
            if (ref) ref->AppEventsActivate();
        });
    }
}

int AnalyticsHelper::GetCurrentLevelIndex() {
    auto* sdk = sl::BrisvaleManager::Instance();
    if (!sdk) return 1;
    // Prefs are reached through the SDK's world, as this static class has none of its own. A fresh
    // install starts at 1.
    return static_cast<int>(sdk->world().prefs().GetInt(kLevelKey, 1));
}

std::string AnalyticsHelper::GetCurrentLevelName() { return "Level_" + std::to_string(GetCurrentLevelIndex()); }

void AnalyticsHelper::IncrementLevel() {
    auto* sdk = sl::BrisvaleManager::Instance();
    if (!sdk) return;
    sdk->world().prefs().SetInt(kLevelKey, GetCurrentLevelIndex() + 1);
    sdk->world().prefs().Save();
}

void AnalyticsHelper::StartLevel() {
    _levelWasStarted = true;
    if (auto* sdk = sl::BrisvaleManager::Instance()) {
        sdk->NewProgressionEvent("Start", std::to_string(GetCurrentLevelIndex()), "", -1);
        sl::Log::Info("Analytics: {} started", GetCurrentLevelName());
    }
}

void AnalyticsHelper::CompleteLevel() {
    if (!_levelWasStarted) return;
    if (auto* sdk = sl::BrisvaleManager::Instance()) {
        sdk->NewProgressionEvent("Complete", std::to_string(GetCurrentLevelIndex()), "", -1);
        sl::Log::Info("Analytics: {} completed", GetCurrentLevelName());
    }
    // Must follow the event, which reads the counter: completing level 3 reports "3" and only then
    // stores 4.
    IncrementLevel();
    _levelWasStarted = false;
}

void AnalyticsHelper::FailLevel() {
    if (!_levelWasStarted) return;
    if (auto* sdk = sl::BrisvaleManager::Instance()) {
        sdk->NewProgressionEvent("Fail", std::to_string(GetCurrentLevelIndex()), "", -1);
        sl::Log::Info("Analytics: {} failed", GetCurrentLevelName());
    }
    _levelWasStarted = false;
}

void AnalyticsHelper::TargetActionTriggered(const std::string& actionName, const std::string& sortingName) {
    if (auto* sdk = sl::BrisvaleManager::Instance()) {
        // Sorting name "Shop" and action "Open" give the event "Shop : Open", with the current
        // level index as its value.
        sdk->GameAnalyticsDesignEvent(sortingName + " : " + actionName, static_cast<float>(GetCurrentLevelIndex()));
    }
}

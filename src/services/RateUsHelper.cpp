/*
 * Decides at each level load whether to ask for a rating. The load handler checks the level and
 * the session flag, then Show checks the time stored in the preferences, so calling Show directly
 * skips the first two checks.
 */
#include "services/RateUsHelper.h"

#include <string>

#include "core/Extensions.h"
#include "core/GameFlow.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Prefs.h"
#include "platform/loop/World.h"
#include "platform/sdk/BrisvaleManager.h"

SL_REGISTER_COMPONENT(RateUsHelper);

namespace {
constexpr const char* kLastShowKey = "LastShowTime";
}

void RateUsHelper::Fields(sl::FieldSet& f) {
    f.Field("minLevelToShow", minLevelToShow);
    f.Field("timeDelayInDays", timeDelayInDays);
}

void RateUsHelper::Start() {
    // Widened before multiplying so that a large day count cannot overflow int; 7 days give 604800
    // seconds.
    timeDelayInSeconds = static_cast<long long>(timeDelayInDays) * 86400LL;
    if (GameFlow* game = GameFlow::Hub()) game->OnLevelStartLoading.Subscribe(this, &RateUsHelper::OnLevelStartLoading);
}

void RateUsHelper::OnDestroy() {
    if (GameFlow* game = GameFlow::HubOrNull())
        game->OnLevelStartLoading.Unsubscribe(this, &RateUsHelper::OnLevelStartLoading);
}

void RateUsHelper::OnLevelStartLoading(int level) {
    if (level >= minLevelToShow && !showedInThisSession) Show();
}

void RateUsHelper::Show() {
    const long long now = Extensions::InSeconds(world().clock().Now());
    long long last = 0;
    try {
        last = std::stoll(world().prefs().GetString(kLastShowKey, "0"));
    } catch (...) {
        last = 0;  // unreadable: as if never shown
    }
    // A stored 0 passes at once. A refusal here leaves the session flag unset, so a later level
    // load in the same run tries again.
    if (last > 0 && now - last < timeDelayInSeconds) return;
    showedInThisSession = true;
    // Stored before the prompt is requested, so the delay counts from the request, whatever the
    // player answers.
    world().prefs().SetString(kLastShowKey, std::to_string(now));
    world().prefs().Save();
    if (auto* sdk = sl::BrisvaleManager::Instance()) sdk->ForceShowRatingPrompt();
}

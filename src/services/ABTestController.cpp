/*
 * Fetches remote test values through BrisvaleManager and offers them as text, number or flag.
 * Start registers the default first and then fetches; FetchCompleted logs the values and raises
 * OnInitialized. The typed getters go through GetStringValue, which gives an empty text when there
 * is no manager or no value.
 */
#include "services/ABTestController.h"

#include <algorithm>
#include <cctype>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/sdk/BrisvaleManager.h"

SL_REGISTER_COMPONENT(ABTestController);

void ABTestController::Fields(sl::FieldSet&) {}

void ABTestController::Start() {
    auto* sdk = sl::BrisvaleManager::Instance();
    if (!sdk) return;
    sdk->SetDefaultValues({{LevelSequenceKey, levelSequence}});
    sl::Ref<ABTestController> self(this);
    sdk->FetchValues([self] {
        if (self) self->FetchCompleted();
    });
}

void ABTestController::FetchCompleted() {
    if (auto* sdk = sl::BrisvaleManager::Instance()) {
        for (const auto& [key, value] : sdk->GetValuesDictionary()) sl::Log::Info("{} : {}", key, value);
    }
    OnInitialized.Invoke();
}

std::string ABTestController::GetStringValue(const std::string& key) const {
    auto* sdk = sl::BrisvaleManager::Instance();
    if (!sdk) return {};
    return sdk->GetValueByKey(key).value_or("");
}

int ABTestController::GetIntValue(const std::string& key) const {
    const std::string text = GetStringValue(key);
    try {
        // stoi reads a leading number, so "12abc" gives 12; an empty text or a number beyond the
        // int range throws and ends as 0.
        return std::stoi(text);
    } catch (...) {
        return 0;  // not a number: the type's default, as a remote service would give
    }
}

bool ABTestController::GetBoolValue(const std::string& key) const {
    std::string text = GetStringValue(key);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The text is in lower case by now, so "TRUE" counts as well; an empty text gives false.
    return text == "true" || text == "1";
}

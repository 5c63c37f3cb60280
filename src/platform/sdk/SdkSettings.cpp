/*
 * Lays the values of a JSON file over the built-in settings, one member at a time. A file that
 * cannot be opened or is not a JSON object ends the load before the first assignment, so the
 * current values all stay.
 */
#include "platform/sdk/SdkSettings.h"

#include <nlohmann/json.hpp>
#include <type_traits>

#include "platform/device/Log.h"
#include "platform/sdk/SdkSupport.h"

namespace sl {

void SdkSettings::Load(const std::string& path) {
    bool ok = false;
    const std::string text = sdk::ReadFile(path, ok);
    if (!ok) {
        Log::Warning("{}: not found; the local services use their built-in settings", path);
        return;
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning("{}: unreadable JSON; the local services use their built-in settings", path);
        return;
    }
    auto str = [&](const char* key, std::string& out) {
        // A wrong type is skipped without a warning, and the other members still load.
        if (doc.contains(key) && doc[key].is_string()) out = doc[key].get<std::string>();
    };
    auto num = [&](const char* key, auto& out) {
        // Converts to the target's own type, so one helper serves the double revenues and the
        // float duration; a whole number such as 3 is accepted.
        if (doc.contains(key) && doc[key].is_number()) out = doc[key].get<std::decay_t<decltype(out)>>();
    };
    str("adPlatform", adPlatform);
    str("networkName", networkName);
    str("bannerUnit", bannerUnit);
    str("interstitialUnit", interstitialUnit);
    str("rewardedUnit", rewardedUnit);
    num("bannerRevenue", bannerRevenue);
    num("interstitialRevenue", interstitialRevenue);
    num("rewardedRevenue", rewardedRevenue);
    num("advertSeconds", advertSeconds);
    // A negative duration becomes zero, so code using it as a wait never gets a negative time from
    // the file.
    if (advertSeconds < 0) advertSeconds = 0;
}

}  // namespace sl

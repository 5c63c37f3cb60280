/*
 * Holds configuration as a list of text pairs that two sources fill through Set. Defaults only add
 * missing keys, while fetched values replace what is there, so a fetched value wins whichever call
 * comes first. The fetch runs a frame later, and until then lookups return the defaults.
 */
#include "platform/sdk/RemoteConfigService.h"

#include <nlohmann/json.hpp>

#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/sdk/SdkSupport.h"

namespace sl {

namespace {
// Strings lose their JSON quotes and other values keep their JSON text: "on" gives on, 3 gives 3,
// true gives true.
std::string ValueText(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }
}  // namespace

void RemoteConfigService::Set(const std::string& key, const std::string& value, bool overwrite) {
    for (auto& entry : values_) {
        // A match ends the search either way, which keeps keys unique and leaves an overwritten
        // entry in its old place.
        if (entry.first == key) {
            if (overwrite) entry.second = value;
            return;
        }
    }
    values_.emplace_back(key, value);
}

void RemoteConfigService::SetDefaultValues(const std::map<std::string, std::string>& defaults) {
    for (const auto& [k, v] : defaults) Set(k, v, false);
}

void RemoteConfigService::FetchValues(std::function<void()> done) {
    host_.StartRoutine(sdk::AfterFrames(1, [this, done = std::move(done)] {
        const std::string path = sdk::DataPath(host_.world(), "remote_config.json");
        bool ok = false;
        const std::string text = path.empty() ? std::string() : sdk::ReadFile(path, ok);
        if (ok) {
            const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
            if (doc.is_discarded() || !doc.is_object()) {
                Log::Warning("{}: unreadable remote configuration; defaults stay", path);
            } else {
                for (auto it = doc.begin(); it != doc.end(); ++it) Set(it.key(), ValueText(it.value()), true);
            }
        }
        // Runs after a missing or unreadable file too, so a caller waiting for it can go on with
        // the defaults.
        if (done) done();
    }));
}

std::optional<std::string> RemoteConfigService::GetValueByKey(const std::string& key) const {
    for (const auto& [k, v] : values_) {
        if (k == key) return v;
    }
    return std::nullopt;
}

}  // namespace sl

/*
 * Reads the ordered scene list of a build from JSON and derives each scene's name from its path.
 * Problems are returned as text prefixed with the file path, and the caller's list is replaced
 * only once the whole file has passed.
 */
#include "platform/data/BuildList.h"

#include <nlohmann/json.hpp>

#include "platform/device/Files.h"

namespace sl {

std::string SceneNameFromPath(const std::string& path) {
    std::string name = path;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // Only the last extension goes: "level.01.json" becomes "level.01". A leading dot is kept, so
    // ".json" does not become an empty name.
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

bool LoadBuildList(const std::string& path, std::vector<BuildEntry>& out, std::string& error) {
    std::string text;
    if (std::string problem = ReadRegularFile(path, text); !problem.empty()) {
        error = path + ": " + problem;
        return false;
    }
    // With exceptions turned off, a syntax error yields a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = path + ": unreadable JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array() || doc["scenes"].empty()) {
        error = path + ": scenes: expected a non-empty list of scene files";
        return false;
    }
    // Collected locally so that a bad entry halfway leaves out untouched.
    std::vector<BuildEntry> entries;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& s = doc["scenes"][i];
        if (!s.is_string() || s.get<std::string>().empty()) {
            error = path + ": scenes[" + std::to_string(i) + "]: expected a scene file path";
            return false;
        }
        entries.push_back({SceneNameFromPath(s.get<std::string>()), s.get<std::string>(), nullptr});
    }
    out = std::move(entries);
    return true;
}

}  // namespace sl

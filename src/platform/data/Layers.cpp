/*
 * Turns the names listed in layers.json into layer numbers and bit masks: a name's position in the
 * list is its number. The constructor reads the file once, and the lookups work on the list it
 * leaves. A missing or unusable file leaves the single name Default.
 */
#include "platform/data/Layers.h"

#include <nlohmann/json.hpp>

#include "platform/device/Files.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"

namespace sl {

Layers::Layers(World& world) : WorldSystem(world) {
    names_ = {"Default"};
    const std::string path = world.ContentPath("layers.json");
    std::string text;
    bool missing = false;
    if (std::string problem = ReadRegularFile(path, text, &missing); !problem.empty()) {
        if (missing) return;  // no layers file: the default layer only
        error_ = path + ": " + problem;
        Log::Error("{}", error_);
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const auto allNames = [](const nlohmann::json& list) {
        for (const auto& n : list) {
            if (!n.is_string()) return false;
        }
        return true;
    };
    // The cap of 32 keeps the shift in GetMask within a 32-bit unsigned, and the check for strings
    // means get<std::string> below meets no other type.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("layers") || !doc["layers"].is_array() ||
        doc["layers"].size() > 32 || !allNames(doc["layers"])) {
        error_ = path + ": expected {\"layers\": [up to 32 names]}";
        Log::Error("{}", error_);
        return;
    }
    names_.clear();
    for (const auto& n : doc["layers"]) names_.push_back(n.get<std::string>());
}

// An empty entry in the list takes up a number but never matches; of two equal names the lower
// number wins.
int Layers::NameToLayer(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name && !name.empty()) return static_cast<int>(i);
    }
    return -1;
}

std::string Layers::LayerToName(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(names_.size())) return {};
    return names_[static_cast<size_t>(layer)];
}

unsigned Layers::GetMask(std::initializer_list<const char*> names) const {
    unsigned mask = 0;
    for (const char* n : names) {
        const int l = NameToLayer(n);
        // With the list Default, Water, Enemy, asking for the last two gives 2 | 4 = 6.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

}  // namespace sl

/*
 * Holds the table that leads from an operation name in a clip marker to the component types
 * offering it.
 */
#include "platform/anim/AnimationEvents.h"

#include <algorithm>

namespace sl {

AnimationEventRegistry& AnimationEventRegistry::Get() {
    // Built on first use, so registrations made during static initialisation find it ready in any
    // order of source files.
    static AnimationEventRegistry registry;
    return registry;
}

bool AnimationEventRegistry::Has(std::string_view operation) const { return Find(operation) != nullptr; }

const std::vector<AnimationEventRegistry::Receiver>* AnimationEventRegistry::Find(std::string_view operation) const {
    auto it = byName_.find(std::string(operation));
    return it == byName_.end() || it->second.empty() ? nullptr : &it->second;
}

std::vector<std::string> AnimationEventRegistry::Names() const {
    std::vector<std::string> out;
    out.reserve(byName_.size());
    for (const auto& [name, list] : byName_) out.push_back(name);
    // The hash map has no fixed order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace sl

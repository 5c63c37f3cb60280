/*
 * Maps registered names to component factories and dynamic types back to names. Register in the
 * header fills both maps, normally during static initialisation through the macros.
 */
#include "platform/data/ComponentRegistry.h"

#include <algorithm>

#include "platform/object/Component.h"

namespace sl {

void ComponentRegistry::SetFrameCalls(Component& c, uint8_t calls) { c.frameCalls_ = calls; }

ComponentRegistry& ComponentRegistry::Get() {
    // Built on first use, so registrations from other source files find it ready whatever order
    // they run in.
    static ComponentRegistry registry;
    return registry;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    const Entry* e = Find(name);
    return e ? e->create() : nullptr;
}

std::string_view ComponentRegistry::NameOf(const Component& c) const {
    // Exact type only: an unregistered derived type gets the fallback, not its base's name.
    auto it = byType_.find(typeid(c));
    if (it != byType_.end()) return it->second;
    return "Component";
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [k, v] : byName_) names.push_back(k);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace sl

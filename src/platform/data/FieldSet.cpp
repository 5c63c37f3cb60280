#include "platform/data/FieldSet.h"

#include <cstdio>

#include "platform/data/ComponentRegistry.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

namespace sl {

namespace detail {

const char* JsonTypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "true/false";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        default: return "something else";
    }
}

std::string ResolveRefTarget(GameObject* object, const std::string& componentType, const std::type_info& wanted,
                             void* out, bool (*assign)(void*, Component*, GameObject*)) {
    (void)wanted;
    Component* chosen = nullptr;
    if (!componentType.empty()) {
        const auto* entry = ComponentRegistry::Get().Find(componentType);
        if (!entry) return "unknown component type \"" + componentType + "\" in reference";
        for (const auto& c : object->components()) {
            if (entry->is(c.get())) {
                chosen = c.get();
                break;
            }
        }
        if (!chosen) return "object \"" + object->name() + "\" has no " + componentType;
    }
    if (!assign(out, chosen, object)) {
        return "object \"" + object->name() + "\" has no component of the field's type" +
               (componentType.empty() ? "" : " (" + componentType + ")");
    }
    return {};
}

}  // namespace detail

void FieldSet::ReadColor(const nlohmann::json& j, Color& c, const std::string& where) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        const bool ok = s.size() >= 7 && s[0] == '#' &&
                        ((s.size() == 7 && std::sscanf(s.c_str() + 1, "%02x%02x%02x", &r, &g, &b) == 3) ||
                         (s.size() == 9 && std::sscanf(s.c_str() + 1, "%02x%02x%02x%02x", &r, &g, &b, &a) == 4));
        if (!ok) return ctx_->Fail(where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        c = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return Fail(where, "a colour [r, g, b, a]", j);
            v[i] = j[i].get<float>();
        }
        c = Color(v[0], v[1], v[2], v[3]);
        return;
    }
    Fail(where, "a colour [r, g, b, a] or \"#rrggbb\"", j);
}

}  // namespace sl

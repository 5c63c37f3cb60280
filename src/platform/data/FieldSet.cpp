/*
 * Holds the parts of scene-file reading that need the full JSON library, so that the templates in
 * the header get by with a forward declaration. Values are checked for kind and shape before use,
 * and a mismatch is recorded in the LoadContext, which keeps the first error and makes later field
 * reads do nothing. References are handled in two steps: ReadRefText extracts the id and type
 * during the read, and ResolveRefTarget finds the component once the objects exist.
 */
#include "platform/data/FieldSet.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/data/ComponentRegistry.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

namespace sl {

namespace detail {

// Fractional numbers and integers are worded differently so that 1.5 in an integer field reads
// "expected an integer, got a number".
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

JsonKind KindOf(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return JsonKind::Null;
        case nlohmann::json::value_t::boolean: return JsonKind::Boolean;
        case nlohmann::json::value_t::string: return JsonKind::String;
        case nlohmann::json::value_t::array: return JsonKind::Array;
        case nlohmann::json::value_t::object: return JsonKind::Object;
        case nlohmann::json::value_t::number_float: return JsonKind::Float;
        case nlohmann::json::value_t::number_integer: return JsonKind::Integer;
        // The parser stores integers without a minus sign as unsigned: 5 is Unsigned, -5 is
        // Integer. Keeping them apart lets the range check handle values above the long long
        // maximum.
        case nlohmann::json::value_t::number_unsigned: return JsonKind::Unsigned;
        default: return JsonKind::Other;
    }
}

const nlohmann::json* MemberOf(const nlohmann::json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(std::string_view(name));  // its length once, not at every comparison
    return it == object.end() ? nullptr : &*it;
}
size_t SizeOf(const nlohmann::json& j) { return j.size(); }
const nlohmann::json& ElementOf(const nlohmann::json& j, size_t i) { return j[i]; }
// These getters do not check the kind. Callers test KindOf first, since the library throws when,
// for example, a string is asked for as a bool.
bool BoolOf(const nlohmann::json& j) { return j.get<bool>(); }
long long IntOf(const nlohmann::json& j) { return j.get<long long>(); }
unsigned long long UnsignedOf(const nlohmann::json& j) { return j.get<unsigned long long>(); }
double NumberOf(const nlohmann::json& j) { return j.get<double>(); }
float FloatOf(const nlohmann::json& j) { return j.get<float>(); }
std::string StringOf(const nlohmann::json& j) { return j.get<std::string>(); }
std::string DumpOf(const nlohmann::json& j) { return j.dump(); }

// Returns an empty string on success, otherwise the error text. With a componentType, the first
// component of that type or a derived one is chosen, in the object's component order. Without one,
// chosen stays null and assign picks by the field's own type.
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
    // Can still fail with a chosen component: the named type may exist on the object yet not
    // convert to the type the field holds.
    if (!assign(out, chosen, object)) {
        return "object \"" + object->name() + "\" has no component of the field's type" +
               (componentType.empty() ? "" : " (" + componentType + ")");
    }
    return {};
}

}  // namespace detail

// Built on first use and cached. Until then the FieldSet and the name must stay alive, as only
// pointers to them are held; an instance made from ready text never touches set_.
const std::string& FieldWhere::str() const {
    if (!made_) {
        text_ = set_->where() + "." + name_;
        made_ = true;
    }
    return text_;
}

// Must run after the Fields visit, which fills seen_. It stops if the load has failed, because
// fields skipped after an error never reach seen_ and would be reported as unknown. Only the first
// stray key is reported.
void FieldSet::CheckUnknown(const std::set<std::string>& reserved) {
    if (mode_ != Mode::Read || ctx_->failed()) return;
    for (auto it = source_->begin(); it != source_->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(seen_.begin(), seen_.end(), key) == seen_.end() && !reserved.count(key)) {
            ctx_->Fail(where() + "." + key, "unknown field");
            return;
        }
    }
}

void FieldSet::Fail(const std::string& where, const std::string& expected, const nlohmann::json& j) {
    ctx_->Fail(where, "expected " + expected + ", got " + detail::JsonTypeName(j));
}

// The length must match exactly. Numbers ahead of a bad element are already written to out when
// this returns false, so a caller that needs all or nothing passes a temporary, as the Quat reader
// does.
bool FieldSet::Floats(const nlohmann::json& j, float* out, size_t n, const FieldWhere& where, const char* what) {
    if (!j.is_array() || j.size() != n) {
        Fail(where, what, j);
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            Fail(where, what, j);
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

// Accepts a plain "id" string or {"ref": id, "type": name}. type is left as passed in when the
// file gives none, and a "type" that is not a string fails like an unknown key.
bool FieldSet::ReadRefText(const nlohmann::json& j, std::string& id, std::string& type, const FieldWhere& where) {
    if (j.is_string()) {
        id = j.get<std::string>();
        return true;
    }
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
        id = j["ref"].get<std::string>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "ref") continue;
            if (it.key() == "type" && it->is_string()) {
                type = it->get<std::string>();
                continue;
            }
            ctx_->Fail(where, "a reference has only \"ref\" and \"type\"");
            return false;
        }
        return true;
    }
    Fail(where, "a reference {\"ref\": id}", j);
    return false;
}

void FieldSet::ReadColor(const nlohmann::json& j, Color& c, const FieldWhere& where) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The exact length is tested as well because sscanf ignores whatever follows the last
        // match, so "#ff80001" would otherwise pass as six digits. "#ff8000" gives 1, about 0.502,
        // 0 and alpha 1.
        const bool ok = s.size() >= 7 && s[0] == '#' &&
                        ((s.size() == 7 && std::sscanf(s.c_str() + 1, "%02x%02x%02x", &r, &g, &b) == 3) ||
                         (s.size() == 9 && std::sscanf(s.c_str() + 1, "%02x%02x%02x%02x", &r, &g, &b, &a) == 4));
        if (!ok) return ctx_->Fail(where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        c = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, which a three-element list keeps. Components are not clamped, so
        // values above 1 pass through.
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

// Four significant digits for display only: 0.123456 becomes 0.1235 and 12345.6 becomes 1.235e+04.
std::string FieldSet::Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", v);
    return buffer;
}

}  // namespace sl

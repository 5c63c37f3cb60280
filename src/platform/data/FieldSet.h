#pragma once
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/object/Math.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

namespace sl {

class GameObject;
class Transform;
class Component;
class FieldSet;

// A prefab file named by a field; instanced at run time through SceneLoader::Instantiate.
struct PrefabRef {
    std::string path;
    bool empty() const { return path.empty(); }
};

// A reference written in a scene file, resolved once every object of the load exists.
struct PendingRef {
    std::string objectId;
    std::string componentType;  // empty: the field's own type
    std::string where;          // "file: object: Type.field" for the error line
    // Resolves against the found object; returns an error text or empty on success.
    std::function<std::string(GameObject*)> apply;
    const void* scope = nullptr;  // id scope the reference was written in
    const void* target = nullptr; // the field it fills
};

// Shared state of one load: where we are (for messages), the first error, pending references.
struct LoadContext {
    std::string file;
    std::string error;
    std::vector<PendingRef> refs;
    const void* scope = nullptr;
    bool overriding = false;  // fields are being written a second time (prefab overrides)
    std::function<int(const std::string&)> layerByName;
    bool failed() const { return !error.empty(); }
    void Fail(const std::string& where, const std::string& message) {
        if (error.empty()) error = where + ": " + message;
    }
    // A field written again (a prefab override) forgets the references read into it before,
    // which may point into storage the new value replaces.
    void DropRefsInto(const void* begin, const void* end) {
        if (!overriding) return;
        std::erase_if(refs, [&](const PendingRef& r) {
            return std::less_equal<const void*>()(begin, r.target) && std::less<const void*>()(r.target, end);
        });
    }
};

namespace detail {
template <class T, class = void>
struct HasFields : std::false_type {};
template <class T>
struct HasFields<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<FieldSet&>()))>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
const char* JsonTypeName(const nlohmann::json& j);
std::string ResolveRefTarget(GameObject* object, const std::string& componentType, const std::type_info& wanted,
                             void* out, bool (*assign)(void* out, Component* c, GameObject* o));
}  // namespace detail

// The list of fields of one component type (or nested record), visited once per load of an
// instance: in Read mode it sets each named field from the file and refuses unknown names and
// wrong types; in Describe mode it only records the names.
class FieldSet {
public:
    enum class Mode { Read, Describe };

    // Read mode over a JSON object.
    FieldSet(const nlohmann::json& source, LoadContext& ctx, std::string where)
        : mode_(Mode::Read), source_(&source), ctx_(&ctx), where_(std::move(where)) {}
    // Describe mode.
    FieldSet() : mode_(Mode::Describe) {}

    Mode mode() const { return mode_; }
    const std::vector<std::string>& names() const { return names_; }

    template <class T>
    void Field(const char* name, T& value) {
        names_.emplace_back(name);
        if (mode_ != Mode::Read || ctx_->failed()) return;
        auto it = source_->find(name);
        if (it == source_->end()) return;
        seen_.insert(name);
        Read(*it, value, where_ + "." + name);
    }

    // An enum written as one of the given names or as its number.
    template <class E>
    void Enum(const char* name, E& value, std::initializer_list<std::pair<const char*, E>> table) {
        names_.emplace_back(name);
        if (mode_ != Mode::Read || ctx_->failed()) return;
        auto it = source_->find(name);
        if (it == source_->end()) return;
        seen_.insert(name);
        const std::string where = where_ + "." + name;
        if (it->is_string()) {
            for (const auto& [n, v] : table) {
                if (it->get<std::string>() == n) {
                    value = v;
                    return;
                }
            }
            ctx_->Fail(where, "unknown value \"" + it->get<std::string>() + "\"");
        } else if (it->is_number_integer()) {
            value = static_cast<E>(it->get<int>());
        } else {
            ctx_->Fail(where, std::string("expected a name or a number, got ") + detail::JsonTypeName(*it));
        }
    }

    // After the visit: any member of the source that no Field named is an error.
    void CheckUnknown(const std::set<std::string>& reserved = {}) {
        if (mode_ != Mode::Read || ctx_->failed()) return;
        for (auto it = source_->begin(); it != source_->end(); ++it) {
            if (!seen_.count(it.key()) && !reserved.count(it.key())) {
                ctx_->Fail(where_ + "." + it.key(), "unknown field");
                return;
            }
        }
    }

    LoadContext* context() const { return ctx_; }

private:
    void Fail(const std::string& where, const std::string& expected, const nlohmann::json& j) {
        ctx_->Fail(where, "expected " + expected + ", got " + detail::JsonTypeName(j));
    }
    bool Floats(const nlohmann::json& j, float* out, size_t n, const std::string& where, const char* what) {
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

    template <class T>
    void Read(const nlohmann::json& j, T& value, const std::string& where) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) return Fail(where, "true or false", j);
            value = j.get<bool>();
        } else if constexpr (std::is_enum_v<T>) {
            if (!j.is_number_integer()) return Fail(where, "an integer", j);
            value = static_cast<T>(j.get<int>());
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) return Fail(where, "an integer", j);
            const bool fits = j.is_number_unsigned() ? std::in_range<T>(j.get<unsigned long long>())
                                                     : std::in_range<T>(j.get<long long>());
            if (!fits) {
                return ctx_->Fail(where, "expected an integer from " + std::to_string(std::numeric_limits<T>::min()) +
                                             " to " + std::to_string(std::numeric_limits<T>::max()) + ", got " + j.dump());
            }
            value = j.get<T>();
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return Fail(where, "a number", j);
            value = j.get<T>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return Fail(where, "a string", j);
            value = j.get<std::string>();
        } else if constexpr (std::is_same_v<T, PrefabRef>) {
            if (j.is_null()) { value.path.clear(); return; }
            if (!j.is_string()) return Fail(where, "a prefab path", j);
            value.path = j.get<std::string>();
        } else if constexpr (std::is_same_v<T, Vec2>) {
            Floats(j, &value.x, 2, where, "[x, y]");
        } else if constexpr (std::is_same_v<T, Vec3>) {
            if (j.is_number()) { value = Vec3(j.get<float>()); return; }
            Floats(j, &value.x, 3, where, "[x, y, z]");
        } else if constexpr (std::is_same_v<T, Vec4>) {
            Floats(j, &value.x, 4, where, "[x, y, z, w]");
        } else if constexpr (std::is_same_v<T, Quat>) {
            Vec3 e;
            if (Floats(j, &e.x, 3, where, "Euler angles [x, y, z]")) value = QuatFromEuler(e);
        } else if constexpr (std::is_same_v<T, Color>) {
            ReadColor(j, value, where);
        } else if constexpr (detail::IsRef<T>::value) {
            ReadRef(j, value, where);
        } else if constexpr (detail::IsVector<T>::value) {
            if (!j.is_array()) return Fail(where, "a list", j);
            if (!value.empty()) ctx_->DropRefsInto(value.data(), value.data() + value.size());
            value.clear();
            value.resize(j.size());
            for (size_t i = 0; i < j.size() && !ctx_->failed(); ++i) {
                Read(j[i], value[i], where + "[" + std::to_string(i) + "]");
            }
        } else if constexpr (detail::HasFields<T>::value) {
            if (!j.is_object()) return Fail(where, "an object", j);
            FieldSet nested(j, *ctx_, where);
            value.Fields(nested);
            nested.CheckUnknown();
        } else {
            static_assert(sizeof(T) == 0, "no scene-file reader for this field type");
        }
    }

    void ReadColor(const nlohmann::json& j, Color& c, const std::string& where);

    template <class T>
    void ReadRef(const nlohmann::json& j, Ref<T>& ref, const std::string& where) {
        ctx_->DropRefsInto(&ref, &ref + 1);
        if (j.is_null()) { ref.Reset(); return; }
        std::string id, type;
        if (j.is_string()) {
            id = j.get<std::string>();
        } else if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
            id = j["ref"].get<std::string>();
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (it.key() == "ref") continue;
                if (it.key() == "type" && it->is_string()) { type = it->get<std::string>(); continue; }
                return ctx_->Fail(where, "a reference has only \"ref\" and \"type\"");
            }
        } else {
            return Fail(where, "a reference {\"ref\": id}", j);
        }
        Ref<T>* target = &ref;
        PendingRef p;
        p.objectId = id;
        p.componentType = type;
        p.where = where;
        p.scope = ctx_->scope;
        p.target = target;
        p.apply = [target, type](GameObject* o) {
            return detail::ResolveRefTarget(o, type, typeid(T), target, [](void* out, Component* c, GameObject* go) {
                auto* r = static_cast<Ref<T>*>(out);
                if constexpr (std::is_same_v<T, GameObject>) {
                    r->Reset(go);
                    return true;
                } else if constexpr (std::is_same_v<T, Transform>) {
                    r->Reset(&go->transform());
                    return true;
                } else {
                    T* t = c ? dynamic_cast<T*>(c) : go->template GetComponent<T>();
                    r->Reset(t);
                    return t != nullptr;
                }
            });
        };
        ctx_->refs.push_back(std::move(p));
    }

    Mode mode_;
    const nlohmann::json* source_ = nullptr;
    LoadContext* ctx_ = nullptr;
    std::string where_;
    std::set<std::string> seen_;
    std::vector<std::string> names_;
};

}  // namespace sl

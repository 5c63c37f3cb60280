#pragma once
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/Math.h"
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
    const void* scope = nullptr;   // id scope the reference was written in
    const void* target = nullptr;  // the field it fills
};

// Shared state of one load: where we are (for messages), the first error, pending references.
struct LoadContext {
    std::string file;
    std::string error;
    std::vector<PendingRef> refs;
    const void* scope = nullptr;
    bool overriding = false;  // fields are being written a second time (prefab overrides)
    bool codePrefab = false;  // the next prefab path comes from the game's code, not from a file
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
// What the readers below ask of a JSON value, out of line: this header is in every component's
// source file, and the JSON library is heavy to compile.
enum class JsonKind { Null, Boolean, Integer, Unsigned, Float, String, Array, Object, Other };
JsonKind KindOf(const nlohmann::json& j);
inline bool IsNumber(JsonKind k) { return k == JsonKind::Integer || k == JsonKind::Unsigned || k == JsonKind::Float; }
inline bool IsInteger(JsonKind k) { return k == JsonKind::Integer || k == JsonKind::Unsigned; }
const nlohmann::json* MemberOf(const nlohmann::json& object, const char* name);
size_t SizeOf(const nlohmann::json& j);
const nlohmann::json& ElementOf(const nlohmann::json& j, size_t i);
bool BoolOf(const nlohmann::json& j);
long long IntOf(const nlohmann::json& j);
unsigned long long UnsignedOf(const nlohmann::json& j);
double NumberOf(const nlohmann::json& j);
float FloatOf(const nlohmann::json& j);
std::string StringOf(const nlohmann::json& j);
std::string DumpOf(const nlohmann::json& j);
std::string ResolveRefTarget(GameObject* object, const std::string& componentType, const std::type_info& wanted,
                             void* out, bool (*assign)(void* out, Component* c, GameObject* o));
}  // namespace detail

// The list of fields of one component type (or nested record), visited once per load of an
// instance: in Read mode it sets each named field from the file and refuses unknown names and
// wrong types; in Describe mode it only records the names.
// Where a field of one instance lives and how to copy it from another instance of the same type
// (object copies). References into the copied tree follow the copy through the map.
using ObjectMap = std::unordered_map<const Object*, Object*>;
struct FieldSlot {
    void* at = nullptr;
    void (*copy)(void* to, const void* from, const ObjectMap& map) = nullptr;
};

class FieldSet;

// Where a value lives in a file ("file: object: Type.field"), for the error line: put together
// only when a line is written, since most loads write none.
class FieldWhere {
public:
    FieldWhere(const FieldSet& set, const char* name) : set_(&set), name_(name) {}
    explicit FieldWhere(std::string text) : text_(std::move(text)), made_(true) {}
    operator const std::string&() const { return str(); }
    const std::string& str() const;

private:
    const FieldSet* set_ = nullptr;
    const char* name_ = nullptr;
    mutable std::string text_;
    mutable bool made_ = false;
};

class FieldSet {
public:
    // Collect: records where each field of the visited instance lives (FieldSlot), in list order.
    enum class Mode { Read, Describe, Inspect, Collect };
    // Inspect mode: each field's name and its current value as text (developer tools).
    using Inspector = std::function<void(const char* name, const std::string& value)>;

    // Read mode over a JSON object.
    FieldSet(const nlohmann::json& source, LoadContext& ctx, std::string where)
        : mode_(Mode::Read), source_(&source), ctx_(&ctx), where_(std::move(where)), whereMade_(true) {}
    // The same, with the place put together only for an error line.
    FieldSet(const nlohmann::json& source, LoadContext& ctx, std::function<std::string()> where)
        : mode_(Mode::Read), source_(&source), ctx_(&ctx), makeWhere_(std::move(where)) {}
    // Describe mode.
    FieldSet() : mode_(Mode::Describe) {}
    // Collect mode.
    explicit FieldSet(std::vector<FieldSlot>& slots) : mode_(Mode::Collect), slots_(&slots) {}

    // Copies every field of `from` onto `to` (two instances of one type with a Fields list).
    template <class T>
    static void CopyFields(T& to, const T& from, const ObjectMap& map) {
        std::vector<FieldSlot> a, b;
        FieldSet fa(a), fb(b);
        to.Fields(fa);
        const_cast<T&>(from).Fields(fb);
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) a[i].copy(a[i].at, b[i].at, map);
    }
    template <class T>
    static void CopyValue(T& to, const T& from, const ObjectMap& map) {
        if constexpr (detail::IsRef<T>::value) {
            CopyRef(to, from, map);
        } else if constexpr (detail::IsVector<T>::value) {
            using E = typename T::value_type;
            if constexpr (detail::IsRef<E>::value || detail::HasFields<E>::value || detail::IsVector<E>::value) {
                to.clear();
                to.resize(from.size());
                for (size_t i = 0; i < from.size(); ++i) CopyValue(to[i], from[i], map);
            } else {
                to = from;
            }
        } else if constexpr (detail::HasFields<T>::value) {
            to = from;  // members outside the list too, then the references through the map
            CopyFields(to, from, map);
        } else {
            to = from;
        }
    }
    // Inspect mode.
    explicit FieldSet(Inspector inspector) : mode_(Mode::Inspect), inspector_(std::move(inspector)) {}

    Mode mode() const { return mode_; }
    const std::vector<std::string>& names() const { return names_; }

    template <class T>
    void Field(const char* name, T& value) {
        if (mode_ == Mode::Collect) return Collect(value);
        if (mode_ != Mode::Read) names_.emplace_back(name);
        if (mode_ == Mode::Inspect) return inspector_(name, Text(value));
        if (mode_ != Mode::Read || ctx_->failed()) return;
        const nlohmann::json* member = detail::MemberOf(*source_, name);
        if (!member) return;
        seen_.push_back(name);
        Read(*member, value, FieldWhere(*this, name));
    }
    // "file: object: Type" of the instance read.
    const std::string& where() const {
        if (!whereMade_) {
            where_ = makeWhere_ ? makeWhere_() : std::string();
            whereMade_ = true;
        }
        return where_;
    }

    // An enum written as one of the given names or as its number.
    template <class E>
    void Enum(const char* name, E& value, std::initializer_list<std::pair<const char*, E>> table) {
        if (mode_ == Mode::Collect) return Collect(value);
        if (mode_ != Mode::Read) names_.emplace_back(name);
        if (mode_ == Mode::Inspect) {
            for (const auto& [n, v] : table) {
                if (v == value) return inspector_(name, n);
            }
            return inspector_(name, std::to_string(static_cast<int>(value)));
        }
        if (mode_ != Mode::Read || ctx_->failed()) return;
        const nlohmann::json* member = detail::MemberOf(*source_, name);
        if (!member) return;
        seen_.push_back(name);
        const FieldWhere where(*this, name);
        const detail::JsonKind kind = detail::KindOf(*member);
        if (kind == detail::JsonKind::String) {
            const std::string text = detail::StringOf(*member);
            for (const auto& [n, v] : table) {
                if (text == n) {
                    value = v;
                    return;
                }
            }
            ctx_->Fail(where, "unknown value \"" + text + "\"");
        } else if (detail::IsInteger(kind)) {
            value = static_cast<E>(static_cast<int>(detail::IntOf(*member)));
        } else {
            ctx_->Fail(where, std::string("expected a name or a number, got ") + detail::JsonTypeName(*member));
        }
    }

    // After the visit: any member of the source that no Field named is an error.
    void CheckUnknown(const std::set<std::string>& reserved = {});

    LoadContext* context() const { return ctx_; }

private:
    template <class T>
    void Collect(T& value) {
        slots_->push_back({&value, [](void* to, const void* from, const ObjectMap& map) {
                               CopyValue(*static_cast<T*>(to), *static_cast<const T*>(from), map);
                           }});
    }
    template <class T>
    static void CopyRef(Ref<T>& to, const Ref<T>& from, const ObjectMap& map) {
        T* target = from.Get();
        const Object* object = nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            object = target;
        } else {
            object = dynamic_cast<const Object*>(target);
        }
        auto it = object ? map.find(object) : map.end();
        if (it == map.end()) {
            to = from;  // outside the copied tree: the copy points where the original does
            return;
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            to.Reset(dynamic_cast<T*>(it->second));
        } else {
            to.Reset(dynamic_cast<T*>(it->second));
        }
    }
    void Fail(const std::string& where, const std::string& expected, const nlohmann::json& j);
    bool Floats(const nlohmann::json& j, float* out, size_t n, const FieldWhere& where, const char* what);
    // Reads a reference's object id and optional component type; false after failing.
    bool ReadRefText(const nlohmann::json& j, std::string& id, std::string& type, const FieldWhere& where);

    template <class T>
    void Read(const nlohmann::json& j, T& value, const FieldWhere& where) {
        using detail::JsonKind;
        const JsonKind kind = detail::KindOf(j);
        if constexpr (std::is_same_v<T, bool>) {
            if (kind != JsonKind::Boolean) return Fail(where, "true or false", j);
            value = detail::BoolOf(j);
        } else if constexpr (std::is_enum_v<T>) {
            if (!detail::IsInteger(kind)) return Fail(where, "an integer", j);
            value = static_cast<T>(static_cast<int>(detail::IntOf(j)));
        } else if constexpr (std::is_integral_v<T>) {
            if (!detail::IsInteger(kind)) return Fail(where, "an integer", j);
            const bool isUnsigned = kind == JsonKind::Unsigned;
            const bool fits = isUnsigned ? std::in_range<T>(detail::UnsignedOf(j)) : std::in_range<T>(detail::IntOf(j));
            if (!fits) {
                return ctx_->Fail(where, "expected an integer from " + std::to_string(std::numeric_limits<T>::min()) +
                                             " to " + std::to_string(std::numeric_limits<T>::max()) + ", got " +
                                             detail::DumpOf(j));
            }
            value = isUnsigned ? static_cast<T>(detail::UnsignedOf(j)) : static_cast<T>(detail::IntOf(j));
        } else if constexpr (std::is_same_v<T, float>) {
            if (!detail::IsNumber(kind)) return Fail(where, "a number", j);
            value = detail::FloatOf(j);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!detail::IsNumber(kind)) return Fail(where, "a number", j);
            value = static_cast<T>(detail::NumberOf(j));
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (kind != JsonKind::String) return Fail(where, "a string", j);
            value = detail::StringOf(j);
        } else if constexpr (std::is_same_v<T, PrefabRef>) {
            if (kind == JsonKind::Null) {
                value.path.clear();
                return;
            }
            if (kind != JsonKind::String) return Fail(where, "a prefab path", j);
            value.path = detail::StringOf(j);
        } else if constexpr (std::is_same_v<T, Vec2>) {
            Floats(j, &value.x, 2, where, "[x, y]");
        } else if constexpr (std::is_same_v<T, Vec3>) {
            if (detail::IsNumber(kind)) {
                value = Vec3(detail::FloatOf(j));
                return;
            }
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
            if (kind != JsonKind::Array) return Fail(where, "a list", j);
            if (!value.empty()) ctx_->DropRefsInto(value.data(), value.data() + value.size());
            const size_t n = detail::SizeOf(j);
            value.clear();
            value.resize(n);
            for (size_t i = 0; i < n && !ctx_->failed(); ++i) {
                Read(detail::ElementOf(j, i), value[i], FieldWhere(where.str() + "[" + std::to_string(i) + "]"));
            }
        } else if constexpr (detail::HasFields<T>::value) {
            if (kind != JsonKind::Object) return Fail(where, "an object", j);
            FieldSet nested(j, *ctx_, where.str());
            value.Fields(nested);
            nested.CheckUnknown();
        } else {
            static_assert(sizeof(T) == 0, "no scene-file reader for this field type");
        }
    }

    void ReadColor(const nlohmann::json& j, Color& c, const FieldWhere& where);

    static std::string Number(double v);
    template <class T>
    static std::string Text(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "true" : "false";
        } else if constexpr (std::is_enum_v<T>) {
            return std::to_string(static_cast<long long>(value));
        } else if constexpr (std::is_integral_v<T>) {
            return std::to_string(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            return Number(static_cast<double>(value));
        } else if constexpr (std::is_same_v<T, std::string>) {
            return "\"" + value + "\"";
        } else if constexpr (std::is_same_v<T, PrefabRef>) {
            return value.empty() ? "none" : value.path;
        } else if constexpr (std::is_same_v<T, Vec2>) {
            return "[" + Number(value.x) + ", " + Number(value.y) + "]";
        } else if constexpr (std::is_same_v<T, Vec3>) {
            return "[" + Number(value.x) + ", " + Number(value.y) + ", " + Number(value.z) + "]";
        } else if constexpr (std::is_same_v<T, Vec4>) {
            return "[" + Number(value.x) + ", " + Number(value.y) + ", " + Number(value.z) + ", " + Number(value.w) +
                   "]";
        } else if constexpr (std::is_same_v<T, Quat>) {
            return "[" + Number(value.x) + ", " + Number(value.y) + ", " + Number(value.z) + ", " + Number(value.w) +
                   "]";
        } else if constexpr (std::is_same_v<T, Color>) {
            return "rgba(" + Number(value.r) + ", " + Number(value.g) + ", " + Number(value.b) + ", " +
                   Number(value.a) + ")";
        } else if constexpr (detail::IsRef<T>::value) {
            return RefText(value);
        } else if constexpr (detail::IsVector<T>::value) {
            std::string out = "[";
            for (size_t i = 0; i < value.size(); ++i) {
                if (i == 8) return out + ", ... " + std::to_string(value.size()) + " in all]";
                out += (i ? ", " : "") + Text(value[i]);
            }
            return out + "]";
        } else if constexpr (detail::HasFields<T>::value) {
            std::string out = "{";
            FieldSet nested([&out](const char* n, const std::string& v) {
                out += (out.size() > 1 ? ", " : "") + std::string(n) + ": " + v;
            });
            const_cast<T&>(value).Fields(nested);
            return out + "}";
        } else {
            return "?";
        }
    }
    template <class T>
    static std::string RefText(const Ref<T>& ref) {
        const T* t = ref.Get();
        if (!t) return "none";
        if constexpr (std::is_same_v<T, GameObject>) {
            return t->name();
        } else if constexpr (requires { t->gameObject(); }) {
            return t->gameObject().name();
        } else if (const auto* c = dynamic_cast<const Component*>(t)) {
            return c->gameObject().name();  // an interface a component implements
        } else {
            return "?";
        }
    }

    template <class T>
    void ReadRef(const nlohmann::json& j, Ref<T>& ref, const FieldWhere& where) {
        ctx_->DropRefsInto(&ref, &ref + 1);
        if (detail::KindOf(j) == detail::JsonKind::Null) {
            ref.Reset();
            return;
        }
        std::string id, type;
        if (!ReadRefText(j, id, type, where)) return;
        Ref<T>* target = &ref;
        PendingRef p;
        p.objectId = id;
        p.componentType = type;
        p.where = where.str();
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
    mutable std::string where_;
    mutable bool whereMade_ = false;
    std::function<std::string()> makeWhere_;
    std::vector<std::string_view> seen_;  // names of the fields read (the names are literals)
    std::vector<std::string> names_;
    std::vector<FieldSlot>* slots_ = nullptr;
    Inspector inspector_;
};

}  // namespace sl

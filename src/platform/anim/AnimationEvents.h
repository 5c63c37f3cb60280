#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sl {

class Component;

// One event marker of a clip: at time seconds into the clip, call the named operation on the
// animator's object. The operation takes no argument or one of the three below.
struct AnimationEventMarker {
    float time = 0;
    std::string operation;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

// The operations clip markers may name, and which component types offer them. Filled by
// SL_ANIMATION_EVENT at start-up; controller assets are checked against it when they load.
class AnimationEventRegistry {
public:
    struct Receiver {
        std::string typeName;
        std::function<bool(const Component*)> is;  // the component is of the type or derived from it
        std::function<void(Component&, const AnimationEventMarker&)> call;
    };

    static AnimationEventRegistry& Get();

    template <class T>
    bool Register(const char* operation, const char* typeName, void (T::*method)()) {
        return Add<T>(operation, typeName, [method](T& t, const AnimationEventMarker&) { (t.*method)(); });
    }
    template <class T>
    bool Register(const char* operation, const char* typeName, void (T::*method)(int)) {
        return Add<T>(operation, typeName,
                      [method](T& t, const AnimationEventMarker& m) { (t.*method)(m.intParameter); });
    }
    template <class T>
    bool Register(const char* operation, const char* typeName, void (T::*method)(float)) {
        return Add<T>(operation, typeName,
                      [method](T& t, const AnimationEventMarker& m) { (t.*method)(m.floatParameter); });
    }
    template <class T>
    bool Register(const char* operation, const char* typeName, void (T::*method)(const std::string&)) {
        return Add<T>(operation, typeName,
                      [method](T& t, const AnimationEventMarker& m) { (t.*method)(m.stringParameter); });
    }
    template <class T>
    bool Register(const char* operation, const char* typeName, void (T::*method)(std::string)) {
        return Add<T>(operation, typeName,
                      [method](T& t, const AnimationEventMarker& m) { (t.*method)(m.stringParameter); });
    }

    bool Has(std::string_view operation) const;
    // Null when no type offers the operation.
    const std::vector<Receiver>* Find(std::string_view operation) const;
    std::vector<std::string> Names() const;

private:
    template <class T, class F>
    bool Add(const char* operation, const char* typeName, F f) {
        Receiver r;
        r.typeName = typeName;
        r.is = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        r.call = [f](Component& c, const AnimationEventMarker& m) { f(static_cast<T&>(c), m); };
        auto& list = byName_[operation];
        for (auto& existing : list) {
            if (existing.typeName == r.typeName) {
                existing = std::move(r);
                return true;
            }
        }
        list.push_back(std::move(r));
        return true;
    }

    std::unordered_map<std::string, std::vector<Receiver>> byName_;
};

}  // namespace sl

// Put once in the type's source file (at namespace scope): makes the public method Type::Method
// callable from clip markers that name "Method". The method takes nothing, an int, a float or a string.
#define SL_ANIMATION_EVENT(Type, Method)                                      \
    static const bool sl_animation_event_##Type##_##Method [[maybe_unused]] = \
        ::sl::AnimationEventRegistry::Get().Register<Type>(#Method, #Type, &Type::Method)

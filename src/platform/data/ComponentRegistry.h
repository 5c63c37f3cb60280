#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace sl {

class Component;

// Every component type a scene file can name, by its registered name.
class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::function<std::unique_ptr<Component>()> create;
        std::function<bool(const Component*)> is;  // the component is of this type or derived from it
    };

    static ComponentRegistry& Get();

    template <class T>
    bool Register(const char* name) {
        Entry e{name,
                [] {
                    auto c = std::unique_ptr<Component>(new T());
                    SetFrameCalls(*c, T::template FrameCallsOf<T>());
                    return c;
                },
                [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }};
        byType_[typeid(T)] = name;
        byName_[name] = std::move(e);
        return true;
    }

    const Entry* Find(std::string_view name) const;
    std::unique_ptr<Component> Create(std::string_view name) const;
    std::string_view NameOf(const Component& c) const;
    std::vector<std::string> Names() const;

private:
    static void SetFrameCalls(Component& c, uint8_t calls);
    std::unordered_map<std::string, Entry> byName_;
    std::unordered_map<std::type_index, std::string> byType_;
};

}  // namespace sl

// Put once in the type's source file (at namespace scope).
#define SL_REGISTER_COMPONENT(Type) \
    static const bool sl_registered_##Type [[maybe_unused]] = ::sl::ComponentRegistry::Get().Register<Type>(#Type)
#define SL_REGISTER_COMPONENT_AS(Type, Name) \
    static const bool sl_registered_##Name [[maybe_unused]] = ::sl::ComponentRegistry::Get().Register<Type>(#Name)

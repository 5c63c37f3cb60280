#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "platform/device/Log.h"
#include "platform/object/Component.h"

namespace detail {
inline std::string TypeNameOf(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : info.name();
    std::free(demangled);
    // Drop the namespaces of the type itself, not those inside template arguments.
    size_t start = 0;
    int depth = 0;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        if (depth == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
}
}  // namespace detail

// A scene-wide service reached through T::Instance(). The first live instance of T registers
// itself when created; later ones stay ordinary components. A registered instance whose object
// was destroyed reads as none.
template <class T>
class SceneSingleton : public sl::Component {
public:
    static T* Instance() {
        T* t = instance_.Get();
        if (!t) sl::Log::Warning("{} SceneSingletons is null", detail::TypeNameOf(typeid(T)));
        return t;
    }
    // The same without the diagnostic line, for callers that skip a missing service on purpose.
    static T* InstanceOrNull() { return instance_.Get(); }

    // Subclasses with their own creation step call this first.
    void Awake() override {
        if (!instance_) instance_.Reset(static_cast<T*>(this));
    }

private:
    static inline sl::Ref<T> instance_;
};

#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Object.h"

namespace sl {

class Component;
class FieldSet;
class GameObject;

// Operations of component types that scene files may bind to buttons and toggles by name
// (the game's "bound to the button in the scene" handlers).
class UiOperations {
public:
    static UiOperations& Get();

    template <class T>
    bool Register(const char* name, void (T::*method)()) {
        entries_.push_back({name,
                            [method](Component* c) {
                                if (auto* t = dynamic_cast<T*>(c)) {
                                    (t->*method)();
                                    return true;
                                }
                                return false;
                            },
                            [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }});
        return true;
    }

    // Whether a component of the object has the operation.
    bool Has(const GameObject& object, std::string_view name) const;
    // Runs the operation on the first component of the object that has it; false when none has.
    bool Invoke(GameObject& object, std::string_view name) const;

private:
    struct Entry {
        std::string name;
        std::function<bool(Component*)> call;
        std::function<bool(const Component*)> is;
    };
    std::vector<Entry> entries_;
};

// One action written in a scene file: {"target": objectId, "operation": "Name"}. The loader
// refuses the file when the target object has no component with that operation.
struct UiAction {
    Ref<GameObject> target;
    std::string operation;

    // False (with an error line) when the target is gone or has no such operation.
    bool Run() const;
    void Fields(FieldSet& f);
};

void RunActions(const std::vector<UiAction>& actions);

}  // namespace sl

// Put once in the type's source file, at namespace scope: SL_REGISTER_UI_OPERATION(SettingsUI, OnSoundClick);
#define SL_REGISTER_UI_OPERATION(Type, Method)                             \
    static const bool sl_ui_operation_##Type##_##Method [[maybe_unused]] = \
        ::sl::UiOperations::Get().Register<Type>(#Method, &Type::Method)

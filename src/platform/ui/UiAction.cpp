/*
 * Binds operation names in scene data to component methods. Registered entries collect in one
 * shared table; loading checks a name against the target object with Has(), and a later Run()
 * looks the target up again and calls the method through Invoke().
 */
#include "platform/ui/UiAction.h"

#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/object/GameObject.h"

namespace sl {

// The table is built on first use, because registrations run during static initialisation, whose
// order across source files is not fixed.
UiOperations& UiOperations::Get() {
    static UiOperations instance;
    return instance;
}

bool UiOperations::Has(const GameObject& object, std::string_view name) const {
    for (const auto& c : object.components()) {
        for (const Entry& e : entries_) {
            if (e.name == name && e.is(c.get())) return true;
        }
    }
    return false;
}

bool UiOperations::Invoke(GameObject& object, std::string_view name) const {
    // Copy: an operation may add components to the object.
    std::vector<Component*> components;
    for (const auto& c : object.components()) components.push_back(c.get());
    for (Component* c : components) {
        // A component already marked for destruction is passed over, so a later one with the same
        // operation can still answer.
        if (c->IsDestroyPending()) continue;
        for (const Entry& e : entries_) {
            if (e.name == name && e.call(c)) return true;
        }
    }
    return false;
}

bool UiAction::Run() const {
    GameObject* o = target.Get();
    if (!o) {
        Log::Error("UI action \"{}\": its target object is gone", operation);
        return false;
    }
    if (!UiOperations::Get().Invoke(*o, operation)) {
        Log::Error("UI action: object \"{}\" has no operation \"{}\"", o->Path(), operation);
        return false;
    }
    return true;
}

void UiAction::Fields(FieldSet& f) {
    f.Field("operation", operation);
    LoadContext* ctx = f.context();
    const size_t before = ctx ? ctx->refs.size() : 0;
    f.Field("target", target);
    // Exactly one new entry in refs means that reading the target queued a reference, so
    // refs.back() below is this action's own.
    if (f.mode() != FieldSet::Mode::Read || !ctx || ctx->failed() || ctx->refs.size() != before + 1) return;
    // Check the operation once the target is known, so a misspelt name refuses the file.
    PendingRef& pending = ctx->refs.back();
    // The wrapper runs the original resolver first and passes its error on. The operation name is
    // copied because the check runs after this function has returned.
    pending.apply = [resolve = std::move(pending.apply), op = operation](GameObject* o) -> std::string {
        std::string err = resolve(o);
        if (!err.empty()) return err;
        if (op.empty()) return "an action needs an \"operation\"";
        if (!UiOperations::Get().Has(*o, op)) return "object \"" + o->name() + "\" has no operation \"" + op + "\"";
        return {};
    };
}

// A failed action does not stop the ones after it.
void RunActions(const std::vector<UiAction>& actions) {
    for (const UiAction& a : actions) a.Run();
}

}  // namespace sl

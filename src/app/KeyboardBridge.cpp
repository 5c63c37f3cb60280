/*
 * Keeps a front end's text box in step with the game field that has the typing. The field and flag
 * set by ShownFor let Sync report only changes, so a box already shown from a tap is not shown
 * again.
 */
#include "app/KeyboardBridge.h"

#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"

namespace stompline {

sl::InputField* KeyboardBridge::FieldAt(sl::World& world, const sl::Vec2& screen) {
    const sl::EventSystem& events = world.System<sl::EventSystem>();
    if (!events.enabled) return nullptr;
    sl::GameObject* target = events.PressTargetAt(screen);
    sl::InputField* field = target ? target->GetComponent<sl::InputField>() : nullptr;
    return field && sl::EventSystem::Accepts(*field) ? field : nullptr;
}

void KeyboardBridge::ShownFor(sl::InputField* field) {
    field_.Reset(field);
    shown_ = true;
}

KeyboardBridge::Change KeyboardBridge::Sync(sl::World& world, std::string& showText) {
    sl::InputField* focused = world.System<sl::TextInput>().focused();
    if (focused) {
        // A move of the typing to another field falls through to Show, with no Hide between.
        if (shown_ && field_.Get() == focused) return Change::None;
        ShownFor(focused);
        showText = focused->GetText();
        return Change::Show;
    }
    if (!shown_) return Change::None;
    shown_ = false;
    field_.Reset();
    return Change::Hide;
}

std::string KeyboardBridge::Take(sl::World& world, const std::string& boxText) {
    sl::InputField* focused = world.System<sl::TextInput>().focused();
    if (!focused) return boxText;
    // The text is read back afterwards because the field may not keep it as given.
    focused->SetText(boxText);
    return focused->GetText();
}

void KeyboardBridge::Leave(sl::World& world) {
    sl::TextInput& typing = world.System<sl::TextInput>();
    // shown_ stays set here, so the next Sync can still report Hide.
    if (typing.focused()) typing.Submit();
}

}  // namespace stompline

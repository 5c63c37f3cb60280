#include "app/KeyboardBridge.h"

#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"

namespace stompline {

namespace {

bool TakesPress(const sl::Component& c) {
    if (!c.isActiveAndEnabled()) return false;
    return dynamic_cast<const sl::IPointerDownHandler*>(&c) || dynamic_cast<const sl::IPointerUpHandler*>(&c) ||
           dynamic_cast<const sl::IPointerClickHandler*>(&c);
}

}  // namespace

sl::InputField* KeyboardBridge::FieldAt(sl::World& world, const sl::Vec2& screen) {
    const sl::EventSystem& events = world.System<sl::EventSystem>();
    if (!events.enabled) return nullptr;
    const sl::RaycastResult hit = events.Raycast(screen);
    // As the event system does: the press goes to the first object up from the hit that takes one.
    for (sl::Transform* t = hit ? &hit.object->transform() : nullptr; t; t = t->parent()) {
        bool takes = false;
        for (const auto& c : t->gameObject().components()) takes = takes || TakesPress(*c);
        if (!takes) continue;
        sl::InputField* field = t->gameObject().GetComponent<sl::InputField>();
        return field && sl::EventSystem::Accepts(*field) ? field : nullptr;
    }
    return nullptr;
}

void KeyboardBridge::ShownFor(sl::InputField* field) {
    field_.Reset(field);
    shown_ = true;
}

KeyboardBridge::Change KeyboardBridge::Sync(sl::World& world, std::string& showText) {
    sl::InputField* focused = world.System<sl::TextInput>().focused();
    if (focused) {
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
    focused->SetText(boxText);
    return focused->GetText();
}

void KeyboardBridge::Leave(sl::World& world) {
    sl::TextInput& typing = world.System<sl::TextInput>();
    if (typing.focused()) typing.Submit();
}

}  // namespace stompline

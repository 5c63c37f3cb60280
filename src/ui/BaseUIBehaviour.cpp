/*
 * Gives screens a common show and hide cycle around their content object, and traces each change.
 * Start takes the initial visibility from the scene and waits for the game's init event, which
 * then runs Init.
 */
#include "ui/BaseUIBehaviour.h"

#include <string>

#include "core/GameFlow.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

namespace Ondrel::UI {

void BaseUIBehaviour::Fields(sl::FieldSet& f) {
    f.Field("hideOnInit", hideOnInit);
    f.Field("content", content);
}

void BaseUIBehaviour::Start() {
    visible_ = content && content->activeSelf();
    // Calling through the member pointer is virtual, so a derived Init, such as the end screen's,
    // runs instead of this one.
    if (GameFlow* game = GameFlow::Hub()) game->OnInitCompleted.Subscribe(this, &BaseUIBehaviour::Init);
}

void BaseUIBehaviour::Init() {
    if (hideOnInit) Hide();
}

void BaseUIBehaviour::Show() {
    if (content) content->SetActive(true);
    visible_ = true;
    TraceScreen(true);
}

void BaseUIBehaviour::Hide() {
    if (content) content->SetActive(false);
    visible_ = false;
    TraceScreen(false);
}

void BaseUIBehaviour::SetButtonInteractable(sl::Button* button, bool enable) {
    if (button) button->SetInteractable(enable);
}

void BaseUIBehaviour::TraceScreen(bool shown) {
    world().trace().Write("screen", {{"name", std::string(TypeName())}, {"shown", shown}});
}

void BaseUIBehaviour::PopIn(sl::Button* button) {
    if (!button) return;
    sl::Transform& t = button->transform();
    // An earlier tween still running would fight the new one over the scale.
    sl::Tween::KillTweensOf(t);
    // Zeroed before activation so the button does not appear at full size first.
    t.SetLocalScale(sl::Vec3(0.0f));
    button->gameObject().SetActive(true);
    sl::Tween::Scale(t, 1.0f, 0.4f).SetEase(sl::Ease::OutElastic).OnComplete([&t] { t.SetLocalScale(sl::Vec3(1.0f)); });
}

}  // namespace Ondrel::UI

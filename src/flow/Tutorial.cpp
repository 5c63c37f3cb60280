/*
 * Turns the first press of a level into one event. Start subscribes to the input, and the phase
 * field decides whether a press still counts.
 */
#include "flow/Tutorial.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "player/InputSystem.h"

SL_REGISTER_COMPONENT(Tutorial);

void Tutorial::Fields(sl::FieldSet& f) {
    f.Enum("currentPhase", currentPhase, {{"Start", TutorialPhase::Start}, {"None", TutorialPhase::None}});
}

void Tutorial::Start() {
    if (InputSystem* input = InputSystem::Instance()) {
        input->OnMouseDown.Subscribe(this, &Tutorial::InputSystem_MouseDown);
        // Records that the input existed, so OnDestroy knows there is something to undo.
        subscribed_ = true;
    }
}

void Tutorial::OnDestroy() {
    if (!subscribed_) return;
    // The touch surface may already be gone when both die with their scenes.
    if (InputSystem* input = InputSystem::InstanceOrNull())
        input->OnMouseDown.Unsubscribe(this, &Tutorial::InputSystem_MouseDown);
    subscribed_ = false;
}

void Tutorial::InputSystem_MouseDown() {
    if (currentPhase != TutorialPhase::Start) return;
    // Changed before the event goes out, so a press arriving while listeners run cannot raise it
    // again.
    currentPhase = TutorialPhase::None;
    OnStartPhasePassed.Invoke();
}

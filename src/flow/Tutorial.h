#pragma once
#include "core/Event.h"
#include "flow/TutorialPhase.h"
#include "platform/object/Component.h"

// The start phase of a level: waits for the first press on the touch surface and says so once.
class Tutorial : public sl::Component {
public:
    Event<> OnStartPhasePassed;
    TutorialPhase currentPhase = TutorialPhase::Start;

    TutorialPhase CurrentPhase() const { return currentPhase; }

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    // A press on the touch surface (subscribed to InputSystem.OnMouseDown).
    void InputSystem_MouseDown();

private:
    bool subscribed_ = false;
};

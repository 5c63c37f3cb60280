#pragma once
#include "platform/object/Component.h"
#include "platform/ui/EventHandlers.h"

// A five-second hold on its element opens the advert mediation's own debugging screen.
class MediationDebuggerEnabler : public sl::Component, public sl::IPointerDownHandler, public sl::IPointerUpHandler {
public:
    float timeToOpen = 5;  // seconds of game time
    sl::RoutineHandle holdRoutine;

    void OnPointerDown(const sl::PointerEventData& e) override;
    void OnPointerUp(const sl::PointerEventData& e) override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine Hold();
};

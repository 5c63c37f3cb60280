#pragma once
#include "core/ISettingsScreen.h"
#include "platform/object/Component.h"
#include "platform/ui/EventHandlers.h"

// A five-second hold on its element while the settings screen is open shows the developer panel;
// the same gesture hides it again.
class DeveloperPanelEnabler : public sl::Component, public sl::IPointerDownHandler, public sl::IPointerUpHandler {
public:
    sl::Ref<ISettingsScreen> settingsUI;
    sl::Ref<sl::GameObject> developerPanel;
    float timeToOpen = 5;  // seconds of game time
    sl::RoutineHandle holdRoutine;

    void OnPointerDown(const sl::PointerEventData& e) override;
    void OnPointerUp(const sl::PointerEventData& e) override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine Hold();
};

/*
 * Toggles a panel after a long press: pressing starts a timed routine, and releasing stops it
 * before it can act. Both handlers share holdRoutine, so one hold at most is being timed.
 */
#include "perf/DeveloperPanelEnabler.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"

SL_REGISTER_COMPONENT(DeveloperPanelEnabler);

void DeveloperPanelEnabler::Fields(sl::FieldSet& f) {
    f.Field("settingsUI", settingsUI);
    f.Field("developerPanel", developerPanel);
    f.Field("timeToOpen", timeToOpen);
}

void DeveloperPanelEnabler::OnPointerDown(const sl::PointerEventData&) {
    ISettingsScreen* settings = settingsUI.Get();
    if (!developerPanel || !settings || !settings->SettingsOpened()) return;
    // A second press without a release restarts the wait; two running waits would toggle the panel
    // twice.
    if (holdRoutine) StopRoutine(holdRoutine);
    holdRoutine = StartRoutine(Hold());
}

void DeveloperPanelEnabler::OnPointerUp(const sl::PointerEventData&) {
    if (holdRoutine) StopRoutine(holdRoutine);
    holdRoutine = {};
}

sl::Routine DeveloperPanelEnabler::Hold() {
    co_await sl::WaitForSeconds(timeToOpen);
    if (sl::GameObject* panel = developerPanel.Get()) {
        // The panel's own state decides, so it also toggles correctly after other code has shown
        // or hidden it.
        const bool shown = !panel->activeSelf();
        panel->SetActive(shown);
        world().trace().Write("screen", {{"name", "DeveloperPanel"}, {"shown", shown}});
    }
}

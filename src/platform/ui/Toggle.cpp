/*
 * Flips a stored on/off state on a click, enables the linked graphic to match it, and notifies
 * listeners through SetIsOn.
 */
#include "platform/ui/Toggle.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

namespace sl {

SL_REGISTER_COMPONENT(Toggle);

void Toggle::SetIsOn(bool on) {
    // Setting the current value again notifies nobody. Since isOn_ is stored before the listeners
    // run, one that sets the same value back stops here.
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(on);
    RunActions(onValueChangedActions);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Fields can change isOn_ without SetIsOn, so the graphic is matched here.
    ShowGraphic();
}

void Toggle::Fields(FieldSet& f) {
    Selectable::Fields(f);
    f.Field("isOn", isOn_);
    f.Field("graphic", graphic);
    f.Field("onValueChanged", onValueChangedActions);
}

}  // namespace sl

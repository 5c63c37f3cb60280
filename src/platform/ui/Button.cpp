/*
 * Pointer taps and calls from code share one check in Click, which then runs the onClick
 * subscribers first and the listed actions after them.
 */
#include "platform/ui/Button.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

namespace sl {

SL_REGISTER_COMPONENT(Button);

bool Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke();
    RunActions(onClickActions);
    return true;
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::Fields(FieldSet& f) {
    Selectable::Fields(f);
    f.Field("onClick", onClickActions);
}

}  // namespace sl

#pragma once
#include <vector>

#include "platform/object/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiAction.h"

namespace sl {

// An on/off control: a tap flips it. Its graphic (a check mark) is drawn only while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;
    std::vector<UiAction> onValueChangedActions;  // scene-bound operations run on every change
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEventData& e) override;
    void OnEnable() override;
    void Fields(FieldSet& f) override;

private:
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace sl

#pragma once
#include <vector>

#include "platform/object/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiAction.h"

namespace sl {

// A control that runs its click actions when tapped: pressed and released over it while
// interactable. Code subscribes to onClick; scene files list actions under "onClick".
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    std::vector<UiAction> onClickActions;

    // Clicks as a tap would (nothing when not interactable); true when it clicked.
    bool Click();

    void OnPointerClick(const PointerEventData& e) override;
    void Fields(FieldSet& f) override;
};

}  // namespace sl

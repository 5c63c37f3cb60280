#pragma once
#include "core/Event.h"
#include "platform/object/Component.h"

// Sits on the model with the animator: the marker at the end of every action clip calls
// ActionComplete, which tells whoever listens (the bonus combat) that the action has played out.
class ActionHandler : public sl::Component {
public:
    Event<> OnActionCompleteEvent;

    // Called by the animator from the clips' end markers.
    void ActionComplete();
};

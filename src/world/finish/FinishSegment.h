#pragma once
#include "core/Event.h"
#include "platform/object/Component.h"

namespace sl {
class MeshRenderer;
}

// One floor segment of the finish: the thrown enemy's body passing over it raises the finish
// multiplier, once.
class FinishSegment : public sl::Component {
public:
    Event<sl::MeshRenderer*> OnTriggeredEvent;
    sl::Ref<sl::MeshRenderer> meshRenderer;
    bool interactable = true;

    void OnTriggerEnter(sl::Collider& other) override;
    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;
};

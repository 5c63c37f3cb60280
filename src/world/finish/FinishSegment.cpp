/*
 * Raises an event with the segment's renderer when the first "Enemy" collider enters its trigger.
 */
#include "world/finish/FinishSegment.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/MeshRenderer.h"
#include "platform/physics/Collider.h"

SL_REGISTER_COMPONENT(FinishSegment);

void FinishSegment::Fields(sl::FieldSet& f) {
    f.Field("meshRenderer", meshRenderer);
    f.Field("interactable", interactable);
}

sl::Component::WiringFault FinishSegment::CheckWiring() const {
    if (!meshRenderer) return {"meshRenderer", "not set: the segment has nothing to colour"};
    return {};
}

void FinishSegment::OnTriggerEnter(sl::Collider& other) {
    if (!interactable || !other.gameObject().CompareTag("Enemy")) return;
    // Closed before the event goes out, so a second collider of the same enemy cannot raise it
    // again, even from inside a handler.
    interactable = false;
    OnTriggeredEvent.Invoke(meshRenderer.Get());
}

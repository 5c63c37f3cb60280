/*
 * Swaps the solid doors for the fractured ones when a collider tagged Player enters the trigger,
 * and traces the break.
 */
#include "world/destructibles/DestructableDoors.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"

SL_REGISTER_COMPONENT(DestructableDoors);

void DestructableDoors::OnTriggerEnter(sl::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // Must be read before the solid doors are switched off: their active state is what limits the
    // trace to the entry that really broke them.
    const bool first = solidDoors && solidDoors->activeSelf();
    if (solidDoors) solidDoors->SetActive(false);
    if (fracturedDoors) fracturedDoors->SetActive(true);
    if (first) world().trace().Write("destroyed", {{"kind", "doors"}});
}

void DestructableDoors::Fields(sl::FieldSet& f) {
    f.Field("solidDoors", solidDoors);
    f.Field("fracturedDoors", fracturedDoors);
}

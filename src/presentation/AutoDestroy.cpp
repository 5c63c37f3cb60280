/*
 * Starts a timer when the component is enabled and, once it runs out, destroys the whole game
 * object, not just this component.
 */
#include "presentation/AutoDestroy.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"

SL_REGISTER_COMPONENT(AutoDestroy);

void AutoDestroy::Fields(sl::FieldSet& f) { f.Field("sec", sec); }

void AutoDestroy::OnEnable() { StartRoutine(DestroyAfter(sec)); }

sl::Routine AutoDestroy::DestroyAfter(float seconds) {
    co_await sl::WaitForSeconds(seconds);
    world().Destroy(&gameObject());
}

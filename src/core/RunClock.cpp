/*
 * Starts the run once and tells its listeners.
 */
#include "core/RunClock.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"

SL_REGISTER_COMPONENT(RunClock);

void RunClock::Begin() {
    if (running_) return;
    // Set before raising the event, so listeners already see Running() as true.
    running_ = true;
    OnRunStarted.Invoke();
}

void RunClock::Fields(sl::FieldSet&) {}

/*
 * Opens the advert SDK's debugging screen when a press lasts for timeToOpen; an earlier release
 * stops the waiting routine kept in holdRoutine.
 */
#include "perf/MediationDebuggerEnabler.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/sdk/BrisvaleManager.h"

SL_REGISTER_COMPONENT(MediationDebuggerEnabler);

void MediationDebuggerEnabler::Fields(sl::FieldSet& f) { f.Field("timeToOpen", timeToOpen); }

void MediationDebuggerEnabler::OnPointerDown(const sl::PointerEventData&) {
    // A repeated press starts the wait afresh, so two waits never run together.
    if (holdRoutine) StopRoutine(holdRoutine);
    holdRoutine = StartRoutine(Hold());
}

void MediationDebuggerEnabler::OnPointerUp(const sl::PointerEventData&) {
    if (holdRoutine) StopRoutine(holdRoutine);
    holdRoutine = {};
}

sl::Routine MediationDebuggerEnabler::Hold() {
    co_await sl::WaitForSeconds(timeToOpen);
    if (sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance()) sdk->ShowMediationDebugger();
}

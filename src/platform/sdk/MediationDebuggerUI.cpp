/*
 * Keeps a panel in step with the manager's open flag: Update compares the two, switches the panel
 * when they differ and refills the report text while open. Close clears the flag and then runs
 * Update, so the panel goes in the same call.
 */
#include "platform/sdk/MediationDebuggerUI.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/sdk/BrisvaleManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAction.h"

namespace sl {

SL_REGISTER_COMPONENT(MediationDebuggerUI);
SL_REGISTER_UI_OPERATION(MediationDebuggerUI, Close);

void MediationDebuggerUI::Fields(FieldSet& f) {
    f.Field("panel", panel);
    f.Field("report", report);
}

void MediationDebuggerUI::Update() {
    BrisvaleManager* sdk = BrisvaleManager::Instance();
    const bool open = sdk && sdk->mediationDebuggerOpen();
    GameObject* p = panel.Get();
    // Acts only on a difference, so the trace gets one entry per switch, not one per frame.
    if (p && p->activeSelf() != open) {
        p->SetActive(open);
        world().trace().Write("screen", {{"name", "MediationDebugger"}, {"shown", open}});
    }
    if (open && report) report->SetText(sdk->MediationDebuggerReport());
}

void MediationDebuggerUI::Close() {
    if (BrisvaleManager* sdk = BrisvaleManager::Instance()) sdk->CloseMediationDebugger();
    Update();
}

}  // namespace sl

#include "ui/SdkDialogsUI.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/sdk/BrisvaleManager.h"
#include "platform/ui/UiAction.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(ConsentDialogUI);
SL_REGISTER_UI_OPERATION(ConsentDialogUI, Accept);
SL_REGISTER_UI_OPERATION(ConsentDialogUI, Decline);
SL_REGISTER_COMPONENT(RatingPromptUI);
SL_REGISTER_UI_OPERATION(RatingPromptUI, Close);

namespace {
// Follows the SDK's state; the trace notes each change.
void Follow(sl::Component& owner, sl::GameObject* panel, bool open, const char* name) {
    if (!panel || panel->activeSelf() == open) return;
    panel->SetActive(open);
    owner.world().trace().Write("screen", {{"name", name}, {"shown", open}});
}
}  // namespace

void ConsentDialogUI::Fields(sl::FieldSet& f) { f.Field("panel", panel); }

void ConsentDialogUI::Update() {
    sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance();
    Follow(*this, panel.Get(), sdk && sdk->consentDialogOpen(), "ConsentDialogUI");
}

void ConsentDialogUI::Accept() {
    if (sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance()) sdk->AnswerConsent(true);
    Update();
}

void ConsentDialogUI::Decline() {
    if (sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance()) sdk->AnswerConsent(false);
    Update();
}

void RatingPromptUI::Fields(sl::FieldSet& f) { f.Field("panel", panel); }

void RatingPromptUI::Update() {
    sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance();
    Follow(*this, panel.Get(), sdk && sdk->ratingPromptOpen(), "RatingPromptUI");
}

void RatingPromptUI::Close() {
    if (sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance()) sdk->CloseRatingPrompt();
    Update();
}

}  // namespace Ondrel::UI

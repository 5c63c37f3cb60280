/*
 * Mirrors the SDK's state onto dialog panels by polling it every frame, so the SDK alone decides
 * what is open. Button operations only send the SDK an answer or a close request, then run Update
 * to read the state back. The star row is the exception: opening the prompt empties it and taps
 * fill it, without going through the SDK.
 */
#include "ui/SdkDialogsUI.h"

#include <cmath>
#include <string>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/sdk/BrisvaleManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAction.h"
#include "ui/StarsUI.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(ConsentDialogUI);
SL_REGISTER_UI_OPERATION(ConsentDialogUI, Accept);
SL_REGISTER_UI_OPERATION(ConsentDialogUI, Decline);
SL_REGISTER_COMPONENT(AdvertScreenUI);
SL_REGISTER_COMPONENT(RatingPromptUI);
SL_REGISTER_UI_OPERATION(RatingPromptUI, Close);
SL_REGISTER_COMPONENT(RatingStar);
SL_REGISTER_UI_OPERATION(RatingStar, Choose);

namespace {
// Follows the SDK's state; the trace notes each change.
bool Follow(sl::Component& owner, sl::GameObject* panel, bool open, const char* name) {
    // True is returned only on the frame the panel flips, which callers can use as an opening or
    // closing edge.
    if (!panel || panel->activeSelf() == open) return false;
    panel->SetActive(open);
    owner.world().trace().Write("screen", {{"name", name}, {"shown", open}});
    return true;
}
}  // namespace

void ConsentDialogUI::Fields(sl::FieldSet& f) { f.Field("panel", panel); }

void AdvertScreenUI::Fields(sl::FieldSet& f) {
    f.Field("panel", panel);
    f.Field("kindText", kindText);
    f.Field("countdownText", countdownText);
}

void AdvertScreenUI::Update() {
    const sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance();
    const bool playing = sdk && sdk->advertPlaying();
    sl::GameObject* screen = panel.Get();
    if (!screen) return;
    // Not traced: headless runs read the same with or without this screen.
    if (screen->activeSelf() != playing) screen->SetActive(playing);
    if (!playing) return;
    if (sl::Text* kind = kindText.Get()) kind->SetText(sdk->advertKind() == "rewarded" ? "REWARDED ADVERT" : "ADVERT");
    if (sl::Text* countdown = countdownText.Get()) {
        // Rounds up, so 2.3 s reads 3. The small subtraction keeps a value a hair above a whole
        // number, such as 3.0000001, from reading 4.
        countdown->SetText(std::to_string(static_cast<int>(std::ceil(sdk->advertSecondsLeft() - 1e-6))));
    }
}

void ConsentDialogUI::Update() {
    sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance();
    Follow(*this, panel.Get(), sdk && sdk->consentDialogOpen(), "ConsentDialogUI");
}

void ConsentDialogUI::Accept() {
    if (sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance()) sdk->AnswerConsent(true);
    // Follows the SDK's state at once instead of waiting for the next frame.
    Update();
}

void ConsentDialogUI::Decline() {
    if (sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance()) sdk->AnswerConsent(false);
    Update();
}

void RatingPromptUI::Fields(sl::FieldSet& f) {
    f.Field("panel", panel);
    f.Field("stars", stars);
}

void RatingPromptUI::Update() {
    sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance();
    const bool open = sdk && sdk->ratingPromptOpen();
    // Follow stands first because it must run on closing too. The stars are emptied only on the
    // opening edge; doing it every frame would wipe the player's taps.
    if (Follow(*this, panel.Get(), open, "RatingPromptUI") && open) Rate(0);
}

void RatingPromptUI::Rate(int rating) {
    if (stars) stars->SetCount(rating);
}

void RatingStar::Fields(sl::FieldSet& f) {
    f.Field("stars", stars);
    f.Field("rating", rating);
}

void RatingStar::Choose() {
    if (stars) stars->SetCount(rating);
}

void RatingPromptUI::Close() {
    if (sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance()) sdk->CloseRatingPrompt();
    Update();
}

}  // namespace Ondrel::UI

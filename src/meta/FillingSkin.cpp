/*
 * Runs the skin picture that fills up over several wins. Show picks a skin that is still to be
 * won, or hides the view if there is none, and Init loads its saved progress. The new progress is
 * stored at once, while the picture catches up later through a delayed tween. When that tween ends
 * on a full picture, the skin joins the unlocked list and the state is saved.
 */
#include "meta/FillingSkin.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "core/Routines.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "save/SaveLoadSystem.h"

SL_REGISTER_COMPONENT(FillingSkin);

void FillingSkin::Skin::Fields(sl::FieldSet& f) {
    f.Field("skinLocked", skinLocked);
    f.Field("skinUnlocked", skinUnlocked);
    f.Field("progress", progress);
    f.Field("progressPerLevel", progressPerLevel);
}

void FillingSkin::Fields(sl::FieldSet& f) {
    f.Field("skins", skins);
    f.Field("skinView", skinView);
    f.Field("skinImage", skinImage);
    f.Field("skinBackImage", skinBackImage);
    f.Field("skinProgressText", skinProgressText);
    f.Field("delayToFill", delayToFill);
    f.Field("fillTime", fillTime);
    f.Field("filledVfx", filledVfx);
    f.Field("maxProgressValue", maxProgressValue);
    f.Field("minProgressValue", minProgressValue);
}

// True means the skin is still to be won, that is, its index is absent from the unlocked list.
bool FillingSkin::CheckIfItemAvailable(int itemIndex) const {
    const auto& unlocked = SLS::Data().Game.UnlockedSkins;
    return std::find(unlocked.begin(), unlocked.end(), itemIndex) == unlocked.end();
}

// Stays with the saved skin until it is unlocked, then takes the lowest index still to be won.
// With four skins, saved index 2 and unlocked {1, 2}, the result is 3; 0 means nothing is left to
// fill.
int FillingSkin::GetSkinIndex() const {
    const int count = static_cast<int>(skins.size());
    const int saved = SLS::Data().Game.FilledSkinIndex.Value();
    // The starting skin (0) and indices outside the table are never filled.
    if (saved >= 1 && saved < count && CheckIfItemAvailable(saved)) return saved;
    for (int i = 1; i < count; ++i) {
        if (CheckIfItemAvailable(i)) return i;
    }
    return 0;
}

void FillingSkin::Show() {
    currentSkinIndex = GetSkinIndex();
    if (currentSkinIndex == 0) {
        if (skinView) skinView->SetActive(false);
        return;
    }
    if (skinView) skinView->SetActive(true);
    Init();
}

void FillingSkin::Hide() {
    if (skinView) skinView->SetActive(false);
}

void FillingSkin::Init() {
    auto& game = SLS::Data().Game;
    game.FilledSkinIndex.SetValue(currentSkinIndex);
    Skin& skin = skins[static_cast<size_t>(currentSkinIndex)];
    skin.progress = game.FilledSkinProgress.Value();
    if (skinImage) skinImage->SetSprite(skin.skinUnlocked);
    if (skinBackImage) skinBackImage->SetSprite(skin.skinLocked);
    ChargeSkinProgres();
}

void FillingSkin::ChargeSkinProgres() {
    Skin& skin = skins[static_cast<size_t>(currentSkinIndex)];
    // A saved progress out of range (edited file) is read as the nearest sensible value.
    if (!std::isfinite(skin.progress)) skin.progress = minProgressValue;
    // std::clamp would let a NaN through, which is why the finite check comes first.
    skin.progress = std::clamp(skin.progress, minProgressValue, maxProgressValue);
    currentProgressValue = skin.progress;
    UpdateSkinProgress();
    newProgressValue = std::clamp(skin.progress + skin.progressPerLevel, minProgressValue, maxProgressValue);
    // A second Show may come while the last fill is waiting or running; both are stopped so that
    // two animations never drive one picture.
    fill_.Kill();
    if (delayedFill_) delayedFill_->Stop();
    delayedFill_ = Routines::WaitAndDo(this, delayToFill, [this] { StartFill(); });
    // Stored before the animation, so a win counts even if the fill is cut short. If that happens
    // at 1.0, the next Show fills from 1.0 to 1.0 and its end still unlocks the skin.
    SLS::Data().Game.FilledSkinProgress.SetValue(newProgressValue);
    world().trace().Write("filling_skin",
                          {{"skin", currentSkinIndex}, {"from", currentProgressValue}, {"to", newProgressValue}});
}

void FillingSkin::StartFill() {
    const float target = newProgressValue;
    fill_ = sl::Tween::Value<float>(*this, currentProgressValue, target, fillTime, [this](const float& v) {
                currentProgressValue = v;
                UpdateSkinProgress();
            }).OnComplete([this, target] {
        // The exact target is set here so that the test for a full picture does not depend on the
        // tween's last step.
        currentProgressValue = target;
        UpdateSkinProgress();
        CheckSkinCompletelyFilled();
    });
}

std::string FillingSkin::PercentText(float progress) {
    const int prev = std::fegetround();
    // nearbyint follows the current rounding mode, so the mode is set for this one call and then
    // put back. 0.125 gives "12%" and 0.375 gives "38%".
    std::fesetround(FE_TONEAREST);
    const float percent = std::nearbyint(progress * 100.0f);
    std::fesetround(prev);
    return std::to_string(static_cast<int>(percent)) + "%";
}

void FillingSkin::UpdateSkinProgress() {
    if (skinImage) skinImage->SetFillAmount(currentProgressValue);
    if (skinProgressText) skinProgressText->SetText(PercentText(currentProgressValue));
}

void FillingSkin::CheckSkinCompletelyFilled() {
    if (currentProgressValue >= maxProgressValue) SetSkinFilled();
}

void FillingSkin::SetSkinFilled() {
    if (filledVfx) filledVfx->Play();
    OnSkinFilled.Invoke(currentSkinIndex);
    auto& game = SLS::Data().Game;
    // Only the progress is reset. The saved index still names the finished skin, and GetSkinIndex
    // moves past it on the next Show because it is now unlocked.
    game.FilledSkinProgress.SetValue(0.0f);
    // The check keeps the index from being listed twice, for instance if a listener of
    // OnSkinFilled has already added it.
    if (CheckIfItemAvailable(currentSkinIndex)) game.UnlockedSkins.push_back(currentSkinIndex);
    world().trace().Write("skin_filled", {{"skin", currentSkinIndex}});
    SLS::Save();
}

/*
 * Works out the coins for a won level, credits them and then animates the label. ShowReward pays
 * first and starts the count after a delay, so the balance never waits for the animation. A
 * rewarded advert adds the extra share on top and counts on from the number shown. Both paths
 * share totalRewardAmount, which GetRewardAmount must have set before the extra is worked out.
 */
#include "meta/LevelRewardHandler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "core/Routines.h"
#include "core/UIFormat.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/World.h"
#include "platform/ui/Text.h"
#include "save/CoinsBalance.h"
#include "save/SaveLoadSystem.h"
#include "services/AdController.h"
#include "services/AnalyticsHelper.h"

SL_REGISTER_COMPONENT(LevelRewardHandler);

void LevelRewardHandler::Fields(sl::FieldSet& f) {
    f.Field("totalRewardText", totalRewardText);
    f.Field("multiplierText", multiplierText);
    f.Field("rewardCounterTime", rewardCounterTime);
    f.Field("dealayToReward", dealayToReward);
    f.Field("rvMultiplier", rvMultiplier);
    f.Field("rewardGlowVfx", rewardGlowVfx);
    f.Field("finishMultipliersAmount", finishMultipliersAmount);
    f.Field("rewardMultiplierPerLevel", rewardMultiplierPerLevel);
}

int LevelRewardHandler::GetRewardAmount() {
    const int level = SLS::Data().Game.Level.Value();
    // Levels above the cap pay the same as the cap: with 10 coins per level and multiplier 1,
    // level 12 gives 70.
    const int capped = std::clamp(level, 0, MaxRewardLevel);
    const float amount = (rewardMultiplierPerLevel * static_cast<float>(capped)) * finishMultipliersAmount;
    // A broken multiplier must neither take coins away nor overflow the balance.
    if (!std::isfinite(amount) || amount <= 0.0f) {
        totalRewardAmount = 0;
    } else {
        // The limit is tested before the cast, because converting a float outside the int range is
        // undefined. The cast drops fractions, so 12.5 becomes 12. The extra share has the same
        // cap, so the two together still fit an int.
        totalRewardAmount = amount >= static_cast<float>(INT_MAX / 4) ? INT_MAX / 4 : static_cast<int>(amount);
    }
    return totalRewardAmount;
}

int LevelRewardHandler::GetAdditionalRewardAmount() const {
    // This is only the part beyond what was already paid: 70 coins with a multiplier of 3 give 140
    // more. A multiplier below 1 gives 0 rather than taking coins back.
    const long long extra = static_cast<long long>(totalRewardAmount) * rvMultiplier - totalRewardAmount;
    return static_cast<int>(std::clamp<long long>(extra, 0, INT_MAX / 4));
}

// Every call credits the reward again, so it must run once per win.
void LevelRewardHandler::SaveReward() { CoinsBalance::Add(GetRewardAmount(), "reward"); }

void LevelRewardHandler::ShowReward() {
    rewardAmount = 0;
    counter_.Kill();
    // Stops a count still waiting from an earlier call, which would otherwise start in the middle
    // of this one.
    if (delayedCount_) delayedCount_->Stop();
    SaveReward();
    UpdateRewardCounter();
    if (multiplierText) multiplierText->SetText("x" + Ondrel::UI::FixedOne(finishMultipliersAmount));
    world().trace().Write("level_reward", {{"level", SLS::Data().Game.Level.Value()},
                                           {"reward", totalRewardAmount},
                                           {"multiplier", finishMultipliersAmount},
                                           {"advert", false}});
    // The total is read when the delay ends, not now, so an advert reward earned in the meantime
    // is part of the count.
    delayedCount_ =
        Routines::WaitAndDo(this, dealayToReward, [this] { PlayRewardCounter(totalRewardAmount, rewardCounterTime); });
}

void LevelRewardHandler::UpdateRewardCounter() {
    if (totalRewardText) totalRewardText->SetText(std::to_string(rewardAmount));
}

void LevelRewardHandler::PlayRewardCounter(int totalRewardCounter, float countTime) {
    if (rewardGlowVfx) rewardGlowVfx->Play();
    counter_.Kill();
    // Counting starts from the number on the label, so after an advert it can run from 70 to 210
    // without dropping back to 0.
    counter_ = sl::Tween::Value<float>(*this, static_cast<float>(rewardAmount), static_cast<float>(totalRewardCounter),
                                       countTime,
                                       [this](const float& v) {
                                           rewardAmount = static_cast<int>(std::lround(v));
                                           UpdateRewardCounter();
                                       })
                   .SetUnscaled(true)
                   .OnComplete([this, totalRewardCounter] {
                       // The last value comes from the int, because a float cannot hold every
                       // whole number above 16777216.
                       rewardAmount = totalRewardCounter;
                       UpdateRewardCounter();
                       if (rewardGlowVfx) rewardGlowVfx->Stop();
                   });
}

void LevelRewardHandler::GenerateAdditionalReward(std::function<void()> failedCallback,
                                                  std::function<void()> successCallback) {
    AdController* ads = AdController::Instance();
    if (!ads || !ads->IsRewardedReady()) {
        if (failedCallback) failedCallback();
        return;
    }
    // The handler may be destroyed while the advert is on screen, so the callback holds a Ref and
    // tests it before use.
    sl::Ref<LevelRewardHandler> self(this);
    ads->ShowRewarded(RewardName, [self, successCallback] {
        if (self) self->AdditionalRewardEarned(successCallback);
    });
}

void LevelRewardHandler::AdditionalRewardEarned(const std::function<void()>& successCallback) {
    AnalyticsHelper::TargetActionTriggered("GetX3RewardButton", "WinUI");
    // The extra must be taken before the total is raised, since it is worked out from that total.
    const int extra = GetAdditionalRewardAmount();
    CoinsBalance::Add(extra, "reward_advert");
    totalRewardAmount += extra;
    world().trace().Write("level_reward", {{"level", SLS::Data().Game.Level.Value()},
                                           {"reward", totalRewardAmount},
                                           {"multiplier", finishMultipliersAmount},
                                           {"advert", true}});
    PlayRewardCounter(totalRewardAmount, rewardCounterTime);
    if (successCallback) successCallback();
}

#pragma once
#include <functional>
#include <memory>

#include "platform/object/Component.h"
#include "platform/tween/Tween.h"
#include "ui/ScreenParts.h"

namespace sl {
class ParticleSystem;
class Text;
}  // namespace sl
class RoutineItem;

// Turns a won level into coins: 10 coins per level number (up to level 7) times the finish
// multiplier, credited as soon as the win screen opens and counted up on its label; a rewarded
// advert triples it.
class LevelRewardHandler : public sl::Component, public ILevelReward {
public:
    sl::Ref<sl::Text> totalRewardText;
    sl::Ref<sl::Text> multiplierText;
    float rewardCounterTime = 1.0f;
    float dealayToReward = 0.5f;
    int rvMultiplier = 3;
    sl::Ref<sl::ParticleSystem> rewardGlowVfx;
    int rewardAmount = 0;
    int totalRewardAmount = 0;
    float finishMultipliersAmount = 1.0f;
    float rewardMultiplierPerLevel = 10.0f;

    static constexpr const char* RewardName = "Get X3";
    static constexpr int MaxRewardLevel = 7;

    // Set by the level referee on a win, before the win screen opens.
    float FinishMultipliersAmount() const { return finishMultipliersAmount; }
    void SetFinishMultipliersAmount(float value) { finishMultipliersAmount = value; }

    void ShowReward() override;
    // Recomputes this level's reward, keeps it in totalRewardAmount and returns it.
    int GetRewardAmount() override;
    int GetAdditionalRewardAmount() const override;
    // failedCallback at once when no advert is ready; successCallback after a paid advert.
    void GenerateAdditionalReward(std::function<void()> failedCallback, std::function<void()> successCallback) override;
    void SaveReward();
    void UpdateRewardCounter();
    void PlayRewardCounter(int totalRewardCounter, float countTime);

    bool counting() const { return counter_.IsActive(); }

    void Fields(sl::FieldSet& f) override;

private:
    void AdditionalRewardEarned(const std::function<void()>& successCallback);

    std::shared_ptr<RoutineItem> delayedCount_;
    sl::Tween counter_;
};

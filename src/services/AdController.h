#pragma once
#include <functional>
#include <string>

#include "core/SceneSingleton.h"

// Every advert of the game: the banner, interstitials under their cool-downs, rewarded adverts
// that grant only on success.
class AdController : public SceneSingleton<AdController> {
public:
    float interstitialDelayAfterRewarded = 30.0f;
    float interstitialDelayAfterInterstitial = 15.0f;
    float nextTimeToShowInterstitial = 0.0f;

    void Start() override;
    void Fields(sl::FieldSet& f) override;

    void ShowBanner();
    void HideBanner();
    void ShowInterstitial(std::function<void()> callback);
    bool IsIntersttialReady() const;
    void SetNextTimeToShowInterstitial(float delay);
    bool IsRewardedReady() const;
    void ShowRewarded(const std::string& rewardName, std::function<void()> successCallback,
                      std::function<void()> failCallback = nullptr);

private:
    float RunningTime() const;
};

/*
 * Passes ad requests to BrisvaleManager and spaces interstitials out in time. One number,
 * nextTimeToShowInterstitial, is the shared gate: Start sets it, IsIntersttialReady compares the
 * running time with it, and a successful interstitial or rewarded ad sets it anew. Without a
 * manager, banner calls do nothing and the calls that show an ad answer through their callbacks at
 * once.
 */
#include "services/AdController.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/sdk/BrisvaleManager.h"

SL_REGISTER_COMPONENT(AdController);

void AdController::Fields(sl::FieldSet& f) {
    f.Field("interstitialDelayAfterRewarded", interstitialDelayAfterRewarded);
    f.Field("interstitialDelayAfterInterstitial", interstitialDelayAfterInterstitial);
}

// With a delay of 30, no interstitial shows until the running time has passed 30.
void AdController::Start() { nextTimeToShowInterstitial = interstitialDelayAfterInterstitial; }

float AdController::RunningTime() const { return time().time(); }

void AdController::ShowBanner() {
    if (auto* sdk = sl::BrisvaleManager::Instance()) sdk->ShowBanner();
}

void AdController::HideBanner() {
    if (auto* sdk = sl::BrisvaleManager::Instance()) sdk->HideBanner();
}

bool AdController::IsIntersttialReady() const { return RunningTime() > nextTimeToShowInterstitial; }

// Replaces the gate rather than adding to it: at time 100 a delay of 60 gives 160, even if the
// gate stood at 200.
void AdController::SetNextTimeToShowInterstitial(float delay) { nextTimeToShowInterstitial = RunningTime() + delay; }

void AdController::ShowInterstitial(std::function<void()> callback) {
    auto* sdk = sl::BrisvaleManager::Instance();
    if (!IsIntersttialReady() || !sdk) {
        // The caller continues from this callback, so it has to run even when no ad is shown.
        if (callback) callback();
        return;
    }
    sl::Ref<AdController> self(this);
    sdk->ShowInterstitial(
        [self, callback](const std::string& status, const std::string&, int) {
            // Runs whatever the status is, while the gate moves only on success, so a failed ad
            // does not start a new wait.
            if (callback) callback();
            if (status == "success" && self)
                self->SetNextTimeToShowInterstitial(self->interstitialDelayAfterInterstitial);
        },
        "", 0);
}

bool AdController::IsRewardedReady() const {
    auto* sdk = sl::BrisvaleManager::Instance();
    return sdk && sdk->IsRewardedAdReady();
}

void AdController::ShowRewarded(const std::string& rewardName, std::function<void()> successCallback,
                                std::function<void()> failCallback) {
    auto* sdk = sl::BrisvaleManager::Instance();
    if (!sdk) {
        if (failCallback) failCallback();
        return;
    }
    sl::Ref<AdController> self(this);
    sdk->ShowRewarded(
        [self, successCallback, failCallback](const std::string& status, const std::string&, int) {
            if (status == "success") {
                if (successCallback) successCallback();
                if (self) self->SetNextTimeToShowInterstitial(self->interstitialDelayAfterRewarded);
            } else if (status == "fail") {
                if (failCallback) failCallback();
            }
        },
        rewardName, 0);
}

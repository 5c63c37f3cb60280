/*
 * Simulates advert playback with routines on the host component. A show request is traced and
 * counted, then either refused or given the single playing slot, playing_, which interstitials and
 * rewarded adverts share. Its outcome goes through Result, which counts and traces it, and to the
 * caller's status callback; a success also pays revenue through an event. Interstitials report
 * success when they begin, rewarded adverts only when they end, so their callbacks run in
 * different states.
 */
#include "platform/sdk/AdvertService.h"

#include <string_view>

#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/sdk/SdkSettings.h"
#include "platform/sdk/SdkSupport.h"

namespace sl {

void AdvertService::SetMode(const std::string& name) {
    // Any other text, a misspelt one included, selects Always.
    mode_ = name == "never" ? AdMode::Never : name == "fail" ? AdMode::Fail : AdMode::Always;
}

void AdvertService::ShowBanner() {
    // Pays once per appearance: a second call pays nothing until HideBanner has run.
    if (bannerVisible_) return;
    bannerVisible_ = true;
    if (mode_ != AdMode::Never) PayRevenue("banner");
}

double AdvertService::secondsLeft() const {
    if (!playing_) return 0;
    if (endsAt_ < 0) return settings_.advertSeconds;
    const double left = endsAt_ - host_.time().realtimeSinceStartup();
    // The clock can pass endsAt_ before a routine clears playing_, hence the floor at 0.
    return left > 0 ? left : 0;
}

bool AdvertService::IsRewardedAdReady() const { return mode_ != AdMode::Never && !playing_; }

void AdvertService::PayRevenue(const std::string& kind) {
    AdInfo info{settings_.networkName, 0};
    if (kind == "banner") {
        info.revenue = settings_.bannerRevenue;
        OnBannerRevenuePaid.Invoke(settings_.bannerUnit, info);
    } else if (kind == "interstitial") {
        info.revenue = settings_.interstitialRevenue;
        OnInterstitialRevenuePaid.Invoke(settings_.interstitialUnit, info);
    } else {
        info.revenue = settings_.rewardedRevenue;
        OnRewardedRevenuePaid.Invoke(settings_.rewardedUnit, info);
    }
}

void AdvertService::Result(const char* kind, const std::string& extra, bool success) {
    Counts& counts = std::string_view(kind) == "rewarded" ? rewarded_ : interstitials_;
    ++(success ? counts.succeeded : counts.failed);
    host_.world().trace().Write("ad_result",
                                {{"kind", kind}, {"reward", extra}, {"status", success ? "success" : "fail"}});
}

void AdvertService::ShowInterstitial(AdStatusCallback status, const std::string& extra, int code) {
    host_.world().trace().Write("ad_request", {{"kind", "interstitial"}, {"reward", extra}});
    ++interstitials_.requested;
    // Fail refuses an interstitial outright, whereas ShowRewarded still plays the advert in that
    // mode and fails it at the end.
    if (mode_ != AdMode::Always || playing_) {
        host_.StartRoutine(sdk::AfterFrames(1, [this, status, extra, code] {
            Result("interstitial", extra, false);
            status("fail", extra, code);
        }));
        return;
    }
    playing_ = true;
    kind_ = "interstitial";
    endsAt_ = -1;
    host_.StartRoutine(sdk::AfterFrames(1, [this, status, extra, code] {
        // "success" once it is on screen; it then plays for its length.
        Result("interstitial", extra, true);
        PayRevenue("interstitial");
        // playing_ is still true and endsAt_ still -1 here, so an advert requested from this
        // callback is refused and secondsLeft() gives the full length.
        status("success", extra, code);
        endsAt_ = host_.time().realtimeSinceStartup() + settings_.advertSeconds;
        host_.StartRoutine(sdk::AfterRealSeconds(settings_.advertSeconds, [this] {
            playing_ = false;
            kind_.clear();
        }));
    }));
}

void AdvertService::ShowRewarded(AdStatusCallback status, const std::string& rewardName, int code) {
    host_.world().trace().Write("ad_request", {{"kind", "rewarded"}, {"reward", rewardName}});
    ++rewarded_.requested;
    if (mode_ == AdMode::Never || playing_) {
        host_.StartRoutine(sdk::AfterFrames(1, [this, status, rewardName, code] {
            Result("rewarded", rewardName, false);
            status("fail", rewardName, code);
        }));
        return;
    }
    playing_ = true;
    kind_ = "rewarded";
    closeEarly_ = false;
    // The closure is a temporary that is gone when the coroutine resumes, so it captures nothing;
    // parameters are kept in the coroutine frame.
    host_.StartRoutine([](AdvertService* self, AdStatusCallback status, std::string rewardName, int code) -> Routine {
        const Time& clock = self->host_.time();
        const double end = clock.realtimeSinceStartup() + self->settings_.advertSeconds;
        self->endsAt_ = end;
        // Waits one frame even if advertSeconds is 0, so the callback does not run inside
        // ShowRewarded.
        co_await NextFrame();
        while (clock.realtimeSinceStartup() + 1e-6 < end && !self->closeEarly_) co_await NextFrame();
        // The mode is read at the end: a switch to Fail during playback turns the result into a
        // failure.
        const bool paid = !self->closeEarly_ && self->mode_ == AdMode::Always;
        // Cleared before the callback, which can then start the next advert.
        self->playing_ = false;
        self->kind_.clear();
        self->Result("rewarded", rewardName, paid);
        if (paid) self->PayRevenue("rewarded");
        status(paid ? "success" : "fail", rewardName, code);
    }(this, std::move(status), rewardName, code));
}

void AdvertService::CloseEarly() {
    if (playing_ && kind_ == "rewarded") closeEarly_ = true;
}

}  // namespace sl

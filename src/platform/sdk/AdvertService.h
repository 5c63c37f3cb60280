#pragma once
#include <functional>
#include <string>

#include "platform/object/Event.h"

namespace sl {

class Component;
struct SdkSettings;

struct AdInfo {
    std::string networkName;
    double revenue = 0;
};

enum class AdMode { Always, Never, Fail };  // ready and paying / none ready / shown but not paying

using AdStatusCallback = std::function<void(const std::string& status, const std::string& extra, int code)>;

// Simulated advert mediation: a banner, interstitials and rewarded adverts that "play" for a few
// seconds of real time, report their status on a later frame and pay their revenue.
class AdvertService {
public:
    AdvertService(Component& host, const SdkSettings& settings) : host_(host), settings_(settings) {}

    AdMode mode() const { return mode_; }
    void SetMode(AdMode mode) { mode_ = mode; }
    // "always", "never" or "fail", as on the command line.
    void SetMode(const std::string& name);

    void ShowBanner();
    void HideBanner() { bannerVisible_ = false; }
    bool bannerVisible() const { return bannerVisible_; }
    bool IsRewardedAdReady() const;
    void ShowInterstitial(AdStatusCallback status, const std::string& extra, int code);
    void ShowRewarded(AdStatusCallback status, const std::string& rewardName, int code);
    bool playing() const { return playing_; }
    const std::string& kind() const { return kind_; }
    // Real seconds until the playing advert ends (its whole length until it is on screen).
    double secondsLeft() const;
    // Closes a playing rewarded advert before its end (the player gave up): it reports "fail".
    void CloseEarly();

    // Results so far, per kind ("interstitial", "rewarded"), for the debugging screen.
    struct Counts {
        int requested = 0;
        int succeeded = 0;
        int failed = 0;
    };
    const Counts& interstitialCounts() const { return interstitials_; }
    const Counts& rewardedCounts() const { return rewarded_; }

    Event<std::string, AdInfo> OnInterstitialRevenuePaid;
    Event<std::string, AdInfo> OnRewardedRevenuePaid;
    Event<std::string, AdInfo> OnBannerRevenuePaid;

private:
    void PayRevenue(const std::string& kind);
    void Result(const char* kind, const std::string& extra, bool success);

    Component& host_;
    const SdkSettings& settings_;
    AdMode mode_ = AdMode::Always;
    bool bannerVisible_ = false;
    bool playing_ = false;
    bool closeEarly_ = false;
    std::string kind_;
    Counts interstitials_;
    Counts rewarded_;
    double endsAt_ = -1;  // real time since start; below 0 until the advert is on screen
};

}  // namespace sl

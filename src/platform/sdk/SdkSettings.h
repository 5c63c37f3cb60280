#pragma once
#include <string>

namespace sl {

// Settings of the local stand-ins, read from content/services.json (unit ids are settings, not code).
struct SdkSettings {
    std::string adPlatform = "LocalMediation";
    std::string networkName = "LocalNetwork";
    std::string bannerUnit = "banner";
    std::string interstitialUnit = "interstitial";
    std::string rewardedUnit = "rewarded";
    double bannerRevenue = 0.0004;
    double interstitialRevenue = 0.012;
    double rewardedRevenue = 0.025;
    float advertSeconds = 2.0f;  // how long a simulated advert plays (real time)

    // Members missing or of the wrong type keep their built-in value; a file that is missing or
    // cannot be read leaves them all, with a warning.
    void Load(const std::string& path);
};

}  // namespace sl

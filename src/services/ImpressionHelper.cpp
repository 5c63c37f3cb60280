/*
 * Subscribes one handler to the rewarded, interstitial and banner revenue events and forwards each
 * payout as a "custom_ad_impression" analytics event. The SDK must exist when Start runs, or
 * nothing is subscribed.
 */
#include "services/ImpressionHelper.h"

#include <sstream>

#include "platform/data/ComponentRegistry.h"

SL_REGISTER_COMPONENT(ImpressionHelper);

void ImpressionHelper::Start() {
    auto* sdk = sl::BrisvaleManager::Instance();
    if (!sdk) return;
    sdk->OnRewardedRevenuePaid.Subscribe(this, &ImpressionHelper::OnRevenuePaid);
    sdk->OnInterstitialRevenuePaid.Subscribe(this, &ImpressionHelper::OnRevenuePaid);
    sdk->OnBannerRevenuePaid.Subscribe(this, &ImpressionHelper::OnRevenuePaid);
}

void ImpressionHelper::OnRevenuePaid(std::string adUnitId, sl::AdInfo info) {
    auto* sdk = sl::BrisvaleManager::Instance();
    if (!sdk) return;
    std::ostringstream value;
    // The parameters are sent as text. At the stream's default precision a floating-point amount
    // keeps six significant digits, so 0.0123456789 becomes "0.0123457".
    value << info.revenue;
    sdk->LogAnalyticsEvent("custom_ad_impression", {{"ad_platform", sdk->settings().adPlatform},
                                                    {"ad_source", info.networkName},
                                                    {"ad_unit_name", adUnitId},
                                                    {"ad_format", ""},
                                                    {"currency", "USD"},
                                                    {"value", value.str()}});
}

#pragma once
#include <string>

#include "platform/object/Component.h"
#include "platform/sdk/BrisvaleManager.h"

// Attribution events for milestone levels won and for advert payouts; the tokens are set in the scene.
class AdjustEventsHelper : public sl::Component {
public:
    std::string impressionsForInterstitials;
    std::string impressionsForRewarded;
    std::string level5, level10, level20, level30, level40, level50, level100;

    void Start() override;
    void Fields(sl::FieldSet& f) override;

private:
    void GameC_LevelEnd(bool levelSuccess);
    void Interstitial_RevenuePaid(std::string adUnitId, sl::AdInfo info);
    void Rewarded_RevenuePaid(std::string adUnitId, sl::AdInfo info);
    void Track(const std::string& token);
};

/*
 * Turns won levels and advert payouts into attribution events. Start hooks the handlers to the
 * game flow and the SDK manager, skipping whichever is absent; each handler picks a token field
 * and hands it to Track, which drops the event when there is no SDK manager.
 */
#include "services/AdjustEventsHelper.h"

#include "core/GameFlow.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "save/SaveLoadSystem.h"

SL_REGISTER_COMPONENT(AdjustEventsHelper);

void AdjustEventsHelper::Fields(sl::FieldSet& f) {
    f.Field("impressionsForInterstitials", impressionsForInterstitials);
    f.Field("impressionsForRewarded", impressionsForRewarded);
    f.Field("level5", level5);
    f.Field("level10", level10);
    f.Field("level20", level20);
    f.Field("level30", level30);
    f.Field("level40", level40);
    f.Field("level50", level50);
    f.Field("level100", level100);
}

void AdjustEventsHelper::Start() {
    if (GameFlow* game = GameFlow::Hub()) game->OnLevelEnd.Subscribe(this, &AdjustEventsHelper::GameC_LevelEnd);
    if (auto* sdk = sl::BrisvaleManager::Instance()) {
        sdk->OnInterstitialRevenuePaid.Subscribe(this, &AdjustEventsHelper::Interstitial_RevenuePaid);
        sdk->OnRewardedRevenuePaid.Subscribe(this, &AdjustEventsHelper::Rewarded_RevenuePaid);
    }
}

void AdjustEventsHelper::Track(const std::string& token) {
    if (auto* sdk = sl::BrisvaleManager::Instance()) sdk->TrackAttributionEvent(token);
}

void AdjustEventsHelper::GameC_LevelEnd(bool levelSuccess) {
    if (!levelSuccess) return;
    // The saved level is read when the event arrives, so moving the point where it is raised
    // relative to OnLevelEnd shifts which win counts. Matches are exact: 5 sends level5, 6 sends
    // nothing. Nothing sent is remembered here, so winning at the same value again sends again.
    switch (SLS::Data().Game.Level.Value()) {
        case 5: Track(level5); break;
        case 10: Track(level10); break;
        case 20: Track(level20); break;
        case 30: Track(level30); break;
        case 40: Track(level40); break;
        case 50: Track(level50); break;
        case 100: Track(level100); break;
        default: break;
    }
}

// Unit id and revenue are ignored; each payout sends the same token.
void AdjustEventsHelper::Interstitial_RevenuePaid(std::string, sl::AdInfo) { Track(impressionsForInterstitials); }
void AdjustEventsHelper::Rewarded_RevenuePaid(std::string, sl::AdInfo) { Track(impressionsForRewarded); }

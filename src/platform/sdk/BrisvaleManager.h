#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/Clock.h"
#include "platform/object/Component.h"
#include "platform/object/Event.h"
#include "platform/sdk/AdvertService.h"
#include "platform/sdk/AnalyticsService.h"
#include "platform/sdk/ConsentService.h"
#include "platform/sdk/NotificationService.h"
#include "platform/sdk/RatingPromptService.h"
#include "platform/sdk/RemoteConfigService.h"
#include "platform/sdk/SdkSettings.h"

namespace sl {

// The publisher SDK as the game sees it: the one entry point in front of the local stand-ins for
// consent, adverts, analytics and attribution (analytics.jsonl), remote configuration
// (remote_config.json), local notifications (notifications.json) and the store-rating prompt.
// Every callback arrives on the main thread, inside the frame loop.
class BrisvaleManager : public Component {
    // First, so that the event references below bind to built services.
    SdkSettings settings_;
    ConsentService consent_{*this};
    AdvertService adverts_{*this, settings_};
    AnalyticsService analytics_{*this};
    RemoteConfigService remoteConfig_{*this};
    NotificationService notifications_{*this};
    RatingPromptService ratingPrompt_{*this};

public:
    static BrisvaleManager* Instance();

    void Awake() override;
    void Start() override;
    void Fields(FieldSet& f) override;
    const SdkSettings& settings() const { return settings_; }

    // Consent.
    bool NeedToShowGDPR() const { return consent_.NeedToShowGDPR(); }
    Event<>& OnGDPRInitalized = consent_.OnGDPRInitalized;
    // Called by the dialog (or --consent accept): stores the answer and raises OnGDPRInitalized.
    void AnswerConsent(bool accepted) { consent_.Answer(accepted); }
    bool consentDialogOpen() const { return consent_.dialogOpen(); }

    // Adverts.
    AdMode adMode() const { return adverts_.mode(); }
    void SetAdMode(AdMode mode) { adverts_.SetMode(mode); }
    void ShowBanner() { adverts_.ShowBanner(); }
    void HideBanner() { adverts_.HideBanner(); }
    bool bannerVisible() const { return adverts_.bannerVisible(); }
    bool IsRewardedAdReady() const { return adverts_.IsRewardedAdReady(); }
    void ShowInterstitial(AdStatusCallback status, const std::string& extra, int code) {
        adverts_.ShowInterstitial(std::move(status), extra, code);
    }
    void ShowRewarded(AdStatusCallback status, const std::string& rewardName, int code) {
        adverts_.ShowRewarded(std::move(status), rewardName, code);
    }
    bool advertPlaying() const { return adverts_.playing(); }
    const std::string& advertKind() const { return adverts_.kind(); }
    double advertSecondsLeft() const { return adverts_.secondsLeft(); }
    // Closes a playing rewarded advert before its end (the player gave up): it reports "fail".
    void CloseAdvertEarly() { adverts_.CloseEarly(); }
    Event<std::string, AdInfo>& OnInterstitialRevenuePaid = adverts_.OnInterstitialRevenuePaid;
    Event<std::string, AdInfo>& OnRewardedRevenuePaid = adverts_.OnRewardedRevenuePaid;
    Event<std::string, AdInfo>& OnBannerRevenuePaid = adverts_.OnBannerRevenuePaid;

    // The mediation's own debugging screen (the stand-in's state: mode, readiness, counts).
    void ShowMediationDebugger();
    void CloseMediationDebugger() { mediationDebuggerOpen_ = false; }
    bool mediationDebuggerOpen() const { return mediationDebuggerOpen_; }
    int mediationDebuggerShown() const { return mediationDebuggerShown_; }
    // The screen's lines, as it shows them now.
    std::string MediationDebuggerReport() const;

    // Analytics, game analytics, app events, attribution, event analytics.
    void NewProgressionEvent(const std::string& typeEvent, const std::string& level, const std::string& subLevel,
                             int score) {
        analytics_.NewProgressionEvent(typeEvent, level, subLevel, score);
    }
    void NewDesignEvent(const std::string& eventName, const std::string& value) {
        analytics_.NewDesignEvent(eventName, value);
    }
    void GameAnalyticsInitialize() { analytics_.GameAnalyticsInitialize(); }
    void GameAnalyticsDesignEvent(const std::string& eventName, float value) {
        analytics_.GameAnalyticsDesignEvent(eventName, value);
    }
    bool AppEventsInitialized() const { return analytics_.AppEventsInitialized(); }
    void AppEventsInit(std::function<void()> done) { analytics_.AppEventsInit(std::move(done)); }
    void AppEventsActivate() { analytics_.AppEventsActivate(); }
    void TrackAttributionEvent(const std::string& token) { analytics_.TrackAttributionEvent(token); }
    void LogAnalyticsEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
        analytics_.LogAnalyticsEvent(name, params);
    }

    // Remote configuration.
    void SetDefaultValues(const std::map<std::string, std::string>& defaults) {
        remoteConfig_.SetDefaultValues(defaults);
    }
    void FetchValues(std::function<void()> done) { remoteConfig_.FetchValues(std::move(done)); }
    std::vector<std::pair<std::string, std::string>> GetValuesDictionary() const { return remoteConfig_.Values(); }
    std::optional<std::string> GetValueByKey(const std::string& key) const { return remoteConfig_.GetValueByKey(key); }

    // Local notifications.
    void RegisterNotificationChannel(const std::string& id, const std::string& name, const std::string& description) {
        notifications_.RegisterChannel(id, name, description);
    }
    int CreateNotification(const std::string& title, const std::string& text, DateTime fireTime,
                           const std::string& channel) {
        return notifications_.Create(title, text, fireTime, channel);
    }
    void RemoveAllScheduledNotifications() { notifications_.RemoveAllScheduled(); }
    std::optional<SdkNotification> GetLastNotificationIntent() { return notifications_.GetLastIntent(); }
    std::vector<SdkNotification> ScheduledNotifications() { return notifications_.Scheduled(); }

    // Store rating prompt.
    void ForceShowRatingPrompt() { ratingPrompt_.ForceShow(); }
    int ratingPromptsShown() const { return ratingPrompt_.shown(); }
    bool ratingPromptOpen() const { return ratingPrompt_.open(); }
    void CloseRatingPrompt() { ratingPrompt_.Close(); }

private:
    bool mediationDebuggerOpen_ = false;
    int mediationDebuggerShown_ = 0;
};

}  // namespace sl

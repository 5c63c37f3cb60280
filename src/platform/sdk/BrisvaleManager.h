#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/Clock.h"
#include "platform/object/Component.h"
#include "platform/object/Event.h"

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
};

struct AdInfo {
    std::string networkName;
    double revenue = 0;
};

struct SdkNotification {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    DateTime fireTime;
};

enum class AdMode { Always, Never, Fail };  // ready and paying / none ready / shown but not paying

using AdStatusCallback = std::function<void(const std::string& status, const std::string& extra, int code)>;

// The publisher SDK as the game sees it, built as local stand-ins: consent, adverts with simulated
// playback, analytics and attribution records (analytics.jsonl), remote configuration
// (remote_config.json), local notifications (notifications.json) and the store-rating prompt.
// Every callback arrives on the main thread, inside the frame loop.
class BrisvaleManager : public Component {
public:
    static BrisvaleManager* Instance();

    void Awake() override;
    void Start() override;
    void Fields(FieldSet& f) override;
    const SdkSettings& settings() const { return settings_; }

    // Consent.
    bool NeedToShowGDPR() const;
    Event<> OnGDPRInitalized;
    // Called by the dialog (or --consent accept): stores the answer and raises OnGDPRInitalized.
    void AnswerConsent(bool accepted);
    bool consentDialogOpen() const { return dialogOpen_; }

    // Adverts.
    AdMode adMode() const { return adMode_; }
    void SetAdMode(AdMode mode) { adMode_ = mode; }
    void ShowBanner();
    void HideBanner();
    bool bannerVisible() const { return bannerVisible_; }
    bool IsRewardedAdReady() const;
    void ShowInterstitial(AdStatusCallback status, const std::string& extra, int code);
    void ShowRewarded(AdStatusCallback status, const std::string& rewardName, int code);
    bool advertPlaying() const { return advertPlaying_; }
    const std::string& advertKind() const { return advertKind_; }
    // Closes a playing rewarded advert before its end (the player gave up): it reports "fail".
    void CloseAdvertEarly();
    Event<std::string, AdInfo> OnInterstitialRevenuePaid;
    Event<std::string, AdInfo> OnRewardedRevenuePaid;
    Event<std::string, AdInfo> OnBannerRevenuePaid;

    // Analytics, game analytics, app events, attribution, event analytics.
    void NewProgressionEvent(const std::string& typeEvent, const std::string& level, const std::string& subLevel, int score);
    void NewDesignEvent(const std::string& eventName, const std::string& value);
    void GameAnalyticsInitialize();
    void GameAnalyticsDesignEvent(const std::string& eventName, float value);
    bool AppEventsInitialized() const { return appEventsReady_; }
    void AppEventsInit(std::function<void()> done);
    void AppEventsActivate();
    void TrackAttributionEvent(const std::string& token);
    void LogAnalyticsEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params);

    // Remote configuration.
    void SetDefaultValues(const std::map<std::string, std::string>& defaults);
    void FetchValues(std::function<void()> done);
    std::vector<std::pair<std::string, std::string>> GetValuesDictionary() const;
    std::optional<std::string> GetValueByKey(const std::string& key) const;

    // Local notifications.
    void RegisterNotificationChannel(const std::string& id, const std::string& name, const std::string& description);
    int CreateNotification(const std::string& title, const std::string& text, DateTime fireTime, const std::string& channel);
    void RemoveAllScheduledNotifications();
    std::optional<SdkNotification> GetLastNotificationIntent();
    std::vector<SdkNotification> ScheduledNotifications() const;

    // Store rating prompt.
    void ForceShowRatingPrompt();
    int ratingPromptsShown() const { return ratingPrompts_; }
    bool ratingPromptOpen() const { return ratingPromptOpen_; }
    void CloseRatingPrompt() { ratingPromptOpen_ = false; }

private:
    void LoadSettings();
    // One line of analytics.jsonl and one "analytics" trace event.
    void Append(const nlohmann::ordered_json& record);
    void PayRevenue(const std::string& kind);
    std::string DataPath(const std::string& file) const;
    void SaveNotifications(const std::vector<SdkNotification>& list, const std::vector<std::string>& channels) const;
    std::vector<SdkNotification> LoadNotifications(std::vector<std::string>* channels) const;

    SdkSettings settings_;
    AdMode adMode_ = AdMode::Always;
    bool bannerVisible_ = false;
    bool advertPlaying_ = false;
    bool closeEarly_ = false;
    std::string advertKind_;
    bool appEventsReady_ = false;
    bool dialogOpen_ = false;
    int ratingPrompts_ = 0;
    bool ratingPromptOpen_ = false;
    std::vector<std::pair<std::string, std::string>> remoteValues_;
};

}  // namespace sl

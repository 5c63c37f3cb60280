#include "platform/sdk/BrisvaleManager.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/device/Prefs.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(BrisvaleManager);

namespace {
constexpr const char* kConsentKey = "Brisvale.ConsentAnswered";
Ref<BrisvaleManager> g_instance;

std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

std::string ValueText(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

Routine AfterRealSeconds(double seconds, std::function<void()> action) {
    co_await WaitForSecondsRealtime(seconds);
    action();
}

Routine AfterFrames(int frames, std::function<void()> action) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    action();
}
}  // namespace

BrisvaleManager* BrisvaleManager::Instance() { return g_instance.Get(); }

void BrisvaleManager::Fields(FieldSet&) {}

void BrisvaleManager::Awake() {
    if (!g_instance) g_instance.Reset(this);
    LoadSettings();
    const auto& opts = world().options().settings;
    if (auto it = opts.find("ads"); it != opts.end()) {
        adMode_ = it->second == "never" ? AdMode::Never : it->second == "fail" ? AdMode::Fail : AdMode::Always;
    }
}

void BrisvaleManager::Start() {
    if (!NeedToShowGDPR()) return;
    const auto& opts = world().options().settings;
    auto it = opts.find("consent");
    const std::string consent = it == opts.end() ? (world().options().headless ? "accept" : "ask") : it->second;
    if (consent == "accept") {
        // Answer after the game has had its start step to listen for the answer.
        StartRoutine(AfterFrames(1, [this] { AnswerConsent(true); }));
    } else {
        dialogOpen_ = true;  // the window draws the dialog; "pending" keeps it open
        world().trace().Write("consent_dialog", {{"open", true}});
    }
}

void BrisvaleManager::LoadSettings() {
    const std::string path = world().ContentPath("services.json");
    bool ok = false;
    const std::string text = ReadFile(path, ok);
    if (!ok) {
        Log::Warning("{}: not found; the local services use their built-in settings", path);
        return;
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning("{}: unreadable JSON; the local services use their built-in settings", path);
        return;
    }
    auto str = [&](const char* key, std::string& out) {
        if (doc.contains(key) && doc[key].is_string()) out = doc[key].get<std::string>();
    };
    auto num = [&](const char* key, auto& out) {
        if (doc.contains(key) && doc[key].is_number()) out = doc[key].get<std::decay_t<decltype(out)>>();
    };
    str("adPlatform", settings_.adPlatform);
    str("networkName", settings_.networkName);
    str("bannerUnit", settings_.bannerUnit);
    str("interstitialUnit", settings_.interstitialUnit);
    str("rewardedUnit", settings_.rewardedUnit);
    num("bannerRevenue", settings_.bannerRevenue);
    num("interstitialRevenue", settings_.interstitialRevenue);
    num("rewardedRevenue", settings_.rewardedRevenue);
    num("advertSeconds", settings_.advertSeconds);
    if (settings_.advertSeconds < 0) settings_.advertSeconds = 0;
}

std::string BrisvaleManager::DataPath(const std::string& file) const {
    const std::string& dir = world().options().dataDir;
    return dir.empty() ? std::string() : dir + "/" + file;
}

// --- consent --------------------------------------------------------------------------

bool BrisvaleManager::NeedToShowGDPR() const { return world().prefs().GetInt(kConsentKey, 0) == 0; }

void BrisvaleManager::AnswerConsent(bool accepted) {
    if (!NeedToShowGDPR()) return;
    dialogOpen_ = false;
    world().prefs().SetInt(kConsentKey, accepted ? 1 : 2);
    world().prefs().Save();
    world().trace().Write("consent", {{"accepted", accepted}});
    OnGDPRInitalized.Invoke();
}

// --- adverts --------------------------------------------------------------------------

void BrisvaleManager::ShowBanner() {
    if (bannerVisible_) return;
    bannerVisible_ = true;
    if (adMode_ != AdMode::Never) PayRevenue("banner");
}

void BrisvaleManager::HideBanner() { bannerVisible_ = false; }

bool BrisvaleManager::IsRewardedAdReady() const { return adMode_ != AdMode::Never && !advertPlaying_; }

void BrisvaleManager::PayRevenue(const std::string& kind) {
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

void BrisvaleManager::ShowInterstitial(AdStatusCallback status, const std::string& extra, int code) {
    world().trace().Write("ad_request", {{"kind", "interstitial"}, {"reward", extra}});
    // Callbacks come on a later frame, as from a real SDK.
    if (adMode_ != AdMode::Always || advertPlaying_) {
        StartRoutine(AfterFrames(1, [this, status, extra, code] {
            world().trace().Write("ad_result", {{"kind", "interstitial"}, {"reward", extra}, {"status", "fail"}});
            status("fail", extra, code);
        }));
        return;
    }
    advertPlaying_ = true;
    advertKind_ = "interstitial";
    StartRoutine(AfterFrames(1, [this, status, extra, code] {
        // "success" once it is on screen; it then plays for its length.
        world().trace().Write("ad_result", {{"kind", "interstitial"}, {"reward", extra}, {"status", "success"}});
        PayRevenue("interstitial");
        status("success", extra, code);
        StartRoutine(AfterRealSeconds(settings_.advertSeconds, [this] {
            advertPlaying_ = false;
            advertKind_.clear();
        }));
    }));
}

void BrisvaleManager::ShowRewarded(AdStatusCallback status, const std::string& rewardName, int code) {
    world().trace().Write("ad_request", {{"kind", "rewarded"}, {"reward", rewardName}});
    if (adMode_ == AdMode::Never || advertPlaying_) {
        StartRoutine(AfterFrames(1, [this, status, rewardName, code] {
            world().trace().Write("ad_result", {{"kind", "rewarded"}, {"reward", rewardName}, {"status", "fail"}});
            status("fail", rewardName, code);
        }));
        return;
    }
    advertPlaying_ = true;
    advertKind_ = "rewarded";
    closeEarly_ = false;
    StartRoutine([](BrisvaleManager* self, AdStatusCallback status, std::string rewardName, int code) -> Routine {
        const double end = self->time().realtimeSinceStartup() + self->settings_.advertSeconds;
        co_await NextFrame();
        while (self->time().realtimeSinceStartup() + 1e-6 < end && !self->closeEarly_) co_await NextFrame();
        const bool paid = !self->closeEarly_ && self->adMode_ == AdMode::Always;
        self->advertPlaying_ = false;
        self->advertKind_.clear();
        self->world().trace().Write("ad_result", {{"kind", "rewarded"}, {"reward", rewardName}, {"status", paid ? "success" : "fail"}});
        if (paid) self->PayRevenue("rewarded");
        status(paid ? "success" : "fail", rewardName, code);
    }(this, std::move(status), rewardName, code));
}

void BrisvaleManager::CloseAdvertEarly() {
    if (advertPlaying_ && advertKind_ == "rewarded") closeEarly_ = true;
}

// --- analytics ------------------------------------------------------------------------

void BrisvaleManager::Append(const nlohmann::ordered_json& record) {
    world().trace().Write("analytics", record);
    const std::string path = DataPath("analytics.jsonl");
    if (path.empty()) return;
    if (std::FILE* f = std::fopen(path.c_str(), "a")) {
        const std::string line = record.dump() + "\n";
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    } else {
        Log::Warning("Could not append to {}", path);
    }
}

void BrisvaleManager::NewProgressionEvent(const std::string& typeEvent, const std::string& level, const std::string& subLevel, int score) {
    Append({{"kind", "progression"}, {"type", typeEvent}, {"level", level}, {"subLevel", subLevel}, {"score", score}});
}

void BrisvaleManager::NewDesignEvent(const std::string& eventName, const std::string& value) {
    Append({{"kind", "design"}, {"name", eventName}, {"value", value}});
}

void BrisvaleManager::GameAnalyticsInitialize() { Log::Info("Game analytics initialised"); }

void BrisvaleManager::GameAnalyticsDesignEvent(const std::string& eventName, float value) {
    Append({{"kind", "design"}, {"name", eventName}, {"value", value}});
}

void BrisvaleManager::AppEventsInit(std::function<void()> done) {
    StartRoutine(AfterFrames(1, [this, done = std::move(done)] {
        appEventsReady_ = true;
        if (done) done();
    }));
}

void BrisvaleManager::AppEventsActivate() { Log::Info("App activation reported"); }

void BrisvaleManager::TrackAttributionEvent(const std::string& token) { Append({{"kind", "attribution"}, {"token", token}}); }

void BrisvaleManager::LogAnalyticsEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [k, v] : params) p[k] = v;
    Append({{"kind", "impression"}, {"name", name}, {"params", p}});
}

// --- remote configuration -------------------------------------------------------------

void BrisvaleManager::SetDefaultValues(const std::map<std::string, std::string>& defaults) {
    for (const auto& [k, v] : defaults) {
        bool found = false;
        for (auto& entry : remoteValues_) {
            if (entry.first == k) found = true;
        }
        if (!found) remoteValues_.emplace_back(k, v);
    }
}

void BrisvaleManager::FetchValues(std::function<void()> done) {
    StartRoutine(AfterFrames(1, [this, done = std::move(done)] {
        const std::string path = DataPath("remote_config.json");
        bool ok = false;
        const std::string text = path.empty() ? std::string() : ReadFile(path, ok);
        if (ok) {
            const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
            if (doc.is_discarded() || !doc.is_object()) {
                Log::Warning("{}: unreadable remote configuration; defaults stay", path);
            } else {
                for (auto it = doc.begin(); it != doc.end(); ++it) {
                    bool found = false;
                    for (auto& entry : remoteValues_) {
                        if (entry.first == it.key()) {
                            entry.second = ValueText(it.value());
                            found = true;
                        }
                    }
                    if (!found) remoteValues_.emplace_back(it.key(), ValueText(it.value()));
                }
            }
        }
        if (done) done();
    }));
}

std::vector<std::pair<std::string, std::string>> BrisvaleManager::GetValuesDictionary() const { return remoteValues_; }

std::optional<std::string> BrisvaleManager::GetValueByKey(const std::string& key) const {
    for (const auto& [k, v] : remoteValues_) {
        if (k == key) return v;
    }
    return std::nullopt;
}

// --- notifications --------------------------------------------------------------------

std::vector<SdkNotification> BrisvaleManager::LoadNotifications(std::vector<std::string>* channels) const {
    std::vector<SdkNotification> list;
    const std::string path = DataPath("notifications.json");
    bool ok = false;
    const std::string text = path.empty() ? std::string() : ReadFile(path, ok);
    if (!ok) return list;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning("{}: unreadable; starting with no scheduled notifications", path);
        return list;
    }
    if (channels && doc.contains("channels") && doc["channels"].is_array()) {
        for (const auto& c : doc["channels"]) {
            if (c.is_string()) channels->push_back(c.get<std::string>());
        }
    }
    if (doc.contains("scheduled") && doc["scheduled"].is_array()) {
        for (const auto& n : doc["scheduled"]) {
            if (!n.is_object()) continue;
            SdkNotification s;
            s.id = n.value("id", 0);
            s.channel = n.value("channel", "");
            s.title = n.value("title", "");
            s.text = n.value("text", "");
            if (auto t = DateTime::Parse(n.value("fireTime", ""))) s.fireTime = *t;
            list.push_back(s);
        }
    }
    return list;
}

void BrisvaleManager::SaveNotifications(const std::vector<SdkNotification>& list, const std::vector<std::string>& channels) const {
    const std::string path = DataPath("notifications.json");
    if (path.empty()) return;
    nlohmann::ordered_json doc;
    doc["channels"] = channels;
    doc["scheduled"] = nlohmann::ordered_json::array();
    for (const auto& n : list) {
        doc["scheduled"].push_back({{"id", n.id}, {"channel", n.channel}, {"title", n.title}, {"text", n.text}, {"fireTime", n.fireTime.Format()}});
    }
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << doc.dump(1, '\t');
        if (!out) {
            Log::Warning("Could not write {}", tmp);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) Log::Warning("Could not replace {}: {}", path, ec.message());
}

void BrisvaleManager::RegisterNotificationChannel(const std::string& id, const std::string& name, const std::string& description) {
    std::vector<std::string> channels;
    auto list = LoadNotifications(&channels);
    for (const auto& c : channels) {
        if (c == id) return;
    }
    channels.push_back(id);
    Log::Info("Notification channel {} registered: {} ({})", id, name, description);
    SaveNotifications(list, channels);
}

int BrisvaleManager::CreateNotification(const std::string& title, const std::string& text, DateTime fireTime, const std::string& channel) {
    std::vector<std::string> channels;
    auto list = LoadNotifications(&channels);
    int id = 1;
    for (const auto& n : list) id = std::max(id, n.id + 1);
    list.push_back({id, channel, title, text, fireTime});
    SaveNotifications(list, channels);
    world().trace().Write("notification_scheduled", {{"title", title}, {"fireTime", fireTime.Format()}});
    return id;
}

void BrisvaleManager::RemoveAllScheduledNotifications() {
    std::vector<std::string> channels;
    LoadNotifications(&channels);
    SaveNotifications({}, channels);
}

std::vector<SdkNotification> BrisvaleManager::ScheduledNotifications() const { return LoadNotifications(nullptr); }

std::optional<SdkNotification> BrisvaleManager::GetLastNotificationIntent() {
    // A desktop app is never opened from a notification unless a tool leaves opened_notification.json.
    const std::string path = DataPath("opened_notification.json");
    bool ok = false;
    const std::string text = path.empty() ? std::string() : ReadFile(path, ok);
    if (!ok) return std::nullopt;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    const nlohmann::json n = nlohmann::json::parse(text, nullptr, false);
    if (n.is_discarded() || !n.is_object()) return std::nullopt;
    SdkNotification s;
    s.id = n.value("id", 0);
    s.channel = n.value("channel", "");
    s.title = n.value("title", "");
    s.text = n.value("text", "");
    return s;
}

// --- rating prompt --------------------------------------------------------------------

void BrisvaleManager::ForceShowRatingPrompt() {
    ++ratingPrompts_;
    ratingPromptOpen_ = true;
    Log::Info("Store rating prompt shown");
    world().trace().Write("rating_prompt", nlohmann::ordered_json::object());
}

}  // namespace sl

/*
 * Declares the event recorder, which reaches the trace, the data path and its routines through one
 * host component. Recording calls build their record and end in the private Append; the separate
 * app-events start only raises a flag that callers can poll.
 */
#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

namespace sl {

class Component;

// Progression, design, attribution and impression events: one JSON line each in analytics.jsonl
// and one "analytics" trace event.
class AnalyticsService {
public:
    explicit AnalyticsService(Component& host) : host_(host) {}

    void NewProgressionEvent(const std::string& typeEvent, const std::string& level, const std::string& subLevel,
                             int score);
    void NewDesignEvent(const std::string& eventName, const std::string& value);
    void GameAnalyticsInitialize();
    void GameAnalyticsDesignEvent(const std::string& eventName, float value);
    bool AppEventsInitialized() const { return appEventsReady_; }
    void AppEventsInit(std::function<void()> done);
    void AppEventsActivate();
    void TrackAttributionEvent(const std::string& token);
    void LogAnalyticsEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params);

private:
    void Append(const nlohmann::ordered_json& record);

    // Not owned; it must outlive this service.
    Component& host_;
    // Once true, it is not reset.
    bool appEventsReady_ = false;
};

}  // namespace sl

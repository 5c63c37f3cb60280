/*
 * Turns each kind of event into a JSON record with a kind field and hands it to Append, which
 * writes the trace first and the data file second. A file problem is logged and does not reach the
 * caller. The plain initialise and activate calls only log, and AppEventsInit finishes later in a
 * host routine.
 */
#include "platform/sdk/AnalyticsService.h"

#include <nlohmann/json.hpp>

#include "platform/device/Files.h"
#include "platform/device/Log.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/sdk/SdkSupport.h"

namespace sl {

void AnalyticsService::Append(const nlohmann::ordered_json& record) {
    host_.world().trace().Write("analytics", record);
    const std::string path = sdk::DataPath(host_.world(), "analytics.jsonl");
    // Without a data path the record stays in the trace only.
    if (path.empty()) return;
    if (std::string problem = AppendToDataFile(path, record.dump() + "\n"); !problem.empty()) {
        Log::Warning("{}: {}", path, problem);
    }
}

void AnalyticsService::NewProgressionEvent(const std::string& typeEvent, const std::string& level,
                                           const std::string& subLevel, int score) {
    Append({{"kind", "progression"}, {"type", typeEvent}, {"level", level}, {"subLevel", subLevel}, {"score", score}});
}

void AnalyticsService::NewDesignEvent(const std::string& eventName, const std::string& value) {
    Append({{"kind", "design"}, {"name", eventName}, {"value", value}});
}

void AnalyticsService::GameAnalyticsInitialize() { Log::Info("Game analytics initialised"); }

void AnalyticsService::GameAnalyticsDesignEvent(const std::string& eventName, float value) {
    Append({{"kind", "design"}, {"name", eventName}, {"value", value}});
}

void AnalyticsService::AppEventsInit(std::function<void()> done) {
    host_.StartRoutine(sdk::AfterFrames(1, [this, done = std::move(done)] {
        // Set before done runs, so the callback already sees AppEventsInitialized() as true.
        appEventsReady_ = true;
        if (done) done();
    }));
}

void AnalyticsService::AppEventsActivate() { Log::Info("App activation reported"); }

void AnalyticsService::TrackAttributionEvent(const std::string& token) {
    Append({{"kind", "attribution"}, {"token", token}});
}

void AnalyticsService::LogAnalyticsEvent(const std::string& name,
                                         const std::vector<std::pair<std::string, std::string>>& params) {
    // Starts as an object so that empty params are written as {} and not null. A repeated name
    // keeps its first position but takes the last value: a=1, b=2, a=3 gives a=3, b=2.
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [k, v] : params) p[k] = v;
    Append({{"kind", "impression"}, {"name", name}, {"params", p}});
}

}  // namespace sl

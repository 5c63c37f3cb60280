/*
 * Holds channels and scheduled notifications in memory and mirrors them to a JSON record. The
 * public calls that use these lists begin with EnsureLoaded, which fills them from the record on
 * first use; the ones that change a list then rewrite the whole record through Save. A damaged
 * record is moved aside first, and if that fails keepOff_ blocks Save, so later changes live only
 * in memory. GetLastIntent stands apart: it consumes a separate file and leaves both lists alone.
 */
#include "platform/sdk/NotificationService.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/device/Files.h"
#include "platform/device/Log.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/sdk/SdkSupport.h"

namespace sl {

namespace {
constexpr const char* kRecordFile = "notifications.json";

// A text member: missing gives the default, any other type is a fault.
bool ReadText(const nlohmann::json& n, const char* key, std::string& out) {
    if (!n.contains(key)) return true;
    if (!n[key].is_string()) return false;
    out = n[key].get<std::string>();
    return true;
}

// Fills out member by member, so absent members keep their defaults, while a wrong type or range
// rejects the entry. After false, out may be half filled and must be dropped.
bool ReadNotification(const nlohmann::json& n, SdkNotification& out) {
    if (!n.is_object()) return false;
    if (n.contains("id")) {
        if (!n["id"].is_number_integer()) return false;
        const auto id = n["id"].get<long long>();
        // Checked on the wide value before narrowing to int; the upper bound also leaves Create
        // room to add 1 to a loaded id.
        if (id < 0 || id > 1'000'000'000) return false;
        out.id = static_cast<int>(id);
    }
    if (!ReadText(n, "channel", out.channel) || !ReadText(n, "title", out.title) || !ReadText(n, "text", out.text))
        return false;
    std::string fire;
    if (!ReadText(n, "fireTime", fire)) return false;
    // A missing or empty time keeps the default DateTime; text that does not parse is a fault.
    if (!fire.empty()) {
        auto t = DateTime::Parse(fire);
        if (!t) return false;
        out.fireTime = *t;
    }
    return true;
}

// The whole record or nothing: false when any part of it is not what this service writes.
bool ReadRecord(const std::string& text, std::vector<std::string>& channels, std::vector<SdkNotification>& scheduled) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // tests.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    if (doc.contains("channels")) {
        if (!doc["channels"].is_array()) return false;
        for (const auto& c : doc["channels"]) {
            if (!c.is_string()) return false;
            channels.push_back(c.get<std::string>());
        }
    }
    if (doc.contains("scheduled")) {
        if (!doc["scheduled"].is_array()) return false;
        for (const auto& n : doc["scheduled"]) {
            SdkNotification s;
            if (!ReadNotification(n, s)) return false;
            scheduled.push_back(s);
        }
    }
    return true;
}
}  // namespace

void NotificationService::EnsureLoaded() {
    if (loaded_) return;
    // Set before the early returns, so a missing folder, a missing file or a failed read is not
    // tried again on the next call.
    loaded_ = true;
    const std::string path = sdk::DataPath(host_.world(), kRecordFile);
    if (path.empty()) return;
    std::string text;
    bool missing = false;
    std::string problem = ReadRegularFile(path, text, &missing);
    if (missing) return;  // the first run
    if (problem.empty() && ReadRecord(text, channels_, scheduled_)) return;
    if (problem.empty()) problem = "cannot be read";
    // ReadRecord appends as it goes: if the third notification is faulty, the first two are
    // already in the list and have to be dropped.
    channels_.clear();
    scheduled_.clear();
    std::string asideProblem;
    const std::string kept = MoveAside(path, asideProblem);
    if (kept.empty()) {
        // Not replaced: the damaged record stays where it is until it can be kept.
        Log::Warning("{}: {}, and it {}; starting with no scheduled notifications", path, problem, asideProblem);
        keepOff_ = true;
        return;
    }
    Log::Warning("{}: {}; kept as {}, starting with no scheduled notifications", path, problem,
                 std::filesystem::path(kept).filename().string());
    // The old file has been moved away, so this writes an empty record in its place.
    Save();
}

void NotificationService::Save() const {
    const std::string path = sdk::DataPath(host_.world(), kRecordFile);
    // Without a data folder the lists still work, but last only as long as this object.
    if (path.empty() || keepOff_) return;
    nlohmann::ordered_json doc;
    doc["channels"] = channels_;
    doc["scheduled"] = nlohmann::ordered_json::array();
    for (const auto& n : scheduled_) {
        doc["scheduled"].push_back({{"id", n.id},
                                    {"channel", n.channel},
                                    {"title", n.title},
                                    {"text", n.text},
                                    {"fireTime", n.fireTime.Format()}});
    }
    sdk::ReplaceFile(path, doc.dump(1, '\t'));
}

void NotificationService::RegisterChannel(const std::string& id, const std::string& name,
                                          const std::string& description) {
    EnsureLoaded();
    // The id alone decides: registering it again changes nothing, even with a new name or
    // description, which are logged but not stored.
    if (std::find(channels_.begin(), channels_.end(), id) != channels_.end()) return;
    channels_.push_back(id);
    Log::Info("Notification channel {} registered: {} ({})", id, name, description);
    Save();
}

int NotificationService::Create(const std::string& title, const std::string& text, DateTime fireTime,
                                const std::string& channel) {
    EnsureLoaded();
    int id = 1;
    // One above the highest id in the list, so gaps are not reused: ids 3 and 7 give 8, and an
    // empty list gives 1.
    for (const auto& n : scheduled_) id = std::max(id, n.id + 1);
    scheduled_.push_back({id, channel, title, text, fireTime});
    Save();
    host_.world().trace().Write("notification_scheduled", {{"title", title}, {"fireTime", fireTime.Format()}});
    return id;
}

void NotificationService::RemoveAllScheduled() {
    // Needed even though the list is about to be emptied: Save writes both lists, so channels not
    // loaded yet would vanish from the file.
    EnsureLoaded();
    scheduled_.clear();
    Save();
}

std::vector<SdkNotification> NotificationService::Scheduled() {
    EnsureLoaded();
    return scheduled_;
}

const std::vector<std::string>& NotificationService::Channels() {
    EnsureLoaded();
    return channels_;
}

std::optional<SdkNotification> NotificationService::GetLastIntent() {
    const std::string path = sdk::DataPath(host_.world(), "opened_notification.json");
    bool ok = false;
    // With no data folder ok stays false, so the call ends the same way as when the file is
    // absent.
    const std::string text = path.empty() ? std::string() : sdk::ReadFile(path, ok);
    if (!ok) return std::nullopt;
    std::error_code ec;
    // Removed before it is parsed, so a malformed file is consumed too; the error code form keeps
    // a failed removal from throwing.
    std::filesystem::remove(path, ec);
    SdkNotification s;
    // Malformed JSON parses to a discarded value, which is not an object, so ReadNotification
    // turns it down.
    if (!ReadNotification(nlohmann::json::parse(text, nullptr, false), s)) {
        Log::Warning("{}: cannot be read; the app counts as not opened from a notification", path);
        return std::nullopt;
    }
    return s;
}

}  // namespace sl

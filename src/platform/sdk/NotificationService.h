#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Clock.h"

namespace sl {

class Component;

struct SdkNotification {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    DateTime fireTime;
};

// Local notifications, kept in notifications.json in the data folder: the registered channels
// and the scheduled notifications. The record is read once, on first use, and written after
// every change. A record that cannot be read is kept aside as notifications.json.corrupt and a
// fresh one is written, so one bad file cannot stop the reminders for good.
class NotificationService {
public:
    explicit NotificationService(Component& host) : host_(host) {}

    void RegisterChannel(const std::string& id, const std::string& name, const std::string& description);
    int Create(const std::string& title, const std::string& text, DateTime fireTime, const std::string& channel);
    void RemoveAllScheduled();
    std::vector<SdkNotification> Scheduled();
    const std::vector<std::string>& Channels();
    // The notification the app was opened with: a desktop app never is, unless a tool leaves
    // opened_notification.json in the data folder (read once and removed).
    std::optional<SdkNotification> GetLastIntent();

private:
    void EnsureLoaded();
    void Save() const;

    Component& host_;
    bool loaded_ = false;
    bool keepOff_ = false;  // a damaged record that could not be kept aside is not overwritten
    std::vector<std::string> channels_;
    std::vector<SdkNotification> scheduled_;
};

}  // namespace sl

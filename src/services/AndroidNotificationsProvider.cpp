/*
 * Carries scheduling, clearing and open-tracking of notifications over to the SDK manager. Each
 * call fetches the manager anew and does nothing when it is absent, so no state is held here
 * between calls.
 */
#include "services/AndroidNotificationsProvider.h"

#include "platform/device/Log.h"
#include "platform/sdk/BrisvaleManager.h"

namespace Ondrel::Notifications {

void AndroidNotificationsProvider::Init() {
    if (auto* sdk = sl::BrisvaleManager::Instance()) {
        sdk->RegisterNotificationChannel(SCHEDULE_CHANNEL_ID, "Default Channel", "Generic notifications");
    }
}

void AndroidNotificationsProvider::ScheduleNotification(const std::string& title, const std::string& text,
                                                        sl::DateTime fireTime) {
    if (auto* sdk = sl::BrisvaleManager::Instance()) {
        // The facade's own channel, which it registers itself.
        sdk->RegisterNotificationChannel("channel_id", "Default Channel", "Generic notifications");
        // Must follow the registration above: from Android 8 on, a notification whose channel does
        // not exist is not shown.
        sdk->CreateNotification(title, text, fireTime, "channel_id");
    }
}

void AndroidNotificationsProvider::CancelAllScheduledNotifications() {
    if (auto* sdk = sl::BrisvaleManager::Instance()) sdk->RemoveAllScheduledNotifications();
}

void AndroidNotificationsProvider::GetNotification() {
    auto* sdk = sl::BrisvaleManager::Instance();
    if (!sdk) return;
    // An empty result means there is no notification to report, so neither the log line nor the
    // design event is produced.
    if (auto n = sdk->GetLastNotificationIntent()) {
        sl::Log::Info("Opened from notification {} on {}: {} / {}", n->id, n->channel, n->title, n->text);
        sdk->NewDesignEvent("NotificationOpenAppWith", std::to_string(n->id));
    }
}

}  // namespace Ondrel::Notifications

/*
 * Device implementation of the notification interface; it holds no state, so its methods depend
 * only on the SDK instance found at the time of each call.
 */
#pragma once
#include "services/INotificationsProvider.h"

namespace Ondrel::Notifications {

// Device notifications through the publisher SDK's notification facade.
class AndroidNotificationsProvider : public INotificationsProvider {
public:
    static constexpr const char* SCHEDULE_CHANNEL_ID = "schedule_channel_id";
    void Init() override;
    void ScheduleNotification(const std::string& title, const std::string& text, sl::DateTime fireTime) override;
    void CancelAllScheduledNotifications() override;
    void GetNotification() override;
};

}  // namespace Ondrel::Notifications

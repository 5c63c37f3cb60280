/*
 * Interface that keeps the reminder logic apart from the platform's way of posting notifications.
 */
#pragma once
#include <string>

#include "platform/device/Clock.h"

namespace Ondrel::Notifications {

class INotificationsProvider {
public:
    // Lets an owner delete the provider through this base type.
    virtual ~INotificationsProvider() = default;
    virtual void Init() = 0;
    virtual void ScheduleNotification(const std::string& title, const std::string& text, sl::DateTime fireTime) = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    virtual void GetNotification() = 0;
};

}  // namespace Ondrel::Notifications

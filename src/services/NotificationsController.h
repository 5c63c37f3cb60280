#pragma once
#include <memory>
#include <string>

#include "platform/object/Component.h"
#include "services/INotificationsProvider.h"

namespace Ondrel::Notifications {

// Schedules the daily free-coins reminder at every start, after clearing pending ones.
class NotificationsController : public sl::Component {
public:
    int notificationDelayInHours = 24;
    std::string nofiticationTitle = "FREE MONEY OMG!";
    std::string notificationText = "GET IT";
    std::unique_ptr<INotificationsProvider> notificationsProvider;

    void Start() override;
    void Fields(sl::FieldSet& f) override;
};

}  // namespace Ondrel::Notifications

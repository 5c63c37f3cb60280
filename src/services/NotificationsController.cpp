/*
 * Rebuilds the coin reminder at each start through a provider it owns: report a notification that
 * opened the app, clear what is pending, then schedule one new reminder.
 */
#include "services/NotificationsController.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "services/AndroidNotificationsProvider.h"

namespace Ondrel::Notifications {

void NotificationsController::Fields(sl::FieldSet& f) {
    f.Field("notificationDelayInHours", notificationDelayInHours);
    f.Field("nofiticationTitle", nofiticationTitle);
    f.Field("notificationText", notificationText);
}

void NotificationsController::Start() {
    notificationsProvider = std::make_unique<AndroidNotificationsProvider>();
    notificationsProvider->Init();
    notificationsProvider->GetNotification();
    // Clearing comes before scheduling; the other way round it would remove the new reminder, and
    // without it reminders would pile up.
    notificationsProvider->CancelAllScheduledNotifications();
    // Counts from 10:00 of the current day, not from now: with the default 24, a start at 18:30 on
    // Monday gives Tuesday 10:00.
    const sl::DateTime fireTime = world().clock().Now().Date().AddHours(10).AddHours(notificationDelayInHours);
    sl::Log::Info("Coin reminder scheduled for {}", fireTime.Format());
    notificationsProvider->ScheduleNotification(nofiticationTitle, notificationText, fireTime);
}

}  // namespace Ondrel::Notifications

using Ondrel::Notifications::NotificationsController;
SL_REGISTER_COMPONENT(NotificationsController);

/*
 * Forwards reminders to the host's notification service; cancelling one takes the same tag it was
 * scheduled under.
 */
#include "game/frame/LocalNotificationModule.h"

#include "host/Services.h"

#include <algorithm>

void LocalNotificationModule::setLocalNotification(int seconds, const std::string& text, const std::string&,
                                                   const std::string&, int tag)
{
    // A delay of 0 or -5 becomes 1; 90 stays 90.
    host::Services::notifications().schedule(text, std::max(seconds, MIN_DELAY_SEC), tag);
}

void LocalNotificationModule::cancelLocalNotification(const std::string&, const std::string&, int tag)
{
    host::Services::notifications().cancel(tag);
}

void LocalNotificationModule::cancelLocalNotificationAll() {}

// Schedules and cancels local notifications on the host by their int tag.
// The identifier and group key travel with the call but the host knows a
// notification only by its tag. A delay below one second is raised to one
// second, so that a reminder can never be due at once or in the past.
#pragma once

#include <string>

class LocalNotificationModule {
public:
    static constexpr int MIN_DELAY_SEC = 1;

    LocalNotificationModule() = delete;

    static void setLocalNotification(int seconds, const std::string& text, const std::string& id,
                                     const std::string& key, int tag);
    static void cancelLocalNotification(const std::string& id, const std::string& key, int tag);
    // The host has no such call; the game cancels by tag.
    static void cancelLocalNotificationAll();
};

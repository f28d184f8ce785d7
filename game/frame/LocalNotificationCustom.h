// The game's two reminders: the special food is full again, and the free
// gacha is back. Texts come from the text table, delays from the refill and
// gacha intervals. Callers check the player's notification switch first.
#pragma once

#include <string>

class LocalNotificationCustom {
public:
    LocalNotificationCustom() = delete;

    // Replaces the special-food reminder: due when the last missing unit is
    // back, secondsToNext from now for the next unit plus one full interval
    // for every further one; none when the stock is already full.
    static void setSpFoodRecover(int secondsToNext);
    static void setLocalNotificationGacha();
    static void setLocalNotificationChara(int seconds, const std::string& text);
    static void cancelExpLarge();
    static void canceGacha();
    static void cancelAll();
};

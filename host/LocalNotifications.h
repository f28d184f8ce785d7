// Reminders the game leaves for later (the special food is full again, the
// free gacha is back). One notification per tag: scheduling a tag again
// replaces the earlier one.
#pragma once

#include "host/Notification.h"

#include <string>
#include <vector>

namespace host {

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    virtual void schedule(const std::string& text, int seconds, int tag) = 0;
    virtual void cancel(int tag) = 0;

    // The notifications due at or before `now` (epoch seconds), earliest
    // first; they are taken out. The app shows them while the game runs.
    virtual std::vector<Notification> popDue(int64_t now) = 0;
    virtual std::vector<Notification> pending() const = 0;
};

} // namespace host

// Local notifications on the desktop: kept in notifications.plist in the
// writable directory, so that reminders survive a restart, and shown by the
// app in the game once they are due.
#pragma once

#include "host/LocalNotifications.h"
#include "host/NotificationStore.h"

#include <memory>
#include <string>

namespace host {

class DesktopNotifications : public LocalNotifications {
public:
    // An empty path means notifications.plist in the writable directory,
    // looked up on first use (the directory may be set after start-up).
    explicit DesktopNotifications(std::string path = {});

    void schedule(const std::string& text, int seconds, int tag) override;
    void cancel(int tag) override;
    std::vector<Notification> popDue(int64_t now) override;
    std::vector<Notification> pending() const override;

private:
    NotificationStore& store() const;

    mutable std::string path_;
    mutable std::unique_ptr<NotificationStore> store_;
};

} // namespace host

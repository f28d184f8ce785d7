// Local notifications for tests and scripted runs: recorded, and kept in
// memory against the (virtual) clock so that popDue works as on the desktop.
#pragma once

#include "host/LocalNotifications.h"
#include "host/NotificationStore.h"
#include "host/scripted/ScriptedService.h"

namespace host {

class ScriptedNotifications : public LocalNotifications, public ScriptedService {
public:
    ScriptedNotifications();

    void schedule(const std::string& text, int seconds, int tag) override;
    void cancel(int tag) override;
    std::vector<Notification> popDue(int64_t now) override;
    std::vector<Notification> pending() const override;

private:
    NotificationStore store_;
};

} // namespace host

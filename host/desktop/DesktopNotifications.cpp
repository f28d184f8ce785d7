/*
 * Passes each request to a NotificationStore that is created by whichever call comes first, const
 * ones included.
 */
#include "host/desktop/DesktopNotifications.h"

#include "engine/base/Clock.h"
#include "engine/io/FileUtils.h"

namespace host {

DesktopNotifications::DesktopNotifications(std::string path) : path_(std::move(path)) {}

NotificationStore& DesktopNotifications::store() const
{
    if (!store_) {
        // Resolved once and then kept, so a writable directory changed later does not move the
        // file.
        if (path_.empty()) path_ = engine::FileUtils::getInstance().getWritablePath() + "notifications.plist";
        store_ = std::make_unique<NotificationStore>(path_);
    }
    return *store_;
}

void DesktopNotifications::schedule(const std::string& text, int seconds, int tag)
{
    // The delay becomes an absolute wall-clock time, which still means the same after a restart:
    // 60 seconds asked for at 1000 is stored as 1060.
    store().schedule(tag, engine::Clock::instance().wallSecondsInt() + seconds, text);
}

void DesktopNotifications::cancel(int tag)
{
    store().cancel(tag);
}

std::vector<Notification> DesktopNotifications::popDue(int64_t now)
{
    return store().popDue(now);
}

std::vector<Notification> DesktopNotifications::pending() const
{
    return store().pending();
}

} // namespace host

// The list of pending notifications, kept in memory and, when a path is
// given, in a property list on disk (an array "notifications" of dicts with
// "tag", "due" and "text"), written atomically after every change.
#pragma once

#include "host/Notification.h"

#include <string>
#include <vector>

namespace host {

class NotificationStore {
public:
    // An empty path keeps the list in memory only.
    explicit NotificationStore(std::string path = {});

    void schedule(int tag, int64_t due, std::string text);
    void cancel(int tag);
    std::vector<Notification> popDue(int64_t now);
    // Earliest first.
    std::vector<Notification> pending() const;

    // Reads the file again (the previous good copy when the file is damaged).
    void load();
    bool save() const;

private:
    std::string path_;
    std::vector<Notification> items_;
};

} // namespace host

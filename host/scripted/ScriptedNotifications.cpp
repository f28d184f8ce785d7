/*
 * Logs each schedule and cancel and, unless the mode skips them, applies them to the in-memory
 * store, which popDue and pending read without logging.
 */
#include "host/scripted/ScriptedNotifications.h"

#include "engine/base/Clock.h"

namespace host {

ScriptedNotifications::ScriptedNotifications() : ScriptedService("notifications") {}

void ScriptedNotifications::schedule(const std::string& text, int seconds, int tag)
{
    if (!record("schedule", {text, std::to_string(seconds), std::to_string(tag)})) return;
    // The delay becomes an absolute time: 60 seconds at clock 1000 fall due at 1060.
    store_.schedule(tag, engine::Clock::instance().wallSecondsInt() + seconds, text);
}

void ScriptedNotifications::cancel(int tag)
{
    if (record("cancel", {std::to_string(tag)})) store_.cancel(tag);
}

std::vector<Notification> ScriptedNotifications::popDue(int64_t now)
{
    return store_.popDue(now);
}

std::vector<Notification> ScriptedNotifications::pending() const
{
    return store_.pending();
}

} // namespace host

/*
 * Filters log lines by level, passes them to the sink or stderr, and remembers the names of
 * missing assets. All calls share one state object guarded by one mutex, which is never held while
 * a line is being output.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    Log::Sink sink;
    LogLevel minLevel = LogLevel::Info;
    // The set rejects repeated names and the vector keeps the order of first reports; both must
    // change together under the mutex.
    std::set<std::string> missing;
    std::vector<std::string> missingOrder;
};

LogState& state()
{
    // Built on first use, so logging also works during static initialisation of other files.
    static LogState s;
    return s;
}

const char* levelName(LogLevel l)
{
    switch (l) {
    case LogLevel::Debug: return "D";
    case LogLevel::Info: return "I";
    case LogLevel::Warn: return "W";
    case LogLevel::Error: return "E";
    }
    return "?";
}

} // namespace

void Log::write(LogLevel level, const std::string& tag, const std::string& msg)
{
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (level < state().minLevel) return;
        // Copied so that it can run unlocked: a sink that logs would otherwise lock the same
        // non-recursive mutex twice.
        sink = state().sink;
    }
    if (sink) {
        sink(level, tag, msg);
        return;
    }
    std::fprintf(stderr, "[%s/%s] %s\n", levelName(level), tag.c_str(), msg.c_str());
}

void Log::setMinLevel(LogLevel level)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().minLevel = level;
}

void Log::setSink(Sink sink)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sink = std::move(sink);
}

void Log::missingAsset(const std::string& name)
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!state().missing.insert(name).second) return;
        state().missingOrder.push_back(name);
    }
    // Must stay outside the block above, because write() takes the same mutex.
    write(LogLevel::Warn, "asset", "missing asset: " + name);
}

std::vector<std::string> Log::missingAssets()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().missingOrder;
}

void Log::clearMissingAssets()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().missing.clear();
    state().missingOrder.clear();
}

} // namespace engine

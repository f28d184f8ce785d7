// Work handed to the main thread: host answers, loader completions and audio
// finish reports are posted here and run at the start of the next frame,
// never inside the call that posted them. Safe to post from any thread.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainQueue {
public:
    static MainQueue& instance();

    void post(std::function<void()> fn);
    // Runs what was queued before the call; work posted while draining waits
    // for the next drain. Returns how many items ran.
    size_t drain();
    size_t pending() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> items_;
};

} // namespace engine

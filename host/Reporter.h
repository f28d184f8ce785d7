// Delivers a service's reports to the game's listener on the main thread.
// Every report is queued on engine::MainQueue, so it never runs inside the
// call that caused it. The listener is read when the report is delivered, not
// when it is queued, and reports of a service that has been replaced in the
// meantime are dropped instead of reaching freed memory.
#pragma once

#include "engine/base/MainQueue.h"

#include <functional>
#include <memory>

namespace host {

template <class Listener> class Reporter {
public:
    void set(Listener listener) { *slot_ = std::move(listener); }

    // Queues `call` for the next drain, `times` times (0 queues nothing).
    void post(std::function<void(const Listener&)> call, int times = 1)
    {
        std::weak_ptr<Listener> weak = slot_;
        for (int i = 0; i < times; ++i) {
            engine::MainQueue::instance().post([weak, call] {
                auto slot = weak.lock();
                if (!slot) return;
                // A copy, so that a listener may replace itself while it runs.
                Listener current = *slot;
                call(current);
            });
        }
    }

private:
    std::shared_ptr<Listener> slot_ = std::make_shared<Listener>();
};

} // namespace host

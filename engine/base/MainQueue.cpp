/*
 * A mutex-guarded list of callbacks that drain() takes out whole and runs on its caller's thread.
 */
#include "engine/base/MainQueue.h"

namespace engine {

MainQueue& MainQueue::instance()
{
    static MainQueue q;
    return q;
}

void MainQueue::post(std::function<void()> fn)
{
    if (!fn) return;
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(std::move(fn));
}

size_t MainQueue::drain()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taking the batch under the lock but running it afterwards lets a callback call post()
        // without deadlocking on mutex_.
        batch.swap(items_);
    }
    for (auto& fn : batch)
        fn();
    return batch.size();
}

size_t MainQueue::pending() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.size();
}

void MainQueue::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    items_.clear();
}

} // namespace engine

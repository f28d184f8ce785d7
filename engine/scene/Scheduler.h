// Timers keyed per node, and per-frame update() calls. Owned by the director,
// run once a frame before the actions.
//
// - interval 0 fires every frame with the frame time; a longer interval fires
//   once for every interval that has passed, catching up at most
//   kMaxCatchUp times in one frame (the rest of a very long frame is dropped;
//   desktop frames are clamped to 0.1 s anyway).
// - delay > 0 makes the first call come after `delay` instead of after one
//   interval; `repeat` counts the calls after the first (REPEAT_FOREVER).
// - scheduling a key the node already has replaces that timer, elapsed time
//   included.
// - a timer made or replaced during a frame first counts time next frame;
//   unscheduling (itself or any other timer) inside a callback is safe.
// - the timers of a node that is not running wait (paused) until it enters.
// Only raw node pointers are kept; the node is retained while its callbacks run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffe;
    static constexpr int kMaxCatchUp = 10;

    void schedule(Callback cb, Node* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    // Timers and update of the target.
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();
    // Drops the target at once (the node is being destroyed).
    void forgetTarget(Node* target);

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Timer {
        Callback cb;
        std::string key;
        double interval = 0;
        double delay = 0;
        unsigned repeat = REPEAT_FOREVER;
        unsigned fired = 0;
        double elapsed = 0;
        bool useDelay = false;
        bool cancelled = false;
    };
    struct Entry {
        Node* target = nullptr;
        std::vector<std::shared_ptr<Timer>> timers;
        bool update = false;
        bool paused = false;
        bool dead = false;
    };
    Entry* find(const Node* target) const;
    Entry* findOrAdd(Node* target, bool paused);
    // Cancels the entry's timers and its update; the entry goes at the next sweep.
    void stopAll(Entry& e);
    // Runs the timer for dt; false once it has used up its calls.
    bool tick(Timer& t, float dt);
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> index_;
    int updating_ = 0;
    bool dirty_ = false;
};

} // namespace engine

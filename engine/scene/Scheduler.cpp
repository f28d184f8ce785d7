/*
 * Drives per-frame updates and keyed timers for nodes, with all updates of a frame before its
 * timers. Each target has one entry, owned by entries_ and found through index_. Callbacks may
 * unschedule, pause or destroy targets in mid-frame, so removal only cancels timers, empties their
 * slots or marks the entry dead. sweep() erases the leftovers once no update is in progress.
 */
#include "engine/scene/Scheduler.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times are sums of float steps; a timer due "now" may be a hair short.
constexpr double kEpsilon = 1e-5;
} // namespace

Scheduler::Entry* Scheduler::find(const Node* target) const
{
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

// The paused argument counts only for a new entry; a known target keeps the state that
// pauseTarget() or resumeTarget() gave it.
Scheduler::Entry* Scheduler::findOrAdd(Node* target, bool paused)
{
    if (Entry* e = find(target)) return e;
    entries_.push_back(std::make_unique<Entry>());
    Entry* e = entries_.back().get();
    e->target = target;
    e->paused = paused;
    index_[target] = e;
    return e;
}

void Scheduler::schedule(Callback cb, Node* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key)
{
    if (!target || !cb) return;
    Entry* e = findOrAdd(target, paused);
    auto timer = std::make_shared<Timer>();
    timer->cb = std::move(cb);
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->useDelay = delay > 0;
    timer->repeat = repeat;
    for (auto& slot : e->timers) {
        if (slot && !slot->cancelled && slot->key == key) {
            // An update in progress may hold the old timer in its copy of the list, and the flag
            // stops it from firing there. The new timer takes over the slot and so the place in
            // the order.
            slot->cancelled = true;
            slot = timer;
            return;
        }
    }
    e->timers.push_back(timer);
}

void Scheduler::unschedule(const std::string& key, Node* target)
{
    Entry* e = find(target);
    if (!e) return;
    for (auto& slot : e->timers) {
        if (slot && slot->key == key) {
            slot->cancelled = true;
            slot = nullptr;
            dirty_ = true;
        }
    }
    sweep();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const
{
    Entry* e = find(target);
    if (!e) return false;
    return std::any_of(e->timers.begin(), e->timers.end(),
                       [&](const std::shared_ptr<Timer>& t) { return t && !t->cancelled && t->key == key; });
}

void Scheduler::scheduleUpdate(Node* target, bool paused)
{
    if (target) findOrAdd(target, paused)->update = true;
}

void Scheduler::unscheduleUpdate(Node* target)
{
    if (Entry* e = find(target)) {
        e->update = false;
        dirty_ = true;
        sweep();
    }
}

void Scheduler::stopAll(Entry& e)
{
    for (auto& slot : e.timers) {
        if (slot) slot->cancelled = true;
        slot = nullptr;
    }
    e.update = false;
    dirty_ = true;
}

void Scheduler::unscheduleAllForTarget(Node* target)
{
    Entry* e = find(target);
    if (!e) return;
    stopAll(*e);
    sweep();
}

void Scheduler::unscheduleAll()
{
    for (auto& e : entries_)
        stopAll(*e);
    sweep();
}

void Scheduler::forgetTarget(Node* target)
{
    Entry* e = find(target);
    if (!e) return;
    stopAll(*e);
    e->dead = true;
    // Leaves the index at once, so a new node at the same address gets an entry of its own while
    // the dead one waits for sweep().
    index_.erase(target);
    sweep();
}

void Scheduler::pauseTarget(Node* target)
{
    if (Entry* e = find(target)) e->paused = true;
}

void Scheduler::resumeTarget(Node* target)
{
    if (Entry* e = find(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(const Node* target) const
{
    Entry* e = find(target);
    return e && e->paused;
}

// Returns false when the timer has made its last call.
bool Scheduler::tick(Timer& t, float dt)
{
    if (t.interval <= 0 && !t.useDelay) {
        t.cb(dt);
        // Counts after the call: with a repeat of 2, fired reaches 1, 2 and 3, and the third call
        // is the last.
        return t.repeat == REPEAT_FOREVER || ++t.fired <= t.repeat;
    }
    t.elapsed += dt;
    // A long frame is made up in several calls, each given the due time and not dt. With an
    // interval of 0.5 and a dt of 1.2, two calls get 0.5 and 0.2 is carried over, if the round
    // limit allows it.
    for (int round = 0; round < kMaxCatchUp && !t.cancelled; ++round) {
        const double due = t.useDelay ? t.delay : t.interval;
        if (t.elapsed < due - kEpsilon) return true;
        // The tolerance can let a timer fire slightly early, which would leave a remainder just
        // below zero.
        t.elapsed = std::max(0.0, t.elapsed - due);
        t.useDelay = false;
        t.cb(static_cast<float>(due));
        if (t.repeat != REPEAT_FOREVER && ++t.fired > t.repeat) return false;
        // After its delay an every-frame timer runs once a frame from the next frame on.
        if (t.interval <= 0) {
            t.elapsed = 0;
            return true;
        }
    }
    // Drops the backlog so that it does not spill into the following frames.
    if (!t.cancelled && t.elapsed >= t.interval) t.elapsed = 0; // catch-up limit reached
    return true;
}

void Scheduler::update(float dt)
{
    ++updating_;
    // Work added during this frame (new targets, new timers) waits for the next one.
    const size_t count = entries_.size();
    // Goes by index because callbacks may append to entries_ and move its storage; the entries
    // themselves stay where they are.
    for (size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i].get();
        if (e->dead || !e->update || e->paused) continue;
        // Keeps the node alive if its own update drops the last other reference.
        RefPtr<Node> keep(e->target->refCount() > 0 ? e->target : nullptr);
        e->target->update(dt);
    }
    std::vector<std::shared_ptr<Timer>> timers;
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        if (e->dead || e->paused || e->timers.empty()) continue;
        RefPtr<Node> keep(e->target->refCount() > 0 ? e->target : nullptr);
        // Callbacks may add timers or empty slots, so the loop runs over a copy, which also keeps
        // each timer alive during its call.
        timers.assign(e->timers.begin(), e->timers.end());
        for (auto& t : timers) {
            // The entry may be gone: an earlier callback destroyed the node.
            if (!t || t->cancelled || e->paused) continue;
            // A timer that its own callback unscheduled or replaced is already cancelled and has
            // left its slot.
            if (!tick(*t, dt) && !t->cancelled) {
                t->cancelled = true;
                for (auto& slot : e->timers)
                    if (slot == t) slot = nullptr;
                dirty_ = true;
            }
        }
    }
    --updating_;
    sweep();
}

void Scheduler::sweep()
{
    // Erasing during an update would shift the indexes and free entries that its loops still use.
    if (updating_ || !dirty_) return;
    dirty_ = false;
    // Empty slots go first, since an entry's fate below depends on whether it has timers left.
    for (auto& e : entries_)
        e->timers.erase(std::remove(e->timers.begin(), e->timers.end(), nullptr), e->timers.end());
    auto gone = [this](const std::unique_ptr<Entry>& e) {
        // The index is left alone for a dead entry: forgetTarget() has already removed it, and the
        // address may belong to a new node by now.
        if (e->dead) return true;
        if (e->update || !e->timers.empty()) return false;
        // An entry with nothing left to run goes together with its paused state.
        index_.erase(e->target);
        return true;
    };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), gone), entries_.end());
}

} // namespace engine

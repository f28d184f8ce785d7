/*
 * Runs the actions of all nodes, with one entry per target and an index for finding it. Each
 * update steps the actions of entries that are neither paused nor dead and stops those that are
 * done. Stopping can happen in the middle of a pass, so removal only empties slots and sets
 * dirty_; compact() erases empty slots and entries once no pass is running. Until then, code that
 * walks the slots has to expect null ones.
 */
#include "engine/action/ActionManager.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

ActionManager::Entry* ActionManager::find(const Node* target) const
{
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    // Holds the action while it is taken off another target, whose slot may have the last
    // reference.
    RefPtr<Action> keep(action);
    Entry* e = find(target);
    if (e) {
        for (auto& a : e->actions) {
            // Already running here: restarted in its own slot, not added twice.
            if (a.get() == action) {
                action->startWithTarget(target);
                return;
            }
        }
    }
    // An action has one target at a time.
    if (Node* other = action->getOriginalTarget(); other && other != target && isRunning(action, other))
        removeAction(action);
    if (!e) {
        // Entries are allocated one by one, so the pointers in index_ stay valid when the vector
        // grows or is compacted.
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
        e->target = target;
        e->paused = paused;
        index_[target] = e;
    }
    e->actions.push_back(keep);
    action->startWithTarget(target);
}

bool ActionManager::isRunning(const Action* action, const Node* target) const
{
    Entry* e = find(target);
    if (!e) return false;
    return std::any_of(e->actions.begin(), e->actions.end(),
                       [&](const RefPtr<Action>& a) { return a.get() == action; });
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    Entry* e = find(action->getOriginalTarget());
    if (!e) return;
    for (auto& slot : e->actions) {
        if (slot.get() != action) continue;
        stopSlot(slot);
        break;
    }
    if (!updating_) compact();
}

void ActionManager::stopSlot(RefPtr<Action>& slot)
{
    // Emptied before the stop, so that nothing the stop does can reach this action again.
    RefPtr<Action> keep = slot;
    slot = nullptr;
    dirty_ = true;
    keep->stop();
}

void ActionManager::dropEntry(Entry* e, bool stopActions)
{
    // Slots are emptied one by one: stopping one action may stop others.
    dirty_ = true;
    // Walked by index with the size read again, so the loop still holds if a stop adds to this
    // list.
    for (size_t i = 0; i < e->actions.size(); ++i) {
        RefPtr<Action> a = e->actions[i];
        e->actions[i] = nullptr;
        if (a && stopActions) a->stop();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Entry* e = find(target);
    if (!e || e->actions.empty()) return;
    dropEntry(e, true);
    if (!updating_) compact();
}

void ActionManager::forgetTarget(Node* target)
{
    Entry* e = find(target);
    if (!e) return;
    // Unlike removal, this drops the actions without calling their stop. The index key goes at
    // once, so a new node at the same address gets an entry of its own.
    e->dead = true;
    index_.erase(target);
    dropEntry(e, false);
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Entry* e = find(target);
    if (!e) return;
    for (auto& slot : e->actions) {
        if (slot && slot->getTag() == tag) {
            stopSlot(slot);
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActions()
{
    for (size_t i = 0; i < entries_.size(); ++i)
        dropEntry(entries_[i].get(), true);
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    Entry* e = find(target);
    if (!e) return nullptr;
    for (auto& a : e->actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    Entry* e = find(target);
    if (!e) return 0;
    return std::count_if(e->actions.begin(), e->actions.end(),
                         [](const RefPtr<Action>& a) { return bool(a); });
}

void ActionManager::pauseTarget(Node* target)
{
    // The flag belongs to the entry: a target without actions has nowhere to keep it, and it is
    // lost when the last action goes.
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    Entry* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt)
{
    ++updating_;
    // Targets that get their first action during this pass start next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i].get();
        if (e->dead || e->paused) continue;
        // A node whose count is already 0 is not retained; any other is kept alive until its
        // actions have been stepped.
        RefPtr<Node> keep(e->target->refCount() > 0 ? e->target : nullptr);
        // The size is read each time, so an action added to this same target during the pass is
        // stepped in it too.
        for (size_t k = 0; k < e->actions.size() && !e->dead && !e->paused; ++k) {
            RefPtr<Action> a = e->actions[k];
            if (!a) continue;
            a->step(dt);
            if (e->dead) break;
            // The step may have removed this action or emptied its slot, so the slot is compared
            // before it is stopped.
            if (k < e->actions.size() && e->actions[k] == a && a->isDone()) stopSlot(e->actions[k]);
        }
    }
    --updating_;
    // The counter allows nested passes; only the outermost one compacts.
    if (!updating_) compact();
}

void ActionManager::compact()
{
    if (!dirty_) return;
    dirty_ = false;
    for (auto& e : entries_)
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
    auto gone = [this](const std::unique_ptr<Entry>& e) {
        if (!e->dead && !e->actions.empty()) return false;
        // A dead entry's key is already erased, and the address may by now belong to a newer entry
        // that must stay findable.
        if (!e->dead) index_.erase(e->target);
        return true;
    };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), gone), entries_.end());
}

} // namespace engine

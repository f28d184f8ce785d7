/*
 * Composite actions that pass time on to the actions they hold. Sequence, Spawn, Repeat and
 * TargetedAction turn their own normalised time into one for each child, while RepeatForever has
 * no duration and steps its child directly. A child is started before its first update and stopped
 * after its last. Because a child's callback may stop or restart the composite, most of them bump
 * run_ on both events and compare it after calling a child, before touching their own state again.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>

namespace engine {

// ---------------------------------------------------------------- Sequence

RefPtr<Sequence> Sequence::createWithList(const FiniteTimeActionList& actions)
{
    return makeRef<Sequence>(actions);
}

bool Sequence::init(const FiniteTimeActionList& actions)
{
    actions_ = actions;
    double total = 0;
    for (auto& a : actions_) {
        total += a->getDuration();
        // Durations 0.2, 0 and 0.3 give ends of 0.2, 0.2 and 0.5; an action starts where the
        // previous one ends.
        ends_.push_back(total);
    }
    return initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target)
{
    // On a restart in mid-run, the child still in progress is stopped before the position is
    // reset.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    ++run_;
}

void Sequence::stop()
{
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ++run_;
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    const double time = t >= 1 ? duration_ : double(t) * duration_;
    const unsigned run = run_;
    // One update can finish several children. With durations 0.2, 0 and 0.3, t = 0.5 is time 0.25:
    // the first two get update(1) and the third about 0.17.
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        const double start = current_ == 0 ? 0.0 : ends_[current_ - 1];
        const double end = ends_[current_];
        if (!currentStarted_) {
            // An easing can move time backwards, so the next child may not be due yet. At t >= 1
            // the rest are all started and finished, so none is skipped.
            if (t < 1 && time < start - kActionTimeEpsilon) break;
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        if (t >= 1 || time >= end - kActionTimeEpsilon) {
            // The final state is applied before the stop, which makes the child forget its target.
            a->update(1);
            if (run != run_) return; // the callback stopped or restarted this sequence
            a->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        const double d = end - start;
        a->update(d > 0 ? static_cast<float>((time - start) / d) : 1.0f);
        break;
    }
}

// ---------------------------------------------------------------- Spawn

RefPtr<Spawn> Spawn::createWithList(const FiniteTimeActionList& actions)
{
    return makeRef<Spawn>(actions);
}

bool Spawn::init(const FiniteTimeActionList& actions)
{
    actions_ = actions;
    float longest = 0;
    for (auto& a : actions_)
        longest = std::max(longest, a->getDuration());
    finished_.assign(actions_.size(), false);
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target)
{
    // Before the first run the children have no target, so there is nothing to stop.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i] && actions_[i]->getTarget()) actions_[i]->stop();
    ActionInterval::startWithTarget(target);
    ++run_;
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_)
        a->startWithTarget(target);
}

void Spawn::stop()
{
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    finished_.assign(actions_.size(), true);
    ++run_;
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    const double time = t >= 1 ? duration_ : double(t) * duration_;
    const unsigned run = run_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        const double d = a->getDuration();
        if (t >= 1 || time >= d - kActionTimeEpsilon) {
            // Marked before the update, so a callback that stops this spawn does not make stop()
            // reach the same child again.
            finished_[i] = true;
            a->update(1);
            if (run != run_) return;
            a->stop();
        } else {
            // d is above zero here, as a zero-length child took the branch above. With children of
            // 0.5 and 1 s, t = 0.25 gives them 0.5 and 0.25.
            a->update(static_cast<float>(time / d));
            if (run != run_) return;
        }
    }
}

// ---------------------------------------------------------------- Repeat

RefPtr<Repeat> Repeat::create(FiniteTimeAction* action, unsigned times)
{
    return makeRef<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times)
{
    if (!action) return false;
    inner_ = action;
    times_ = times;
    return initWithDuration(static_cast<float>(double(action->getDuration()) * times));
}

void Repeat::startWithTarget(Node* target)
{
    if (innerStarted_) inner_->stop();
    ActionInterval::startWithTarget(target);
    ++run_;
    loopsDone_ = 0;
    // With zero repeats the inner action is not started at all.
    innerStarted_ = times_ > 0;
    if (innerStarted_) inner_->startWithTarget(target);
}

void Repeat::stop()
{
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ++run_;
    ActionInterval::stop();
}

void Repeat::update(float t)
{
    // The position is counted in loops: with 4 repeats, t = 0.625 is 2.5, halfway through the
    // third.
    const double pos = t >= 1 ? double(times_) : double(t) * times_;
    const double d = inner_->getDuration();
    // The time tolerance expressed in loops: for a 0.5 s action 1e-5 s becomes 2e-5. A zero-length
    // action gets a whole loop, which avoids dividing by zero.
    const double slack = d > 0 ? kActionTimeEpsilon / d : 1.0;
    const unsigned run = run_;
    // A long frame may pass several loop ends, and each missed loop is still finished and started
    // anew in turn.
    while (loopsDone_ < times_) {
        if (pos >= loopsDone_ + 1 - slack) {
            inner_->update(1);
            if (run != run_) return;
            inner_->stop();
            innerStarted_ = false;
            ++loopsDone_;
            // The last loop is not started again, so the node keeps its final state.
            if (loopsDone_ < times_) {
                inner_->startWithTarget(target_);
                innerStarted_ = true;
            }
            continue;
        }
        inner_->update(static_cast<float>(pos - loopsDone_));
        break;
    }
}

// ---------------------------------------------------------------- RepeatForever

RefPtr<RepeatForever> RepeatForever::create(ActionInterval* action)
{
    return makeRef<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action)
{
    if (!action) return false;
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target)
{
    // A target that is still set means the last run was not stopped.
    if (target_) inner_->stop();
    Action::startWithTarget(target);
    ++run_;
    inner_->startWithTarget(target);
}

void RepeatForever::stop()
{
    if (target_) inner_->stop();
    ++run_;
    Action::stop();
}

void RepeatForever::step(float dt)
{
    const unsigned run = run_;
    inner_->step(dt);
    // A loop of zero length runs once a frame; a long frame runs a bounded number of loops.
    for (int guard = 0; guard < 100 && run == run_ && inner_->isDone(); ++guard) {
        // Read before the restart, which sets the elapsed time back to 0. A 0.5 s loop at 0.52 s
        // carries 0.02 s into the next.
        const double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0 || over <= kActionTimeEpsilon) break;
        inner_->step(static_cast<float>(over));
    }
}

// ---------------------------------------------------------------- DelayTime

RefPtr<DelayTime> DelayTime::create(float seconds)
{
    return makeRef<DelayTime>(seconds);
}

// ---------------------------------------------------------------- TargetedAction

RefPtr<TargetedAction> TargetedAction::create(Node* target, FiniteTimeAction* action)
{
    return makeRef<TargetedAction>(target, action);
}

bool TargetedAction::init(Node* target, FiniteTimeAction* action)
{
    if (!target || !action) return false;
    forced_ = target;
    inner_ = action;
    return initWithDuration(action->getDuration());
}

void TargetedAction::startWithTarget(Node* target)
{
    if (innerStarted_) inner_->stop();
    ActionInterval::startWithTarget(target);
    // The inner action works on the forced node, while this wrapper stays bound to the node it was
    // run on.
    inner_->startWithTarget(forced_.get());
    innerStarted_ = true;
}

void TargetedAction::stop()
{
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void TargetedAction::update(float t)
{
    if (innerStarted_) inner_->update(t);
}

} // namespace engine

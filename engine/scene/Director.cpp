/*
 * Keeps the stack of scenes, runs one of them frame by frame, and maps frame pixels to design
 * coordinates. Push, replace and pop change the stack at once but only note the scene to show;
 * mainLoop makes the switch at its next run, so until then the top of the stack and the running
 * scene can differ. A fade is itself a scene: it takes a stack slot and runs until its time is up,
 * then hands both to its incoming scene. Overlays live outside the stack and are drawn after the
 * running scene.
 */
#include "engine/scene/Director.h"

#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/render/DrawList.h"
#include "engine/scene/TransitionFade.h"

#include <algorithm>

namespace engine {

Director* Director::getInstance()
{
    // Never destroyed: nodes released during static destruction still unregister here.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
{
    updateVisibleSize();
}

// ------------------------------------------------------------------ scenes

bool Director::isInTransition() const
{
    // A fade that has been requested but not yet applied counts too, so a second scene change in
    // the same frame is refused.
    if (runningFade_) return true;
    return hasNext_ && dynamic_cast<TransitionFade*>(next_.get());
}

// runningFade_ is a bare pointer into running_, so running_ must change through here or the
// pointer goes stale.
void Director::setRunning(RefPtr<Scene> scene)
{
    running_ = std::move(scene);
    // Asked at every touch: worked out once, as the scene changes.
    runningFade_ = dynamic_cast<TransitionFade*>(running_.get());
}

bool Director::inStack(const Scene* scene) const
{
    return std::any_of(stack_.begin(), stack_.end(),
                       [&](const RefPtr<Scene>& s) { return s.get() == scene; });
}

void Director::runWithScene(Scene* scene)
{
    if (stack_.empty())
        pushScene(scene);
    else
        replaceScene(scene);
}

void Director::pushScene(Scene* scene)
{
    if (!scene) return;
    if (isInTransition()) {
        Log::info("director", "push ignored: a transition is running");
        return;
    }
    if (inStack(scene)) {
        Log::warn("director", "push ignored: the scene is already on the stack");
        return;
    }
    // The previous scene stays on the stack below, which later spares it the cleanup in
    // applyNextScene.
    stack_.push_back(scene);
    setNextScene(scene);
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) return;
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    if (isInTransition()) {
        Log::info("director", "replace ignored: a transition is running");
        return;
    }
    auto* fade = dynamic_cast<TransitionFade*>(scene);
    // With a stack of A, B and a fade to A, the pop leaves A and the fade overwrites that slot;
    // finishTransition then puts A back, so A is not listed twice.
    if (fade && stack_.size() >= 2 && stack_[stack_.size() - 2].get() == fade->getInScene()) {
        // A fade to the scene just below: pop down to it.
        stack_.pop_back();
        stack_.back() = scene;
    } else {
        stack_.back() = scene;
    }
    setNextScene(scene);
}

void Director::popScene()
{
    // The last scene is never popped, so stack_.back() below is valid.
    if (isInTransition() || stack_.size() <= 1) return;
    stack_.pop_back();
    setNextScene(stack_.back());
}

void Director::popSceneWithFade(float duration, const Color3B& color)
{
    if (isInTransition() || stack_.size() <= 1) return;
    // The incoming scene is the one just below the top, so replaceScene takes its pop-down branch
    // and the stack shrinks by one.
    if (auto fade = TransitionFade::create(duration, stack_[stack_.size() - 2], color)) replaceScene(fade);
}

void Director::setNextScene(Scene* scene)
{
    // A later request in the same frame overwrites this one: after pushing B and then C, both are
    // on the stack but only C is entered.
    next_ = scene;
    hasNext_ = true;
}

void Director::applyNextScene()
{
    // The request is taken out before any scene callback runs, so a change asked for in onExit or
    // onEnter is kept for the next frame.
    RefPtr<Scene> next = std::move(next_);
    next_ = nullptr;
    hasNext_ = false;
    if (!next || next == running_) return;
    RefPtr<Scene> old = running_;
    if (auto* fade = dynamic_cast<TransitionFade*>(next.get())) {
        // The old scene gets no exit calls here; it is handed to the fade, and finishTransition
        // settles what becomes of it.
        setRunning(next);
        fade->begin(old);
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        // A scene covered by a push is still on the stack and will return, so it exits without
        // cleanup.
        if (!inStack(old)) old->cleanup();
    }
    setRunning(next);
    old = nullptr; // a scene that left the stack is destroyed here
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::finishTransition()
{
    // This reference keeps the fade alive while the stack and running_ both let go of it.
    RefPtr<TransitionFade> fade(dynamic_cast<TransitionFade*>(running_.get()));
    if (!fade) return;
    RefPtr<Scene> in(fade->getInScene());
    for (auto& s : stack_)
        if (s.get() == fade.get()) s = in;
    setRunning(in);
    // Asked after the fade's slot was refilled: a pushed fade leaves the outgoing scene on the
    // stack below, a replacing one does not.
    const bool keepOutgoing = fade->getOutScene() && inStack(fade->getOutScene());
    fade->finish(keepOutgoing);
}

// ------------------------------------------------------------------ overlays

void Director::addOverlay(Node* node)
{
    if (!node) return;
    if (std::any_of(overlays_.begin(), overlays_.end(),
                    [&](const RefPtr<Node>& n) { return n.get() == node; }))
        return;
    overlays_.push_back(node);
    if (!node->isRunning()) {
        node->onEnter();
        node->onEnterTransitionDidFinish();
    }
}

void Director::removeOverlay(Node* node)
{
    auto it = std::find_if(overlays_.begin(), overlays_.end(),
                           [&](const RefPtr<Node>& n) { return n.get() == node; });
    if (it == overlays_.end()) return;
    // The list may hold the last reference, and the node must outlive the exit and cleanup calls.
    RefPtr<Node> keep = *it;
    overlays_.erase(it);
    if (keep->isRunning()) {
        keep->onExitTransitionDidStart();
        keep->onExit();
    }
    keep->cleanup();
}

std::vector<Node*> Director::getEventRoots() const
{
    std::vector<Node*> roots;
    // During a fade the incoming scene receives events in place of the fade; isEventRoot must
    // follow the same rule.
    Scene* scene = runningFade_ ? runningFade_->getInScene() : running_.get();
    if (scene) roots.push_back(scene);
    for (auto& o : overlays_)
        roots.push_back(o.get());
    return roots;
}

bool Director::isEventRoot(const Node* node) const
{
    if (!node) return false;
    for (auto& o : overlays_)
        if (o.get() == node) return true;
    const Scene* scene = runningFade_ ? runningFade_->getInScene() : running_.get();
    return scene && scene == node;
}

// ------------------------------------------------------------------ resolution

void Director::setFrameSize(float width, float height)
{
    // Both sizes serve as divisors in updateVisibleSize, so zero or negative values are dropped.
    if (width <= 0 || height <= 0) return;
    frameSize_ = Size(width, height);
    updateVisibleSize();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (width <= 0 || height <= 0) return;
    designSize_ = Size(width, height);
    policy_ = policy;
    updateVisibleSize();
}

void Director::updateVisibleSize()
{
    // Double arithmetic so that exact ratios stay exact (1080 x 1920 at a
    // design height of 1336 is 751.5 wide).
    const double fw = frameSize_.width, fh = frameSize_.height;
    const double dw = designSize_.width, dh = designSize_.height;
    if (policy_ == ResolutionPolicy::FIXED_HEIGHT) {
        scale_ = static_cast<float>(fh / dh);
        visibleSize_ = Size(static_cast<float>(fw * dh / fh), designSize_.height);
    } else {
        scale_ = static_cast<float>(fw / dw);
        // A 720 x 1280 frame at design width 1080 gives a scale of 0.667 and a visible height of
        // 1280 * 1080 / 720 = 1920.
        visibleSize_ = Size(designSize_.width, static_cast<float>(fh * dw / fw));
    }
}

// Frame pixels count down from the top, the result up from the bottom. With a 1080 x 1920 frame
// and a fixed design height of 960, pixel (200, 400) becomes (100, 760).
Vec2 Director::convertToGL(const Vec2& framePixel) const
{
    const double perPixel = policy_ == ResolutionPolicy::FIXED_HEIGHT
                                ? double(designSize_.height) / frameSize_.height
                                : double(designSize_.width) / frameSize_.width;
    return Vec2(static_cast<float>(framePixel.x * perPixel),
                static_cast<float>(visibleSize_.height - framePixel.y * perPixel));
}

// ------------------------------------------------------------------ frame loop

void Director::startAnimation()
{
    // The first frame after a start gets a zero step, so time spent stopped does not reach actions
    // and timers.
    if (!animating_) nextDtZero_ = true;
    animating_ = true;
}

void Director::end()
{
    ended_ = true;
}

void Director::mainLoop(float dt)
{
    if (ended_ || !animating_) return;
    if (nextDtZero_) {
        dt = 0;
        nextDtZero_ = false;
    }
    dt = std::clamp(dt, 0.0f, kMaxFrameTime);
    dt_ = dt;
    ++frames_;

    // Queued work runs first, so a scene change it requests is applied in this same frame; one
    // requested by the scheduler or an action waits for the next.
    MainQueue::instance().drain();
    if (hasNext_) applyNextScene();
    scheduler_.update(dt);
    actions_.update(dt);
    if (auto* fade = dynamic_cast<TransitionFade*>(running_.get()))
        if (fade->advance(dt)) finishTransition();
}

void Director::drawScene(DrawList& list)
{
    const AffineTransform root = AffineTransform::identity();
    if (running_) running_->visit(list, root);
    // Iterating over a copy lets a visit add or remove overlays without breaking the loop, and
    // keeps each node alive until it ends.
    auto overlays = overlays_;
    for (auto& o : overlays)
        o->visit(list, root);
}

void Director::resetForTests()
{
    // These references keep the scenes alive once the stack and running_ are emptied; a fade's two
    // scenes are added because they may not be on the stack.
    std::vector<RefPtr<Scene>> all(stack_.begin(), stack_.end());
    if (running_) all.push_back(running_);
    if (auto* fade = dynamic_cast<TransitionFade*>(running_.get())) {
        if (fade->getOutScene()) all.push_back(fade->getOutScene());
        all.push_back(fade->getInScene());
    }
    stack_.clear();
    setRunning(nullptr);
    next_ = nullptr;
    hasNext_ = false;
    for (auto& s : all) {
        if (s->isRunning()) {
            s->onExitTransitionDidStart();
            s->onExit();
        }
        s->cleanup();
    }
    all.clear();
    while (!overlays_.empty())
        removeOverlay(overlays_.back());

    // Cleared after the scenes and overlays have exited, so anything their callbacks registered
    // goes as well.
    scheduler_.unscheduleAll();
    actions_.removeAllActions();
    dispatcher_.removeAllEventListeners();
    dispatcher_.setAccelerometerEnabled(false);

    frameSize_ = Size(1080, 1920);
    designSize_ = Size(1080, 1920);
    policy_ = ResolutionPolicy::FIXED_HEIGHT;
    updateVisibleSize();
    animating_ = true;
    ended_ = false;
    nextDtZero_ = true;
    interval_ = 1.0 / 60;
    dt_ = 0;
    frames_ = 0;
}

} // namespace engine

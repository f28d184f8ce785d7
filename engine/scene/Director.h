// The director: the scene stack, the frame loop and the design resolution.
// It owns the scheduler, the action manager and the event dispatcher.
//
// Scene moves (run, push, replace, pop) change the stack at once and take
// effect at the start of the next frame. A move asked for while a transition
// runs is ignored; a pop with one scene on the stack does nothing.
// Replacing the running scene with a fade whose scene is the one just below
// it pops down to that scene (the way the game leaves a screen with a fade).
//
// The director does not advance the Clock: the backend (or a test's frame
// driver) advances the clock by the frame time and then calls mainLoop(dt).
#pragma once

#include "engine/action/ActionManager.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

#include <vector>

namespace engine {

class DrawList;
class TransitionFade;

enum class ResolutionPolicy {
    // The design height fills the frame height; the visible width follows
    // the frame's shape and stays a float.
    FIXED_HEIGHT,
    // The design width fills the frame width; the visible height follows.
    FIXED_WIDTH,
};

class Director {
public:
    static Director* getInstance();

    // --- scenes
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    void popScene();
    // Pops to the scene below through a fade of the given colour.
    void popSceneWithFade(float duration, const Color3B& color = Color3B::black());
    // During a fade this is the transition scene.
    Scene* getRunningScene() const { return running_.get(); }
    const std::vector<RefPtr<Scene>>& getSceneStack() const { return stack_; }
    bool isInTransition() const;

    // Nodes drawn above every scene (message box, host overlays); they are
    // running while added and hear touches before any scene.
    void addOverlay(Node* node);
    void removeOverlay(Node* node);
    const std::vector<RefPtr<Node>>& getOverlays() const { return overlays_; }
    // Roots whose scene-graph listeners can hear input, in drawing order.
    std::vector<Node*> getEventRoots() const;
    // `node` is one of them (asked at every move of a finger).
    bool isEventRoot(const Node* node) const;

    // --- resolution
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return visibleSize_; }
    // Frame pixels per design point.
    float getContentScale() const { return scale_; }
    // A frame pixel (origin top-left) to design coordinates (origin bottom-left).
    Vec2 convertToGL(const Vec2& framePixel) const;

    // --- frame loop
    void mainLoop(float dt);
    // Appends the frame: the running scene (both scenes' halves during a
    // fade, with the fade colour over them), then the overlays.
    void drawScene(DrawList& list);
    void stopAnimation() { animating_ = false; }
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void end();
    bool isEnded() const { return ended_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool) {}
    float getDeltaTime() const { return dt_; }
    uint64_t getTotalFrames() const { return frames_; }
    // Frames longer than this count as this long.
    static constexpr float kMaxFrameTime = 0.1f;

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actions_; }
    EventDispatcher* getEventDispatcher() { return &dispatcher_; }

    // Tears down every scene, overlay, timer, action and listener and resets
    // the resolution and counters, so each test starts clean.
    void resetForTests();

private:
    Director();
    void setNextScene(Scene* scene);
    void applyNextScene();
    void finishTransition();
    bool inStack(const Scene* scene) const;
    void updateVisibleSize();

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    TransitionFade* runningFade_ = nullptr; // running_ when it is a fade
    void setRunning(RefPtr<Scene> scene);
    RefPtr<Scene> next_;
    bool hasNext_ = false;
    std::vector<RefPtr<Node>> overlays_;

    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher dispatcher_;

    Size frameSize_{1080, 1920};
    Size designSize_{1080, 1920};
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_HEIGHT;
    Size visibleSize_{1080, 1920};
    float scale_ = 1;

    bool animating_ = true;
    bool ended_ = false;
    bool nextDtZero_ = true;
    double interval_ = 1.0 / 60;
    float dt_ = 0;
    uint64_t frames_ = 0;
};

} // namespace engine

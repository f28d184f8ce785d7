// Frame animation: an Animation is a list of sprite frames shown `delay`
// seconds each, `loops` times; Animate plays it on a Sprite. With
// restoreOriginalFrame the sprite gets back the frame it had before, when
// the animation ends or is stopped.
#pragma once

#include "engine/action/Action.h"
#include "engine/render/SpriteFrame.h"

#include <vector>

namespace engine {

class Animation : public Ref {
public:
    static RefPtr<Animation> create(const std::vector<RefPtr<SpriteFrame>>& frames, float delayPerFrame,
                                    unsigned loops = 1);
    static RefPtr<Animation> create() { return makeRef<Animation>(); }
    bool init() { return true; }
    bool init(const std::vector<RefPtr<SpriteFrame>>& frames, float delayPerFrame, unsigned loops);

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float d) { delay_ = d; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned n) { loops_ = n; }
    bool getRestoreOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool on) { restore_ = on; }
    float getDuration() const { return static_cast<float>(frames_.size() * double(delay_) * loops_); }

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

class Animate : public ActionInterval {
public:
    static RefPtr<Animate> create(Animation* animation);
    bool init() { return true; }
    bool init(Animation* animation);
    Animation* getAnimation() const { return animation_.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    int shown_ = -1;
};

} // namespace engine

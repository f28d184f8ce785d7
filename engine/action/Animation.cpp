/*
 * Turns the progress of a timed action into a frame index and puts that frame on the sprite.
 * Animate shares the Animation it was given and reads its frames and loops on each step, but takes
 * the duration once, in init. A target that is not a Sprite is left untouched.
 */
#include "engine/action/Animation.h"

#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

RefPtr<Animation> Animation::create(const std::vector<RefPtr<SpriteFrame>>& frames, float delayPerFrame,
                                    unsigned loops)
{
    return makeRef<Animation>(frames, delayPerFrame, loops);
}

bool Animation::init(const std::vector<RefPtr<SpriteFrame>>& frames, float delayPerFrame, unsigned loops)
{
    // Null frames are dropped here, so they take up no time in getDuration and update needs no
    // check.
    for (auto& f : frames)
        if (f) frames_.push_back(f);
    delay_ = std::max(0.0f, delayPerFrame);
    loops_ = loops;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    if (frame) frames_.push_back(frame);
}

RefPtr<Animate> Animate::create(Animation* animation)
{
    return makeRef<Animate>(animation);
}

bool Animate::init(Animation* animation)
{
    if (!animation) return false;
    animation_ = animation;
    return initWithDuration(animation->getDuration());
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? sprite->getSpriteFrame() : nullptr;
    // No index equals -1, so the first step sets a frame.
    shown_ = -1;
}

void Animate::stop()
{
    if (animation_->getRestoreOriginalFrame() && original_)
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(original_.get());
    original_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t)
{
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const int n = static_cast<int>(frames.size());
    // Kept when t >= 1, where the wrap below would give 0 and flash the first frame.
    int index = n - 1;
    if (t < 1) {
        // Frame i is shown from i * delay until (i + 1) * delay within each loop.
        double pos = double(t) * std::max(1u, animation_->getLoops());
        double within = pos - std::floor(pos);
        // The 1e-6 makes up for float rounding: with 10 frames and one loop, t = 0.7f gives
        // 6.9999999 and would show frame 6 instead of 7. Near the end of a loop it can reach n,
        // hence the min.
        index = std::min(n - 1, static_cast<int>(std::floor(within * n + 1e-6)));
    }
    if (index != shown_) {
        sprite->setSpriteFrame(frames[index].get());
        shown_ = index;
    }
}

} // namespace engine

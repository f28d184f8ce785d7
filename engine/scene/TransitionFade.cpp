/*
 * Fades from one scene to another through a flat colour. begin starts both scenes' hand-over,
 * advance adds up time and reports when it is over, and finish settles the life cycles; the caller
 * must act on advance's result, as nothing here calls finish. Neither scene is a child, so visit
 * draws them itself.
 */
#include "engine/scene/TransitionFade.h"

#include "engine/action/Action.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

RefPtr<TransitionFade> TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    return makeRef<TransitionFade>(duration, scene, color);
}

bool TransitionFade::init(float duration, Scene* scene, const Color3B& color)
{
    if (!Scene::init() || !scene || dynamic_cast<TransitionFade*>(scene)) return false;
    duration_ = std::max(0.0f, duration);
    in_ = scene;
    color_ = color;
    return true;
}

float TransitionFade::getProgress() const
{
    if (duration_ <= 0) return 1;
    return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void TransitionFade::begin(Scene* outgoing)
{
    out_ = outgoing;
    elapsed_ = 0;
    Node::onEnter();
    if (out_) out_->onExitTransitionDidStart();
    // A scene that is still running must not be entered twice.
    if (!in_->isRunning()) in_->onEnter();
    // A scene coming back (a popped screen's) may have given up its
    // pictures' uploads while under the other: they are asked for now, to
    // be there when it fades in.
    forEachSpriteTexture(in_.get(), [](Texture& tex) { tex.prefetch(); });
}

bool TransitionFade::advance(float dt)
{
    elapsed_ += dt;
    return elapsed_ >= duration_ - kActionTimeEpsilon;
}

void TransitionFade::finish(bool keepOutgoing)
{
    RefPtr<Scene> out = std::move(out_);
    out_ = nullptr;
    if (out && out != in_) {
        out->onExit();
        if (!keepOutgoing) out->cleanup();
    }
    // Released before in_ hears that the transition finished, so its callback runs after the old
    // scene has exited.
    out = nullptr; // a replaced scene is destroyed here
    Node::onExit();
    in_->onEnterTransitionDidFinish();
}

void TransitionFade::visit(DrawList& list, const AffineTransform& parentToWorld)
{
    const float t = getProgress();
    float cover;
    // The scenes swap at t = 0.5, where the cover is opaque and hides the change. At t = 0.25 the
    // cover is 0.5, giving alpha 128.
    if (t < 0.5f) {
        if (out_) out_->visit(list, parentToWorld);
        cover = t * 2;
    } else {
        in_->visit(list, parentToWorld);
        cover = (1 - t) * 2;
    }
    const auto alpha = static_cast<uint8_t>(std::lround(std::clamp(cover, 0.0f, 1.0f) * 255));
    const Size s = Director::getInstance()->getVisibleSize();
    if (alpha > 0) list.addRect(parentToWorld, Rect(0, 0, s.width, s.height), Color4B(color_, alpha));
}

} // namespace engine

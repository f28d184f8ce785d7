/*
 * Blends a node's opacity or colour from the value read at the start to a fixed end value, one
 * byte channel at a time through mix. FadeIn and FadeOut are FadeTo with the end set to 255 or 0.
 */
#include "engine/action/ActionTint.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

namespace {
// Rounds to the nearest step instead of cutting off: 0 to 255 at t = 0.5 is 127.5 and gives 128. A
// t below 0 could leave the byte range.
uint8_t mix(uint8_t a, uint8_t b, float t)
{
    if (t >= 1) return b;
    return static_cast<uint8_t>(std::lround(a + (float(b) - float(a)) * t));
}
} // namespace

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity)
{
    return makeRef<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity)
{
    end_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (target_) target_->setOpacity(mix(start_, end_, t));
}

RefPtr<FadeIn> FadeIn::create(float duration)
{
    RefPtr<FadeIn> a(new (std::nothrow) FadeIn());
    // A failed allocation or init gives an empty pointer, so callers can test the result. A node
    // already at 255 shows no change.
    if (!a || !a->FadeTo::init(duration, 255)) return {};
    return a;
}

RefPtr<FadeOut> FadeOut::create(float duration)
{
    RefPtr<FadeOut> a(new (std::nothrow) FadeOut());
    if (!a || !a->FadeTo::init(duration, 0)) return {};
    return a;
}

RefPtr<TintTo> TintTo::create(float duration, const Color3B& color)
{
    return makeRef<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color)
{
    end_ = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t)
{
    if (!target_) return;
    target_->setColor(Color3B(mix(start_.r, end_.r, t), mix(start_.g, end_.g, t), mix(start_.b, end_.b, t)));
}

} // namespace engine

/*
 * Resolves an ordered list of names to sprite frames and builds one Animate from them. The public
 * variants share that path and differ only in the wrapper: none, an endless repeat or a counted
 * repeat. A name listed twice simply fills two frames.
 */
#include "game/toolkit/MMFrameAnimation.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

namespace {

engine::RefPtr<engine::SpriteFrame> frameFor(const std::string& name)
{
    // The frame cache is asked first, so an atlas frame hides a picture file of the same name. The
    // fallback frame covers the whole texture.
    if (auto* f = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) return f;
    auto tex = engine::TextureCache::getInstance().addImage(name);
    const engine::Size s = tex->getContentSize();
    return engine::SpriteFrame::create(tex, engine::Rect(0, 0, s.width, s.height), false, name);
}

} // namespace

engine::RefPtr<engine::Animate> MMFrameAnimation::createAnimate(const std::vector<std::string>& names,
                                                                float delay)
{
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
    frames.reserve(names.size());
    for (const auto& n : names)
        frames.push_back(frameFor(n));
    return engine::Animate::create(engine::Animation::create(frames, delay, 1));
}

engine::RefPtr<engine::RepeatForever>
MMFrameAnimation::createWithForever(const std::vector<std::string>& names, float delay)
{
    return engine::RepeatForever::create(createAnimate(names, delay));
}

engine::RefPtr<engine::Animate> MMFrameAnimation::createWithOneTime(const std::vector<std::string>& names,
                                                                    float delay)
{
    return createAnimate(names, delay);
}

engine::RefPtr<engine::Repeat> MMFrameAnimation::createWithTimes(const std::vector<std::string>& names,
                                                                 float delay, int times)
{
    // The clamp has to come before the cast: -1 converted straight to unsigned would become a huge
    // repeat count, while here it becomes 0.
    return engine::Repeat::create(createAnimate(names, delay), static_cast<unsigned>(std::max(times, 0)));
}

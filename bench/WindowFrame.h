// A frame's draw list drawn as the software window draws it: compared with
// the last frame's, and only the damage drawn, each rectangle started from
// the kept picture of the still bottom of the frame. For the frame
// benchmarks of the screens.
#pragma once

#include "engine/render/DamageTracker.h"
#include "engine/render/DrawList.h"
#include "engine/render/LayerCache.h"
#include "engine/render/PixmanRenderer.h"
#include "engine/scene/Director.h"

#include <vector>

namespace benchworld {

// The pixels damaged (and drawn) this frame.
inline long long drawDamaged(engine::PixmanRenderer& renderer, engine::DamageTracker& damage,
                             engine::LayerCache& layers, const engine::DrawList& list)
{
    const std::vector<engine::PixelRect> rects = damage.update(list.commands(), renderer);
    layers.draw(renderer, list.commands(), damage, rects, {0, 0, 0, 255});
    long long pixels = 0;
    for (const engine::PixelRect& r : rects)
        pixels += r.area();
    return pixels;
}

// The running scene drawn frame after frame into a window `width` pixels
// wide, of the design's shape, counting the pixels damaged.
struct WindowDrawer {
    explicit WindowDrawer(int width)
        : design(engine::Director::getInstance()->getVisibleSize()),
          renderer(width, int(width * design.height / design.width), design)
    {
    }
    void frame()
    {
        list.clear();
        engine::Director::getInstance()->drawScene(list);
        pixels += drawDamaged(renderer, damage, layers, list);
    }

    engine::Size design;
    engine::PixmanRenderer renderer;
    engine::DamageTracker damage;
    engine::LayerCache layers;
    engine::DrawList list;
    long long pixels = 0;
};

} // namespace benchworld

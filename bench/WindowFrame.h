// A frame's draw list drawn as the software window draws it: compared with
// the last frame's, and only the damage cleared and drawn. For the frame
// benchmarks of the screens.
#pragma once

#include "engine/render/DamageTracker.h"
#include "engine/render/DrawList.h"
#include "engine/render/PixmanRenderer.h"

#include <vector>

namespace benchworld {

// The pixels damaged (and drawn) this frame.
inline long long drawDamaged(engine::PixmanRenderer& renderer, engine::DamageTracker& damage,
                             const engine::DrawList& list)
{
    const std::vector<engine::PixelRect> rects = damage.update(list.commands(), renderer);
    renderer.clear({0, 0, 0, 255}, &rects);
    renderer.render(list, &rects);
    long long pixels = 0;
    for (const engine::PixelRect& r : rects)
        pixels += r.area();
    return pixels;
}

} // namespace benchworld

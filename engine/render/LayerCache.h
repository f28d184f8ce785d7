// The bottom of the frame kept composited at the window's size. Most of a
// screen stays as it was from frame to frame (the backgrounds, the pictures
// lying still, the menus at rest) while a few things move above them; a
// damaged rectangle would scale every picture under it again each frame.
// Instead the quads at the bottom of the list that have drawn the same for
// a while are composited once into a picture of the target's size, and each
// damaged rectangle starts from a copy of it, pixel for pixel; only what
// lies above them is drawn.
//
// The kept quads are compared with each frame's: when one of them changes,
// the picture is drawn again only where the quads from it upwards were, and
// they are left out until they have stood still again. A change of target
// size, mapping, viewport or sampling drops it. The pixels are those a plain
// redraw of the damage gives, exactly.
#pragma once

#include "engine/base/Color.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/DrawList.h"
#include "engine/render/PixelRect.h"
#include "engine/render/PixmanRenderer.h"

#include <cstdint>
#include <vector>

namespace engine {

class LayerCache {
public:
    // Quads join the picture once they have drawn the same for this many frames.
    static constexpr uint32_t kSteadyFrames = 30;
    explicit LayerCache(uint32_t steadyFrames = kSteadyFrames) : steadyFrames_(steadyFrames) {}

    // Draws the frame into `damage` of the renderer's target, as clearing the
    // damage to `background` and rendering `commands` in it would; `tracker`
    // has just given the damage of these commands for this renderer.
    // Returns the number of quads drawn into the target.
    int draw(PixmanRenderer& renderer, const std::vector<DrawCommand>& commands, const DamageTracker& tracker,
             const std::vector<PixelRect>& damage, Color4B background);
    // Forgets the picture (and gives back its memory).
    void invalidate();

    // The quads the picture holds, and the bytes it takes.
    size_t quads() const { return held_.size(); }
    size_t bytes() const { return pixels_.capacity() * sizeof(uint32_t); }

private:
    bool sameTarget(const PixmanRenderer& renderer, Color4B background) const;

    uint32_t steadyFrames_;
    std::vector<uint32_t> pixels_;
    std::vector<DamageTracker::Entry> held_;
    int width_ = 0, height_ = 0;
    float mapping_[6] = {};
    PixelRect viewport_;
    Color4B background_;
    bool bilinear_ = true;
};

} // namespace engine

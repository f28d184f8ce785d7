// Which pixels of the frame changed since the last one. Each frame's draw
// list is compared with the previous frame's, command by command: a quad
// that appeared, vanished, moved, changed picture (a label's text renders a
// new texture version), colour, opacity or clip damages its old and its new
// bounds; one whose place in the drawing order changed against the others
// damages its bounds. Everything else is drawn exactly as before, so the
// pixels outside the damage stay right without being drawn again, and a
// frame with no damage draws nothing.
//
// Working from the draw list rather than from marks set on the nodes keeps
// it exact whatever changed a node (actions, particles, a label's text, a
// parent's colour cascading down): there is no mark to forget, so no trail.
//
// The comparison starts at the renderer's first visible command, so nodes
// hidden under an opaque full-screen picture neither draw nor damage.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/PixelRect.h"

#include <cstdint>
#include <vector>

namespace engine {

class PixmanRenderer;

class DamageTracker {
public:
    // The damaged rectangles of this frame against the last one (drawn by
    // `renderer`, whose mapping and viewport give the pixels), disjoint and
    // inside the viewport. Everything after invalidate() or a change of
    // mapping or viewport.
    std::vector<PixelRect> update(const std::vector<DrawCommand>& commands, const PixmanRenderer& renderer);
    void invalidate() { valid_ = false; }

    // The number of this frame's first visible quads that have drawn exactly
    // the same for at least `frames` frames before this one, all of those
    // below them too (0 after a full frame): what may be kept composited.
    size_t steadyRun(uint32_t frames) const;

    struct Entry {
        uint64_t texture = 0, version = 0;
        float source[4] = {};
        float corner[8] = {};
        uint32_t color = 0;
        bool additive = false;
        PixelRect clip;
        PixelRect bounds; // where it draws: its bounds inside its clip
        size_t hash = 0;
        size_t command = 0; // its index in the frame's commands (not compared)
        bool sameAs(const Entry& o) const;
    };

    // This frame's visible quads, bottom first.
    const std::vector<Entry>& quads() const { return last_; }

private:
    std::vector<Entry> last_;
    std::vector<uint32_t> steady_; // per quad of last_: frames drawn the same before
    bool valid_ = false;
    float mapping_[6] = {};
    PixelRect viewport_;
};

} // namespace engine

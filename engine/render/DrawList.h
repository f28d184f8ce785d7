// What a frame draws, in order: textured or flat quads in design coordinates,
// and clip rectangles. Nodes append to it while the scene is visited; the
// software and SDL backends consume it.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Texture.h"

#include <vector>

namespace engine {

struct DrawCommand {
    enum class Kind { Quad, PushClip, PopClip };
    Kind kind = Kind::Quad;
    RefPtr<Texture> texture; // empty: a flat quad of `color`
    Rect source;             // texel rectangle in the texture, origin top-left
    // Corners in design coordinates: bottom-left, bottom-right, top-left, top-right.
    // The texel rectangle's top-left maps to corner[2].
    Vec2 corner[4];
    Color4B color{255, 255, 255, 255}; // tint times opacity
    bool additive = false;             // particles may glow
    Rect clip;                         // PushClip: the clip rectangle in design coordinates
};

class DrawList {
public:
    void clear() { commands_.clear(); }
    void add(DrawCommand cmd) { commands_.push_back(std::move(cmd)); }
    // A textured quad of `source` texels mapped through `world` onto the
    // local rectangle (0,0)-(size); flipX/flipY mirror the texels. `rotated`
    // says the texels are stored turned 90 degrees clockwise (atlas frames).
    void addQuad(const RefPtr<Texture>& tex, const Rect& source, const AffineTransform& world, Size size,
                 Color4B color, bool flipX = false, bool flipY = false, bool additive = false,
                 bool rotated = false);
    // The same onto the local rectangle `local` (a trimmed frame's place in its picture).
    void addQuad(const RefPtr<Texture>& tex, const Rect& source, const AffineTransform& world,
                 const Rect& local, Color4B color, bool flipX = false, bool flipY = false,
                 bool additive = false, bool rotated = false);
    void addRect(const AffineTransform& world, const Rect& local, Color4B color);
    void pushClip(const Rect& designRect);
    void popClip();
    const std::vector<DrawCommand>& commands() const { return commands_; }
    size_t size() const { return commands_.size(); }

private:
    std::vector<DrawCommand> commands_;
};

} // namespace engine

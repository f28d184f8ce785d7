/*
 * Turns quads and clip changes into DrawCommands appended in call order, which is the order they
 * are drawn in. Corners are taken through the world transform here, so a command carries no
 * transform of its own. Mirroring and atlas rotation only change which corner goes in which slot;
 * the texel rectangle is stored untouched.
 */
#include "engine/render/DrawList.h"

#include <utility>

namespace engine {

void DrawList::addQuad(const RefPtr<Texture>& tex, const Rect& source, const AffineTransform& world,
                       Size size, Color4B color, bool flipX, bool flipY, bool additive, bool rotated)
{
    addQuad(tex, source, world, Rect(Vec2(), size), color, flipX, flipY, additive, rotated);
}

void DrawList::addQuad(const RefPtr<Texture>& tex, const Rect& source, const AffineTransform& world,
                       const Rect& local, Color4B color, bool flipX, bool flipY, bool additive, bool rotated)
{
    // Corners of the picture as shown, before any mirroring.
    Vec2 bl = world.apply({local.getMinX(), local.getMinY()});
    Vec2 br = world.apply({local.getMaxX(), local.getMinY()});
    Vec2 tl = world.apply({local.getMinX(), local.getMaxY()});
    Vec2 tr = world.apply({local.getMaxX(), local.getMaxY()});
    // Swapping corners mirrors the picture while source keeps its positive size. It happens before
    // the rotated case, so flipX and flipY follow the picture as shown, not as stored.
    if (flipX) {
        std::swap(bl, br);
        std::swap(tl, tr);
    }
    if (flipY) {
        std::swap(bl, tl);
        std::swap(br, tr);
    }
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Quad;
    cmd.texture = tex;
    cmd.source = source;
    cmd.color = color;
    cmd.additive = additive;
    // For an untransformed 20 by 10 rectangle at the origin, corner[2] is (0,0) and corner[3] is
    // (0,10): the stored top edge runs up the shown left side.
    if (rotated) {
        // Stored turned clockwise: the stored top-left is the shown
        // bottom-left, the stored top-right the shown top-left, and so on.
        cmd.corner[0] = br;
        cmd.corner[1] = tr;
        cmd.corner[2] = bl;
        cmd.corner[3] = tl;
    } else {
        cmd.corner[0] = bl;
        cmd.corner[1] = br;
        cmd.corner[2] = tl;
        cmd.corner[3] = tr;
    }
    commands_.push_back(std::move(cmd));
}

// Leaves texture empty, which marks a flat quad, and uses the same corner order as an unflipped
// addQuad().
void DrawList::addRect(const AffineTransform& world, const Rect& local, Color4B color)
{
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Quad;
    cmd.color = color;
    cmd.corner[0] = world.apply({local.getMinX(), local.getMinY()});
    cmd.corner[1] = world.apply({local.getMaxX(), local.getMinY()});
    cmd.corner[2] = world.apply({local.getMinX(), local.getMaxY()});
    cmd.corner[3] = world.apply({local.getMaxX(), local.getMaxY()});
    commands_.push_back(std::move(cmd));
}

// The rectangle is stored as given, not cut to the enclosing clip; that is left to whoever reads
// the list.
void DrawList::pushClip(const Rect& designRect)
{
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::PushClip;
    cmd.clip = designRect;
    commands_.push_back(std::move(cmd));
}

// Ends the latest open pushClip(); balance is not checked here.
void DrawList::popClip()
{
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::PopClip;
    commands_.push_back(std::move(cmd));
}

} // namespace engine

// The fast software path: draws a DrawList with the pixman compositor (SIMD
// fast paths for premultiplied "over", "add", scaling and solid fills) into
// premultiplied 32-bit pixels, B, G, R, A in memory: the layout of a window
// surface and of an ARGB streaming texture, so the window takes the frame as
// it is.
//
// It draws what the reference SoftwareRenderer draws, to within rounding:
// pixel centres inside a quad are covered, texels are sampled bilinear (or
// nearest) and clamped to the quad's own texel rectangle, colours tint by
// multiplication. Quads that stay axis-aligned (moves, scales, flips, quarter
// turns) match it at the edges too; other turns get the compositor's soft
// edge of half a texel.
//
// Each texture gets a premultiplied copy once per version of its pixels (kept
// on the texture), so nothing is converted per frame. Tint and opacity are
// applied while compositing, through a solid mask: a colour that changes
// every frame costs no memory. Only mirrored and quarter-turned quads keep
// prepared texels, while they are drawn.
//
// Shortcuts (setShortcuts), each giving the same pixels as the compositor:
// turned pictures are sampled by TurnedQuad in one pass; large upright ones
// draw only where their tiles hold something; small upright scaled ones that
// draw the same in consecutive frames keep their samples at their size in
// pixels (at most 16 MB in all, dropped a second after their last use) and
// are drawn from them texel for pixel.
//
// render() may be limited to a set of damaged rectangles: only those are
// cleared and drawn, and commands that touch none of them cost nothing.
// Whatever lies under an opaque full-screen picture is not drawn at all.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class PixmanRenderer {
public:
    PixmanRenderer();
    PixmanRenderer(int pixelW, int pixelH, Size designSize);
    ~PixmanRenderer();
    PixmanRenderer(const PixmanRenderer&) = delete;
    PixmanRenderer& operator=(const PixmanRenderer&) = delete;

    // Draws into a buffer of its own of this size (cleared to transparent
    // black when the size changes), mapping (0,0)-(designSize) onto it, y flipped.
    void setTarget(int pixelW, int pixelH, Size designSize);
    // Draws into the caller's pixels instead (a window surface): 32 bits a
    // pixel, B, G, R, A in memory, `strideBytes` a row. They must outlive
    // the use; the mapping is left to setDesignToPixel().
    void setExternalTarget(void* pixels, int pixelW, int pixelH, int strideBytes);
    void setDesignToPixel(const AffineTransform& t) { toPixel_ = t; }
    const AffineTransform& designToPixel() const { return toPixel_; }
    // Nothing is drawn outside this rectangle (the frame inside a larger
    // window); the whole target by default.
    void setViewport(const PixelRect& r) { viewport_ = r; }
    const PixelRect& viewport() const { return viewport_; }
    void setBilinear(bool on) { bilinear_ = on; }
    bool bilinear() const { return bilinear_; }
    // The shortcuts above, on by default. Off, everything goes through the
    // compositor as it is (what they are measured and tested against).
    void setShortcuts(bool on) { shortcuts_ = on; }
    // Once a texture's premultiplied copy is made, its straight pixels are
    // released when they can be read again (the window; not screenshots).
    void setReleaseSourcePixels(bool on) { releaseSource_ = on; }

    int width() const { return width_; }
    // The premultiplied copy of a picture that render() keeps on its
    // texture, made by any thread (a loader's; see TextureCache::setDecodeAhead).
    static std::shared_ptr<void> prepareTexels(const Image& image);
    // Bytes held in prepared (mirrored, turned) texels and kept samples.
    size_t preparedBytes() const;
    int height() const { return height_; }

    // Fills the viewport (or only `damage`, when given).
    void clear(Color4B color, const std::vector<PixelRect>* damage = nullptr);
    // Draws on top of what the target holds; with `damage`, only inside it.
    // Returns the number of quads drawn.
    int render(const DrawList& list, const std::vector<PixelRect>* damage = nullptr);
    int render(const std::vector<DrawCommand>& commands, const std::vector<PixelRect>* damage = nullptr);
    // Only the quads of commands [from, to); the clips before them still apply.
    int render(const std::vector<DrawCommand>& commands, const std::vector<PixelRect>* damage, size_t from,
               size_t to);

    // While set, clear() and render() draw into `layer` instead: pixels of
    // the target's width and height, width() words a row, kept by the caller
    // (a picture of the frame's lower part, composited once). Empty: the target again.
    void setLayer(uint32_t* layer);
    // Copies `rects` of such a layer onto the target, pixel for pixel.
    void copyLayer(const uint32_t* layer, const std::vector<PixelRect>& rects);

    // The pixels: premultiplied B, G, R, A words, stride() bytes a row.
    const uint32_t* pixels() const { return pixels_; }
    int stride() const { return strideBytes_; }
    // The target as a straight-alpha RGBA picture (screenshots, tests).
    Image toImage() const;

    // The first command worth drawing: the last quad that covers the whole
    // viewport with opaque pixels (outside any clip) hides everything before it.
    size_t firstVisible(const std::vector<DrawCommand>& commands) const;

    // Where a quad lands in pixels (its bounding box, not yet clipped).
    PixelRect pixelBounds(const DrawCommand& cmd) const;
    PixelRect toPixelRect(const Rect& designRect) const;

    // Clear, draw, hand back: the one-call form.
    static Image renderToImage(const DrawList& list, int pixelW, int pixelH, Size designSize,
                               Color4B clearColor = {0, 0, 0, 255});

private:
    struct Impl;
    bool drawQuad(const DrawCommand& cmd, const PixelRect& clip);
    void bindTarget();

    std::unique_ptr<Impl> impl_;
    std::vector<uint32_t> own_;
    uint32_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0, strideBytes_ = 0;
    AffineTransform toPixel_;
    PixelRect viewport_;
    bool bilinear_ = true;
    bool shortcuts_ = true;
    bool releaseSource_ = false;
};

} // namespace engine

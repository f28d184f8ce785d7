// Draws a DrawList into an Image on the CPU: headless screenshots, the
// desktop fallback when there is no GPU, and captures of the running scene.
//
// Design coordinates (origin bottom-left, y up) map to pixels (rows top-down)
// through one affine transform; setTarget() builds the usual one that shows
// the design rectangle (0,0)-(designSize) on the whole image. Textured quads
// may carry any affine transform: each pixel centre inside the quad is mapped
// back to the texels and sampled (bilinear by default, clamped to the quad's
// own texel rectangle so atlas neighbours never bleed in). Colours are tinted
// by multiplication and blended straight-alpha source-over, or additively.
// Clip rectangles intersect while pushed. A quad is the parallelogram of its
// corners 2 (texel top-left), 3 and 0; corner 1 only bounds it.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

#include <vector>

namespace engine {

class SoftwareRenderer {
public:
    SoftwareRenderer() = default;
    SoftwareRenderer(int pixelW, int pixelH, Size designSize) { setTarget(pixelW, pixelH, designSize); }

    // Resizes the image (contents cleared to transparent black when the size
    // changes) and maps (0,0)-(designSize) onto it, y flipped.
    void setTarget(int pixelW, int pixelH, Size designSize);
    // Any other mapping from design coordinates to pixel coordinates.
    void setDesignToPixel(const AffineTransform& t) { toPixel_ = t; }
    const AffineTransform& designToPixel() const { return toPixel_; }
    void setBilinear(bool on) { bilinear_ = on; }
    bool isBilinear() const { return bilinear_; }

    void clear(Color4B color);
    // Draws on top of what the image holds.
    void render(const DrawList& list);
    void render(const std::vector<DrawCommand>& commands);

    const Image& image() const { return image_; }
    Image& image() { return image_; }
    Image takeImage() { return std::move(image_); }

    // Clear, draw, hand back: the one-call form for screenshots.
    static Image renderToImage(const DrawList& list, int pixelW, int pixelH, Size designSize,
                               Color4B clearColor = {0, 0, 0, 255});

private:
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // x1, y1 exclusive
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    void drawQuad(const DrawCommand& cmd, const PixelRect& clip);
    PixelRect toPixelRect(const Rect& designRect) const;

    Image image_;
    AffineTransform toPixel_;
    bool bilinear_ = true;
};

} // namespace engine

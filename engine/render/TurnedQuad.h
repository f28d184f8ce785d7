// Draws a turned (or otherwise transformed) picture onto premultiplied
// 32-bit pixels, sampled bilinear, the way the compositor's general path
// draws it, but in one pass and only where the picture can reach.
//
// Each pixel samples at its centre pushed through a 16.16 fixed-point
// affine mapping, pixel to texel. The four texels around the sample point
// are weighted by the point's fraction, cut to 7 bits, and texels outside
// the picture count as transparent, so the picture fades out over half a
// texel at its edges. The compositor's own rounding is kept throughout (the
// first point of each row is mapped as it maps it, later points step by the
// mapping's column), so both draw the very same pixels.
//
// Per row only the pixels whose sample can touch the picture are visited;
// those whose four texels lie inside it are read without a check (four
// pixels at a time where the machine has SSE2), the rest with one, so no
// texel outside the picture is ever read.
#pragma once

#include "engine/render/PixelRect.h"

#include <cstdint>

namespace engine {

struct TurnedQuad {
    enum class Blend {
        Over,       // premultiplied "over", the texels times `opacity`
        TintedOver, // the destination loses the texels' alpha times `opacity`, then gains texels times `tint`
        Add,        // the destination gains texels times `tint`, colour only: its alpha stays
    };

    // The picture: premultiplied words, `stride` words a row.
    const uint32_t* texels = nullptr;
    int width = 0, height = 0, stride = 0;
    // Texel coordinate of a point (x, y) of the target, 16.16 fixed point:
    // u = m[0][0] x + m[0][1] y + m[0][2], v likewise with m[1].
    int32_t m[2][3] = {};
    Blend blend = Blend::Over;
    uint8_t opacity = 255;
    uint32_t tint = 0; // premultiplied A, R, G, B word (TintedOver, Add)
    // AVX2 where the processor has it (off: SSE2 only; the same pixels).
    bool wide = true;

    // Draws into `box` of the target (premultiplied words, `strideWords` a row).
    void draw(uint32_t* target, int strideWords, const PixelRect& box) const;
};

} // namespace engine

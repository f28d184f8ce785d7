// Turned pictures drawn by the renderer's own sampler against the
// compositor's general path: the same pixels, bit for bit, at any angle and
// scale, with opacity, tint and glow, cut by the target's edge, a clip or
// the damage, and never a texel from outside the picture (the atlas
// neighbours stay out; under the sanitizers, so does memory past the texels).
#include "engine/render/TurnedQuad.h"
#include "engine/render/DrawList.h"
#include "engine/render/PixmanRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The drawing tests render each case twice, on fresh targets with the same background, and accept
// no difference in any pixel. One test goes through PixmanRenderer, where a switch picks the path
// and a DrawList carries the transform, tint, clip and glow. The other fills in a TurnedQuad by
// hand and draws it into plain buffers, once with each loop. Both take their artwork from the same
// generated picture, whose texels vary in colour and opacity so that a slip in sampling or
// blending has something to show on.
constexpr int W = 200, H = 160;

// Every texel its own colour, a soft round rim, transparent corners.
Image picture(int w, int h)
{
    Image img = Image::filled(w, h, 0, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            const int cx = 2 * x + 1 - w, cy = 2 * y + 1 - h;
            // cx and cy are twice the distance from the centre, which keeps the half-texel centres
            // in whole numbers. In a 2 by 2 picture each is 1 or -1, so r2 is 25 + 25 = 50 and all
            // four texels stay opaque.
            const int r2 = (cx * cx * 100) / (w * w) + (cy * cy * 100) / (h * h); // 0 centre .. 200 corner
            p[0] = uint8_t(40 + x * 215 / w);
            p[1] = uint8_t(255 - y * 200 / h);
            p[2] = uint8_t((x * 13 + y * 7) & 255);
            // Between 55 and 99 the opacity falls in steps of 5, from 225 down to 5, and from 100
            // on it is 0. The colours stay set even where the opacity is 0.
            p[3] = r2 < 55 ? 255 : r2 < 100 ? uint8_t((100 - r2) * 5) : 0;
        }
    return img;
}

// An atlas: the picture at (8, 6), opaque green all round it.
Image atlasWith(const Image& pic)
{
    // The extra 20 columns and 14 rows leave a green border of 8 texels on the left, 12 on the
    // right, 6 above and 8 below. If only one path reads across the picture's edge, the green
    // shows up as a difference.
    Image img = Image::filled(pic.width + 20, pic.height + 14, 0, 255, 0, 255);
    for (int y = 0; y < pic.height; ++y)
        std::memcpy(img.pixel(8, y + 6), pic.pixel(0, y), size_t(pic.width) * 4);
    return img;
}

// A background with translucent parts, so that every channel of the blend shows.
void background(PixmanRenderer& r)
{
    // The pixels are written straight into the renderer's own buffer, so this has to run before
    // render(), which blends over them.
    uint32_t* px = const_cast<uint32_t*>(r.pixels());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t a = (x / 25 + y / 20) % 3 == 0 ? 120 : 255;
            // The colours are multiplied by the opacity, so no channel exceeds it: where a is 120,
            // blue becomes 90 * 120 / 255 = 42.
            const uint32_t red = (x * 255 / W) * a / 255, green = (y * 255 / H) * a / 255,
                           blue = 90 * a / 255;
            px[size_t(y) * W + x] = a << 24 | red << 16 | green << 8 | blue;
        }
}

struct Case {
    std::string name;
    bool inAtlas;   // the picture's rectangle inside an atlas, or the whole texture
    int picW, picH; // texels
    Vec2 at;        // design point of the picture's centre
    // The scales act along the picture's own axes, before the turn.
    float degrees, sx, sy;
    Color4B color;
    bool additive;
    Rect clip;                     // empty: none
    std::vector<PixelRect> damage; // empty: the whole target
};

// Draws one case on a new renderer; `own` chooses the renderer's own sampler, and false leaves the
// work to the compositor's general path. Everything else is equal between two calls, so a
// difference in the result can only come from that choice.
std::vector<uint32_t> draw(const Case& c, const RefPtr<Texture>& tex, const Rect& source, bool own)
{
    PixmanRenderer r(W, H, {W, H});
    r.setShortcuts(own);
    background(r);
    DrawList list;
    if (c.clip.size.width > 0) list.pushClip(c.clip);
    // The transforms apply from right to left: the picture's centre goes to the origin, then it is
    // scaled, turned and moved to `at`. Without the first shift, (-24, -20) for a 48 by 40
    // picture, it would turn about its corner.
    list.addQuad(tex, source,
                 AffineTransform::translation(c.at.x, c.at.y) * AffineTransform::rotation(c.degrees) *
                     AffineTransform::scaling(c.sx, c.sy) *
                     AffineTransform::translation(-c.picW / 2.0f, -c.picH / 2.0f),
                 Size(float(c.picW), float(c.picH)), c.color, false, false, c.additive);
    if (c.clip.size.width > 0) list.popClip();
    r.render(list, c.damage.empty() ? nullptr : &c.damage);
    // The pixels are copied out because the renderer and its buffer end with this function.
    return {r.pixels(), r.pixels() + size_t(W) * H};
}

TEST(TurnedQuad, DrawsWhatTheCompositorDrawsAtEveryAngleBlendAndEdge)
{
    const Color4B white{255, 255, 255, 255};
    // The angles fall on both sides of upright and past a quarter turn, with scales above and
    // below 1. At 0.4 degrees a 48 texel row climbs only about a third of a pixel, while the one
    // texel wide and two by two pictures have hardly any inner texels, so sampling is nearly all
    // edge.
    const std::vector<Case> cases = {
        {"a hair off upright", true, 48, 40, {100, 80}, 0.4f, 1, 1, white, false, {}, {}},
        {"turned and enlarged", true, 48, 40, {100, 80}, 33, 1.7f, 1.7f, white, false, {}, {}},
        {"turned and shrunk, squashed", true, 48, 40, {90, 70}, -71, 0.45f, 0.8f, white, false, {}, {}},
        {"nearly upside down", true, 48, 40, {100, 80}, 179.3f, 1.1f, 1, white, false, {}, {}},
        {"past a quarter turn", false, 48, 40, {100, 80}, 93, 1.3f, 1.2f, white, false, {}, {}},
        {"translucent", true, 48, 40, {100, 80}, 12, 1.2f, 1.2f, {255, 255, 255, 97}, false, {}, {}},
        {"tinted", true, 48, 40, {100, 80}, -24, 1.5f, 1.5f, {255, 160, 60, 255}, false, {}, {}},
        {"tinted and translucent",
         false,
         48,
         40,
         {100, 80},
         141,
         1.4f,
         1,
         {90, 200, 255, 170},
         false,
         {},
         {}},
        {"glowing", true, 48, 40, {100, 80}, 58, 1.6f, 1.6f, white, true, {}, {}},
        {"glowing, tinted, faint", false, 48, 40, {100, 80}, -130, 1, 1.4f, {250, 120, 20, 60}, true, {}, {}},
        {"over the target's corner", false, 48, 40, {8, 10}, 25, 2, 2, white, false, {}, {}},
        {"over the far edges",
         false,
         48,
         40,
         {195, 155},
         -40,
         1.8f,
         1.8f,
         {200, 255, 255, 230},
         false,
         {},
         {}},
        {"in a clip",
         true,
         48,
         40,
         {100, 80},
         17,
         2.2f,
         2.2f,
         {255, 255, 255, 200},
         false,
         Rect(70, 50, 41, 33),
         {}},
        {"across the damage",
         true,
         48,
         40,
         {100, 80},
         -36,
         2,
         2,
         {255, 230, 200, 255},
         true,
         {},
         {{60, 30, 110, 70}, {120, 64, 170, 140}, {20, 100, 60, 150}}},
        {"one texel wide", false, 1, 30, {100, 80}, 30, 9, 2, white, false, {}, {}},
        {"two by two", false, 2, 2, {100, 80}, -45, 20, 20, {255, 200, 100, 220}, false, {}, {}},
        {"smaller than a pixel", false, 48, 40, {100, 80}, 70, 0.02f, 0.03f, white, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image pic = picture(c.picW, c.picH);
        const RefPtr<Texture> tex =
            Texture::createWithImage(c.inAtlas ? atlasWith(pic) : pic, "turned_" + c.name);
        const Rect source =
            c.inAtlas ? Rect(8, 6, float(c.picW), float(c.picH)) : Rect(0, 0, float(c.picW), float(c.picH));
        const std::vector<uint32_t> theirs = draw(c, tex, source, false), ours = draw(c, tex, source, true);
        // The same background with nothing drawn on it tells which pixels the compositor's path
        // changed.
        PixmanRenderer untouched(W, H, {W, H});
        background(untouched);
        int drawn = 0, differ = 0;
        for (size_t i = 0; i < theirs.size(); ++i) {
            drawn += theirs[i] != untouched.pixels()[i];
            // Every differing pixel is counted, but only the first three are printed, so a broad
            // mismatch doesn't flood the log.
            if (ours[i] != theirs[i] && differ++ < 3)
                ADD_FAILURE() << "pixel (" << i % W << ", " << i / W << "): " << std::hex << ours[i]
                              << " against " << theirs[i];
        }
        EXPECT_EQ(differ, 0);
        // Two blank results would match as well, so a case must change more than 30 pixels. The
        // tiny one is exempt: at 0.02 by 0.03 it covers about 0.96 by 1.2 pixels.
        if (c.name != "smaller than a pixel") {
            EXPECT_GT(drawn, 30) << "the case draws nothing to compare";
        }
    }
}

// The widest inner loop the processor has and the plain SSE2 one give the
// same pixels, drawn straight, for each blend, at several turns.
TEST(TurnedQuad, WideAndNarrowLoopsDrawTheSame)
{
    constexpr int PW = 50, PH = 44, TW = 160, TH = 120;
    const Image pic = picture(PW, PH);
    std::vector<uint32_t> texels(size_t(PW) * PH);
    for (size_t i = 0; i < texels.size(); ++i) {
        const uint8_t* p = &pic.rgba[i * 4];
        const uint32_t a = p[3];
        // TurnedQuad is given raw texels here, so the test does the conversion itself: RGBA bytes
        // become words with opacity on top and colours multiplied by it. A red of 40 at opacity
        // 200 becomes 31.
        auto pm = [&](uint8_t c) { return uint32_t(c) * a / 255; };
        texels[i] = a << 24 | pm(p[0]) << 16 | pm(p[1]) << 8 | pm(p[2]);
    }
    struct Blend {
        TurnedQuad::Blend blend;
        uint8_t opacity;
        uint32_t tint;
    };
    const Blend blends[] = {{TurnedQuad::Blend::Over, 255, 0},
                            {TurnedQuad::Blend::Over, 140, 0},
                            {TurnedQuad::Blend::TintedOver, 200, 0xc8b46428},
                            {TurnedQuad::Blend::Add, 255, 0x00f0a050}};
    for (const float degrees : {3.f, 41.f, 128.f, -77.f})
        for (const Blend& b : blends) {
            SCOPED_TRACE(testing::Message()
                         << degrees << " degrees, blend " << int(b.blend) << ", opacity " << int(b.opacity));
            // Pixel to texel: about the target's centre, turned and enlarged 1.6 times.
            const double r = degrees * 3.14159265358979 / 180, k = 1 / 1.6;
            // The matrix leads from target to picture, so an enlargement of 1.6 appears as its
            // inverse, 0.625.
            const double a = std::cos(r) * k, c = std::sin(r) * k;
            TurnedQuad q;
            q.texels = texels.data();
            q.width = PW;
            q.height = PH;
            q.stride = PW;
            // The last column pins the centres together: pixel (80, 60) lands on texel position
            // (25, 22) whatever the angle, because the turned terms cancel there.
            const double m[2][3] = {{a, -c, PW / 2.0 - a * 80 + c * 60}, {c, a, PH / 2.0 - c * 80 - a * 60}};
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 3; ++col)
                    q.m[row][col] = int32_t(std::lround(m[row][col] * 65536));
            // The matrix is now in fixed point with 16 fraction bits: at 3 degrees the first
            // entry, about 0.62414, is stored as 40904.
            q.blend = b.blend;
            q.opacity = b.opacity;
            q.tint = b.tint;
            std::vector<uint32_t> out[2];
            for (int wide = 0; wide < 2; ++wide) {
                out[wide].resize(size_t(TW) * TH);
                // Drawing blends into the buffer, so each pass starts from the same fresh fill.
                // Every seventh pixel is translucent, and as 160 is not a multiple of 7, those
                // pixels shift by one column from row to row and meet the loops at different
                // positions. Adding at most 12 never carries out of the lowest byte.
                for (size_t i = 0; i < out[wide].size(); ++i)
                    out[wide][i] = (i % 7 == 0 ? 0x80402010u : 0xff3060a0u) + uint32_t(i % 13);
                q.wide = wide != 0;
                q.draw(out[wide].data(), TW, {0, 0, TW, TH});
            }
            EXPECT_EQ(out[0], out[1]);
        }
}

} // namespace

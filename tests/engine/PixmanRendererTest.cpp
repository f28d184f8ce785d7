/*
 * Draws the same command lists in two ways and compares the pixels. The agreement tests set
 * PixmanRenderer against SoftwareRenderer and allow small rounding differences, measured by
 * compare() and held against two shared limits. The shortcut tests set PixmanRenderer against
 * itself with its shortcuts switched on and off, and there the pixels must be identical. Checks on
 * how much was drawn or kept go with several comparisons, so that two blank pictures, or a cache
 * that holds nothing, cannot pass.
 */
#include "engine/render/PixmanRenderer.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "tests/support/FrameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

using namespace engine;

namespace {

constexpr int W = 160, H = 120;

// Round pictures with a soft rim and transparent corners, every texel its own colour.
Image picture(int w, int h)
{
    Image img = Image::filled(w, h, 0, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            // Measured from the centre of the texel, in parts of the picture's size, so the middle
            // of the picture is 0 and its edges lie at about half a unit on either side.
            const float cx = (x + 0.5f) / w - 0.5f, cy = (y + 0.5f) / h - 0.5f;
            const float r = std::sqrt(cx * cx + cy * cy);
            p[0] = uint8_t(x * 255 / w);
            p[1] = uint8_t(y * 255 / h);
            p[2] = uint8_t((x * 7 + y * 3) & 255);
            // Opaque up to a radius of 0.4, then falling evenly to nothing at 0.5: a radius of
            // 0.45 gives about 127. The factor 2550 makes the ramp begin at 255, so there is no
            // jump where it meets the opaque part. The corners, at about 0.7, are transparent.
            p[3] = r < 0.4f ? 255 : r < 0.5f ? uint8_t((0.5f - r) * 2550) : 0;
        }
    return img;
}

// Two measures, because each misses something: a mean hides a few badly wrong pixels, and a count
// of far pixels hides a slight shift over the whole picture.
struct Agreement {
    double meanDiff = 0;    // per channel, over every pixel
    double farFraction = 0; // pixels where a channel differs by more than 8
};

// Both images must have the same size and at least one pixel, since b is read by the indices of a
// and the sums are divided by the number of pixels.
Agreement compare(const Image& a, const Image& b)
{
    Agreement out;
    long long sum = 0, far = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        // The largest difference of the four channels, so a pixel counts once as far off, however
        // many of its channels are.
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            const int d = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            sum += d;
            worst = std::max(worst, d);
        }
        if (worst > 8) ++far;
    }
    const size_t pixels = a.rgba.size() / 4;
    out.meanDiff = double(sum) / (pixels * 4);
    // At 160 by 120 there are 19200 pixels, so a limit of 0.002 lets 38 of them be far off.
    out.farFraction = double(far) / pixels;
    return out;
}

// The tolerance: rounding differs (the compositor filters with fewer weight
// bits), and turned edges soften a little; anything more is a real fault.
constexpr double kMeanDiff = 0.25, kFarFraction = 0.002;

// Pixels that are not the opaque black of the clear.
int covered(const Image& img)
{
    // Alpha is left out, as the cleared background is opaque too; a pixel counts once any of its
    // colour channels is not zero.
    int n = 0;
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        n += (img.rgba[i] | img.rgba[i + 1] | img.rgba[i + 2]) != 0;
    return n;
}

class PixmanAgreement : public testsupport::EngineFixture {};

TEST_F(PixmanAgreement, MatchesTheReferenceRendererOnEachScene)
{
    RefPtr<Texture> atlas = Texture::createWithImage(picture(64, 64), "agree_atlas");
    // Two pictures side by side, so a bleeding neighbour would show.
    Image pair = Image::filled(80, 40, 0, 0, 0, 0);
    // The left half gets the round picture with its soft, transparent rim; the right half is solid
    // green. A sample that reaches across the border at x = 40 would therefore leave a green
    // fringe.
    const Image left = picture(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) {
            uint8_t* d = pair.pixel(x, y);
            if (x < 40) {
                std::memcpy(d, left.pixel(x, y), 4);
            } else {
                d[0] = 0;
                d[1] = 255;
                d[2] = 0;
                d[3] = 255;
            }
        }
    RefPtr<Texture> pairTex = Texture::createWithImage(pair, "agree_pair");

    struct Scene {
        const char* name;
        std::function<void(DrawList&)> build;
    };
    const AffineTransform id = AffineTransform::identity();
    const std::vector<Scene> scenes = {
        {"alpha texel for pixel",
         [&](DrawList& l) {
             // Moved by whole pixels and not scaled, so texels fall exactly on pixels and the
             // blending is tested without any filtering.
             l.addQuad(atlas, Rect(0, 0, 64, 64), AffineTransform::translation(10, 20), Size(64, 64),
                       {255, 255, 255, 255});
         }},
        {"scaled up and down, mirrored",
         [&](DrawList& l) {
             // Fractional offsets and scales put the samples between texels, which brings in the
             // filter.
             l.addQuad(atlas, Rect(0, 0, 64, 64),
                       AffineTransform::translation(5.3f, 7.6f) * AffineTransform::scaling(1.7f, 1.3f),
                       Size(64, 64), {255, 255, 255, 255});
             // The trailing flags are mirror, flip and additive, in that order.
             l.addQuad(atlas, Rect(0, 0, 64, 64),
                       AffineTransform::translation(100, 30) * AffineTransform::scaling(0.6f, 0.8f),
                       Size(64, 64), {255, 255, 255, 255}, true, false);
         }},
        {"turned",
         [&](DrawList& l) {
             // Read from the right: the centre of the 64 by 64 picture is moved to the origin,
             // turned there and then placed at (80, 60), so the picture turns about its own
             // middle.
             l.addQuad(atlas, Rect(0, 0, 64, 64),
                       AffineTransform::translation(80, 60) * AffineTransform::rotation(33) *
                           AffineTransform::translation(-32, -32),
                       Size(64, 64), {255, 255, 255, 255});
             l.addRect(AffineTransform::translation(30, 30) * AffineTransform::rotation(-20),
                       Rect(0, 0, 30, 20), {200, 40, 40, 180});
         }},
        {"opacity, tint, additive",
         [&](DrawList& l) {
             // Covers half of the height, so the quads that reach across its edge blend over both
             // this colour and the cleared black.
             l.addRect(id, Rect(0, 0, 160, 60), {30, 90, 160, 255});
             l.addQuad(atlas, Rect(0, 0, 64, 64), AffineTransform::translation(4, 4), Size(64, 64),
                       {255, 255, 255, 128});
             l.addQuad(atlas, Rect(0, 0, 64, 64), AffineTransform::translation(50, 30), Size(64, 64),
                       {255, 160, 60, 200});
             l.addQuad(atlas, Rect(0, 0, 64, 64), AffineTransform::translation(90, 10), Size(64, 64),
                       {255, 255, 255, 255}, false, false, true);
             l.addRect(id, Rect(20, 70, 120, 30), {255, 255, 0, 90});
         }},
        {"tints scaled, mirrored, turned and added",
         [&](DrawList& l) {
             // Fills the target, so that tint, opacity and adding have a ground with colour in it
             // to act on.
             l.addRect(id, Rect(0, 0, 160, 120), {70, 140, 40, 255});
             l.addQuad(atlas, Rect(0, 0, 64, 64),
                       AffineTransform::translation(2.4f, 3.1f) * AffineTransform::scaling(1.3f, 0.9f),
                       Size(64, 64), {90, 200, 255, 170});
             l.addQuad(atlas, Rect(0, 0, 64, 64),
                       AffineTransform::translation(70, 40) * AffineTransform::scaling(0.7f, 1.1f),
                       Size(64, 64), {255, 40, 120, 255}, true, false);
             l.addQuad(atlas, Rect(0, 0, 64, 64),
                       AffineTransform::translation(120, 70) * AffineTransform::rotation(-27) *
                           AffineTransform::translation(-32, -32),
                       Size(64, 64), {30, 255, 180, 220});
             l.addQuad(atlas, Rect(0, 0, 64, 64), AffineTransform::translation(40, 55), Size(64, 64),
                       {250, 120, 20, 160}, false, false, true);
         }},
        {"atlas neighbours and clips",
         [&](DrawList& l) {
             l.addQuad(pairTex, Rect(0, 0, 40, 40),
                       AffineTransform::translation(10, 10) * AffineTransform::scaling(2.5f, 2.5f),
                       Size(40, 40), {255, 255, 255, 255});
             // The clip spans x from 120 to 150 and y from 0 to 60, so the larger rectangle may
             // show only inside that part.
             l.pushClip(Rect(120, 0, 30, 60));
             l.addRect(id, Rect(100, 0, 60, 120), {250, 250, 250, 255});
             l.popClip();
         }},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        DrawList list;
        s.build(list);
        // Both renderers get the very same list, so a difference comes from the drawing and not
        // from how the list was built.
        const Image ref = SoftwareRenderer::renderToImage(list, W, H, {W, H});
        const Image got = PixmanRenderer::renderToImage(list, W, H, {W, H});
        ASSERT_EQ(got.width, W);
        const Agreement a = compare(ref, got);
        // More than 1920 pixels must show something, or two blank pictures would count as
        // agreeing.
        EXPECT_GT(covered(ref), W * H / 10);
        EXPECT_LE(a.meanDiff, kMeanDiff);
        EXPECT_LE(a.farFraction, kFarFraction);
    }
}

// A tint that changes every frame (a reveal's colour animation) draws what
// the reference draws at each step, and leaves nothing behind: no copy of
// the picture per colour.
TEST_F(PixmanAgreement, AnimatedTintsMatchTheReferenceAndKeepNoCopies)
{
    RefPtr<Texture> atlas = Texture::createWithImage(picture(64, 64), "agree_tint");
    // One renderer serves the 40 steps, so anything kept for a colour would pile up in it and show
    // in the count of bytes at the end. The reference is drawn afresh at each step.
    PixmanRenderer window(W, H, {W, H});
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        // The channels stay within a byte for the 40 steps: the last step gives 60, 216, 234 and
        // 237, so none of them wraps.
        const Color4B tint{uint8_t(255 - step * 5), uint8_t(60 + step * 4), uint8_t(step * 6),
                           uint8_t(120 + step * 3)};
        DrawList list;
        list.addRect(AffineTransform::identity(), Rect(0, 0, W, H), {40, 40, 90, 255});
        // Moves by a fraction of a pixel at each step, so the filter meets the texels at changing
        // offsets.
        list.addQuad(atlas, Rect(0, 0, 64, 64),
                     AffineTransform::translation(20 + step * 0.37f, 15) *
                         AffineTransform::scaling(1.6f, 1.6f),
                     Size(64, 64), tint);
        // Stays in place at its natural size while its tint changes.
        list.addQuad(atlas, Rect(0, 0, 64, 64), AffineTransform::translation(90, 40), Size(64, 64), tint,
                     false, false, true);
        // The window keeps its pixels between steps, so without clearing the additive quad would
        // add to the step before.
        window.clear({0, 0, 0, 255});
        window.render(list);
        const Agreement a = compare(SoftwareRenderer::renderToImage(list, W, H, {W, H}), window.toImage());
        EXPECT_LE(a.meanDiff, kMeanDiff);
        EXPECT_LE(a.farFraction, kFarFraction);
    }
    EXPECT_EQ(window.preparedBytes(), 0u);
}

// Trimmed and rotated atlas frames and a label, drawn through the scene graph.
TEST_F(PixmanAgreement, SpritesOfTrimmedFramesAndLabels)
{
    RefPtr<Texture> atlas = Texture::createWithImage(picture(64, 64), "agree_frames");
    // The 40 by 30 piece stands at (10, 6) in an untrimmed picture of 60 by 44, so the sprite has
    // to be placed by the full size and not by the piece.
    auto trimmed = SpriteFrame::createTrimmed(atlas.get(), Rect(8, 8, 40, 30), false, Rect(10, 6, 40, 30),
                                              Size(60, 44), "trimmed");
    // Stored turned by a quarter, so its area in the atlas is 30 by 40 while the piece it shows is
    // 40 by 30.
    auto rotated = SpriteFrame::createTrimmed(atlas.get(), Rect(10, 10, 30, 40), true, Rect(2, 4, 40, 30),
                                              Size(44, 40), "rotated");
    auto a = Sprite::createWithSpriteFrame(trimmed.get());
    a->setPosition(40, 40);
    a->setScale(1.4f);
    scene->addChild(a.get());
    auto b = Sprite::createWithSpriteFrame(rotated.get());
    b->setPosition(110, 50);
    b->setOpacity(200);
    scene->addChild(b.get());
    auto label = Label::createWithSystemFont("Agree 42", "Arial", 22);
    label->setPosition(80, 100);
    label->setColor({255, 220, 120});
    scene->addChild(label.get());
    // Frame and design size both equal the size of the target, so one scene unit is one pixel and
    // the positions above fall inside the picture.
    director->setFrameSize(W, H);
    director->setDesignResolutionSize(W, H, ResolutionPolicy::FIXED_HEIGHT);
    testsupport::runFrames(1);

    DrawList list;
    director->drawScene(list);
    // At least one command for each of the two sprites and the label, so a node that drew nothing
    // is noticed before the pixels are compared.
    ASSERT_GE(list.size(), 3u);
    const Image ref = SoftwareRenderer::renderToImage(list, W, H, {W, H});
    const Image got = PixmanRenderer::renderToImage(list, W, H, {W, H});
    const Agreement ag = compare(ref, got);
    EXPECT_GT(covered(ref), 1500);
    EXPECT_LE(ag.meanDiff, kMeanDiff);
    EXPECT_LE(ag.farFraction, kFarFraction);
}

// A large picture, mostly empty, is drawn only where its texels hold
// something: a lone texel, a one-texel line, a texel on the very edge (which
// the clamp spreads outwards), blobs over tile corners. Scaled up, down and
// flipped, faded, tinted and glowing, whole or across damage, it gives the
// pixels the compositor gives when it draws the whole picture.
TEST(PixmanShortcuts, LargePicturesDrawOnlyWhereTheyHoldSomethingAndTheSame)
{
    // The picture is larger than the target. Scaled by 0.718 its width of 300 becomes about 215
    // and fits into 240, while at 1.9 it becomes 570 and is cut off by the target.
    constexpr int PW = 300, PH = 260, TW = 240, TH = 200;
    Image pic = Image::filled(PW, PH, 0, 0, 0, 0);
    auto put = [&](int x, int y, uint8_t a) {
        uint8_t* p = pic.pixel(x, y);
        // The casts keep the low eight bits, so x = 150 gives 750 and is stored as 238;
        // neighbouring texels get different colours and a sample from the wrong place shows.
        p[0] = uint8_t(x * 5);
        p[1] = uint8_t(y * 3);
        p[2] = uint8_t(x ^ y);
        p[3] = a;
    };
    for (int y = 20; y < 70; ++y)
        for (int x = 25; x < 70; ++x)
            put(x, y, 255); // over the corner of four tiles
    for (int y = 100; y < 230; ++y)
        put(150, y, 200);  // one texel wide
    put(97, 161, 255);     // alone in its tile
    put(PW - 1, 130, 255); // on the edge
    // A block of changing alpha, from 80 to 229, that runs into the corner of the picture and so
    // touches two of its edges.
    for (int y = 200; y < PH; ++y)
        for (int x = 230; x < PW; ++x)
            put(x, y, uint8_t(80 + (x + y) % 150));
    RefPtr<Texture> tex = Texture::createWithImage(pic, "shortcut_large");

    struct Case {
        const char* name;
        float sx, sy;
        bool flipY;
        Color4B color;
        bool additive;
        std::vector<PixelRect> damage;
    };
    const Color4B white{255, 255, 255, 255};
    const std::vector<Case> cases = {
        {"as the window scales", 0.718f, 0.69f, false, white, false, {}},
        {"shrunk", 0.43f, 0.4f, false, {255, 255, 255, 150}, false, {}},
        {"enlarged, flipped", 1.9f, 1.7f, true, white, false, {}},
        {"tinted across the damage",
         0.8f,
         0.77f,
         false,
         {255, 150, 90, 220},
         false,
         {{0, 0, 90, 70}, {100, 60, 240, 130}, {20, 140, 200, 200}}},
        {"glowing across the damage",
         0.7f,
         0.75f,
         false,
         {200, 255, 120, 255},
         true,
         {{40, 30, 120, 160}, {150, 140, 240, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 holds the pixels drawn without the shortcuts, index 1 those drawn with them.
        std::vector<uint32_t> out[2];
        for (int own = 0; own < 2; ++own) {
            // A new renderer for each run, so nothing prepared in one can reach the other.
            PixmanRenderer r(TW, TH, {TW, TH});
            r.setShortcuts(own != 0);
            r.clear({30, 60, 90, 255});
            DrawList list;
            list.addQuad(tex, Rect(0, 0, PW, PH),
                         AffineTransform::translation(3.3f, 2.6f) * AffineTransform::scaling(c.sx, c.sy),
                         Size(PW, PH), c.color, false, c.flipY, c.additive);
            // A null pointer asks for the whole target, so an empty damage list in a case stands
            // for a full redraw.
            r.render(list, c.damage.empty() ? nullptr : &c.damage);
            // Copied, because the pixels belong to a renderer that ends with this pass of the
            // loop.
            out[own].assign(r.pixels(), r.pixels() + size_t(TW) * TH);
        }
        int drawn = 0, differ = 0;
        for (size_t i = 0; i < out[0].size(); ++i) {
            // The clear colour as a packed pixel: 30, 60 and 90 are 1e, 3c and 5a in hexadecimal,
            // below an alpha of ff. What differs from it was drawn on.
            drawn += out[0][i] != 0xff1e3c5au;
            // The counter goes up only where the pixels differ, and just the first three are
            // written out; the rest still count in the check below.
            if (out[1][i] != out[0][i] && differ++ < 3)
                ADD_FAILURE() << "pixel (" << i % TW << ", " << i / TW << "): " << std::hex << out[1][i]
                              << " against " << out[0][i];
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(drawn, 300);
    }
}

// Small pictures scaled the same frame after frame are drawn from samples
// kept for them: lying still, mirrored and tinted, flipped and glowing,
// across the damage, while one moves and one changes its pixels, every
// frame gives the pixels the compositor gives; what is kept goes once it
// is no longer drawn.
TEST(PixmanShortcuts, PicturesDrawnTheSameAgainGiveTheSamePixelsFromTheirKeptSamples)
{
    constexpr int TW = 200, TH = 150;
    RefPtr<Texture> atlas = Texture::createWithImage(picture(64, 64), "kept_atlas");
    RefPtr<Texture> changing = Texture::createWithImage(picture(40, 30), "kept_changing");
    // Both renderers live through the six frames, since samples can be used again only if the
    // renderer that made them is still there.
    PixmanRenderer own(TW, TH, {TW, TH}), plain(TW, TH, {TW, TH});
    plain.setShortcuts(false);
    auto frame = [&](int n) {
        DrawList list;
        list.addQuad(atlas, Rect(0, 0, 64, 64),
                     AffineTransform::translation(10.3f, 8.6f) * AffineTransform::scaling(1.3f, 1.25f),
                     Size(64, 64), {255, 255, 255, 255});
        // Takes a part from inside the atlas, so there are neighbouring texels on its sides that
        // must not leak in.
        list.addQuad(atlas, Rect(8, 4, 48, 40),
                     AffineTransform::translation(90.7f, 20.2f) * AffineTransform::scaling(0.8f, 0.9f),
                     Size(48, 40), {255, 150, 80, 200}, true, false);
        list.addQuad(atlas, Rect(0, 0, 64, 64),
                     AffineTransform::translation(120.1f, 70.4f) * AffineTransform::scaling(1.1f, 0.7f),
                     Size(64, 64), {180, 255, 255, 170}, false, true, true);
        // The one quad that depends on n. A step of 1.7 pixels changes its fractional offset as
        // well, so samples taken for the frame before do not fit.
        list.addQuad(atlas, Rect(0, 0, 64, 64),
                     AffineTransform::translation(30 + n * 1.7f, 80) * AffineTransform::scaling(0.9f, 0.9f),
                     Size(64, 64), {255, 255, 255, 255});
        list.addQuad(changing, Rect(0, 0, 40, 30),
                     AffineTransform::translation(150.5f, 10.5f) * AffineTransform::scaling(1.2f, 1.2f),
                     Size(40, 30), {255, 255, 255, 255});
        return list;
    };
    const std::vector<PixelRect> damage = {{0, 0, 120, 60}, {100, 40, 200, 150}};
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        // By now the picture has been drawn the same way in four frames, so samples kept from its
        // old pixels would show as a difference here.
        if (n == 4) {
            Image next = picture(40, 30);
            // Alpha is inverted with the colours, so the transparent corners become opaque and
            // even the outline of the picture changes.
            for (uint8_t& b : next.rgba)
                b = uint8_t(255 - b);
            changing->updateImage(next);
        }
        const DrawList list = frame(n);
        // Odd frames redraw only the damage. Clearing and drawing get the same areas, so the
        // pixels outside them stay from the frame before in both renderers.
        const bool limited = n % 2 == 1;
        for (PixmanRenderer* r : {&own, &plain}) {
            r->clear({30, 60, 90, 255}, limited ? &damage : nullptr);
            r->render(list, limited ? &damage : nullptr);
        }
        // The index of the first pixel that differs. When there is none the search runs to the end
        // and gives TW * TH, which is 30000, the value expected below.
        const int differ =
            int(std::mismatch(own.pixels(), own.pixels() + TW * TH, plain.pixels()).first - own.pixels());
        EXPECT_EQ(differ, TW * TH) << "first pixel that differs: (" << differ % TW << ", " << differ / TW
                                   << ")";
    }
    const size_t kept = own.preparedBytes();
    // More than 16384 bytes, one full copy of the atlas at four bytes a texel. Without this check
    // the equal pixels could come from a renderer that kept nothing.
    EXPECT_GT(kept, size_t(64 * 64 * 4)) << "nothing was kept";
    // An empty list draws nothing but still passes as a frame, which is how samples no longer in
    // use grow old and are dropped.
    for (int n = 0; n < 310; ++n) // past the keeping of the mirrored quad's prepared texels too
        own.render(DrawList());
    EXPECT_EQ(own.preparedBytes(), 0u);
}

} // namespace

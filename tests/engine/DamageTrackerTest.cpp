/*
 * Checks that redrawing just the changed parts of a frame gives the same picture as drawing all of
 * it. frame() steps the engine, fills the draw list, lets the tracker compare it with the frame
 * before, then clears and draws within the rectangles it returns. The tracker and the renderer's
 * pixels carry over from frame to frame, so a change must go through frame() to be noticed and
 * painted. The list keeps the latest frame's commands, which the tests use for bounds and for a
 * full redraw to compare with.
 */
#include "engine/render/DamageTracker.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/action/ActionTint.h"
#include "engine/render/DrawList.h"
#include "engine/render/PixmanRenderer.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "tests/support/FrameDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int W = 200, H = 150;

Image disc(int size, uint8_t r, uint8_t g, uint8_t b)
{
    Image img = Image::filled(size, size, r, g, b, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Doubled coordinates put the centre between pixels without fractions. With size 20,
            // pixel 0 gives -19 and pixel 19 gives 19; a corner has 361 + 361 = 722, not below
            // 400, so it is transparent, while pixel (10, 10) has 1 + 1 = 2 and is opaque.
            const int cx = 2 * x + 1 - size, cy = 2 * y + 1 - size;
            img.pixel(x, y)[3] = cx * cx + cy * cy < size * size ? 255 : 0;
        }
    return img;
}

// Which pixels a set of rectangles covers.
std::vector<char> maskOf(const std::vector<PixelRect>& rects)
{
    // One flag per pixel of the frame, so lists that split or overlap their rectangles differently
    // still compare equal when they cover the same area. The loops clamp to the frame, and x1 and
    // y1 are exclusive.
    std::vector<char> m(size_t(W) * H, 0);
    for (const PixelRect& r : rects)
        for (int y = std::max(0, r.y0); y < std::min(H, r.y1); ++y)
            for (int x = std::max(0, r.x0); x < std::min(W, r.x1); ++x)
                m[size_t(y) * W + x] = 1;
    return m;
}

class DamageTest : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        director->setFrameSize(W, H);
        // Design and frame size are equal, so one design point is one pixel.
        director->setDesignResolutionSize(W, H, ResolutionPolicy::FIXED_HEIGHT);
        renderer.setTarget(W, H, {W, H});
        renderer.clear({0, 0, 0, 255});
    }

    // One frame: update, list, damage, draw only the damage.
    std::vector<PixelRect> frame(int* drawn = nullptr)
    {
        testsupport::runFrames(1);
        list.clear();
        director->drawScene(list);
        std::vector<PixelRect> damage = tracker.update(list.commands(), renderer);
        // Clear and render must get the same rectangles: a wider clear would wipe pixels that are
        // not drawn again, and a narrower one would leave old pixels under translucent ones.
        renderer.clear({0, 0, 0, 255}, &damage);
        const int n = renderer.render(list, &damage);
        if (drawn) *drawn = n;
        return damage;
    }

    PixmanRenderer renderer;
    DamageTracker tracker;
    DrawList list;
};

TEST_F(DamageTest, AMoveDamagesExactlyTheOldAndNewBoundsAndStillnessNothing)
{
    auto tex = Texture::createWithImage(disc(20, 200, 80, 40), "damage_disc");
    auto still = Sprite::createWithTexture(tex.get());
    still->setPosition(150, 100);
    scene->addChild(still.get());
    auto moving = Sprite::createWithTexture(tex.get());
    moving->setPosition(40, 40);
    scene->addChild(moving.get());
    frame(); // the first frame is drawn whole

    int drawn = -1;
    EXPECT_TRUE(frame(&drawn).empty());
    EXPECT_EQ(drawn, 0);

    list.clear();
    // Listed without asking the tracker, so its reference stays the frame last drawn. The moving
    // sprite was added last, which makes it the last command.
    director->drawScene(list);
    const PixelRect before = renderer.pixelBounds(list.commands().back());
    // The half point puts the sprite's left and right edges between pixels, so the bounds must
    // take in partly covered columns.
    moving->setPosition(47.5f, 52);
    const std::vector<PixelRect> damage = frame(&drawn);
    const PixelRect after = renderer.pixelBounds(list.commands().back());
    EXPECT_FALSE(before == after);
    EXPECT_EQ(maskOf(damage), maskOf({before, after}));
    EXPECT_EQ(drawn, 1); // the still sprite lies outside the damage

    // Colour, opacity, visibility and a new texture version damage too.
    for (auto change : std::vector<std::function<void()>>{[&] { moving->setOpacity(100); },
                                                          [&] {
                                                              moving->setColor({10, 200, 10});
                                                          },
                                                          [&] { moving->setVisible(false); },
                                                          [&] { tex->updateImage(disc(20, 9, 9, 9)); }}) {
        // The changes add up. Once the moving sprite is hidden, the last change, the new texture
        // image, shows through the still sprite, which uses the same texture. The second frame
        // after a change must be empty, since a change is damage once.
        change();
        EXPECT_FALSE(frame().empty());
        EXPECT_TRUE(frame().empty());
    }
}

TEST_F(DamageTest, DrawingOnlyTheDamageLeavesNoTrails)
{
    auto tex = Texture::createWithImage(disc(24, 240, 200, 60), "trail_disc");
    auto back = Texture::createWithImage(Image::filled(8, 8, 40, 90, 160, 255), "trail_back");
    auto bg = Sprite::createWithTexture(back.get());
    bg->setAnchorPoint({0, 0});
    // The 8 x 8 picture becomes 80 x 80 in the lower left corner, so sprites are redrawn over a
    // picture there and over the bare clear colour elsewhere.
    bg->setScale(10);
    scene->addChild(bg.get(), -1);
    std::vector<RefPtr<Sprite>> sprites;
    for (int i = 0; i < 12; ++i) {
        auto s = Sprite::createWithTexture(tex.get());
        s->setPosition(15.0f + i * 15, 20.0f + (i % 4) * 30);
        // i % 3 chooses turning, moving or fading, and i % 2 the z order. Sprite 4 therefore moves
        // at z 0 and sprite 5 fades at z 1.
        if (i % 3 == 0) s->runAction(RepeatForever::create(RotateBy::create(1.3f, 360)));
        if (i % 3 == 1)
            s->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.4f, Vec2(23, 17)), MoveBy::create(0.4f, Vec2(-23, -17)))));
        if (i % 3 == 2)
            s->runAction(
                RepeatForever::create(Sequence::create(FadeTo::create(0.3f, 60), FadeTo::create(0.3f, 255))));
        scene->addChild(s.get(), i % 2);
        // This reference keeps sprite 4 alive between its removal at frame 20 and its return at
        // frame 50.
        sprites.push_back(s);
    }
    auto label = Label::createWithSystemFont("0", "Arial", 18);
    label->setPosition(100, 130);
    scene->addChild(label.get(), 3);

    for (int f = 0; f < 90; ++f) {
        // The text changes every seventh frame and grows from one digit to two at frame 70, so the
        // label's box changes size as well.
        label->setString(std::to_string(f / 7));
        if (f == 20) sprites[4]->removeFromParent();
        if (f == 35) scene->reorderChild(sprites[5].get(), -1);
        if (f == 50) scene->addChild(sprites[4].get(), 2);
        frame();
        if (f % 15 == 14) {
            // A fresh renderer draws the same list whole. A pixel the tracker failed to report
            // would still hold an older frame's colour and differ here.
            PixmanRenderer full(W, H, {W, H});
            full.clear({0, 0, 0, 255});
            full.render(list);
            ASSERT_EQ(std::memcmp(full.pixels(), renderer.pixels(), size_t(W) * H * 4), 0) << "frame " << f;
        }
    }
}

TEST_F(DamageTest, OpaqueFullScreenPictureHidesWhatLiesUnder)
{
    auto tex = Texture::createWithImage(disc(20, 200, 80, 40), "under_disc");
    auto under = Sprite::createWithTexture(tex.get());
    under->setPosition(50, 50);
    under->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    scene->addChild(under.get());
    auto coverTex = Texture::createWithImage(Image::filled(W, H, 90, 90, 90, 255), "cover");
    auto cover = Sprite::createWithTexture(coverTex.get());
    cover->setAnchorPoint({0, 0});
    scene->addChild(cover.get(), 5);

    int drawn = -1;
    frame(&drawn);
    // Even the first frame, drawn whole, leaves out the command hidden under the cover.
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(frame().empty()); // the turning sprite under it damages nothing

    cover->setOpacity(200); // translucent: both are drawn
    frame(&drawn);
    EXPECT_EQ(drawn, 2);

    // A picture with a transparent pixel does not hide anything either.
    cover->setOpacity(255);
    Image holed = Image::filled(W, H, 90, 90, 90, 255);
    holed.pixel(3, 3)[3] = 0;
    coverTex->updateImage(holed);
    list.clear();
    director->drawScene(list);
    // Index 0 is the lower sprite, so drawing has to start with it again: one transparent pixel at
    // (3, 3) is enough to stop the cover from hiding it.
    EXPECT_EQ(renderer.firstVisible(list.commands()), 0u);
}

} // namespace

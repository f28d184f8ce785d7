#include "engine/render/LayerCache.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/DrawList.h"
#include "engine/render/PixmanRenderer.h"
#include "engine/scene/ClippingRect.h"
#include "engine/scene/Sprite.h"
#include "tests/support/FrameDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace engine;

namespace {

constexpr int W = 160, H = 120;

// A picture with a soft diagonal ramp, so that scaling it shows every
// sampling difference.
Image ramp(int w, int h, uint8_t alpha)
{
    Image img = Image::filled(w, h, 0, 0, 0, alpha);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = uint8_t(x * 255 / w);
            p[1] = uint8_t(y * 255 / h);
            p[2] = uint8_t((x + y) * 7);
        }
    return img;
}

class LayerCacheTest : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        director->setFrameSize(W, H);
        director->setDesignResolutionSize(W, H, ResolutionPolicy::FIXED_HEIGHT);
        resize(W, H);
    }

    void resize(int w, int h)
    {
        cached.setTarget(w, h, {W, H});
        cached.clear({0, 0, 0, 255});
        width = w;
        height = h;
    }

    // One frame drawn with the kept layer, and the same frame drawn whole
    // without it: the pixels must be the same.
    int frame()
    {
        testsupport::runFrames(1);
        list.clear();
        director->drawScene(list);
        const std::vector<PixelRect> damage = tracker.update(list.commands(), cached);
        const int drawn = layers.draw(cached, list.commands(), tracker, damage, {0, 0, 0, 255});
        PixmanRenderer whole(width, height, {W, H});
        whole.clear({0, 0, 0, 255});
        whole.render(list);
        same = std::memcmp(whole.pixels(), cached.pixels(), size_t(width) * height * 4) == 0;
        return drawn;
    }

    RefPtr<Sprite> sprite(const RefPtr<Texture>& tex, float x, float y, float scale, int z,
                          Node* parent = nullptr)
    {
        auto s = Sprite::createWithTexture(tex.get());
        s->setPosition(x, y);
        s->setScale(scale);
        (parent ? parent : scene)->addChild(s.get(), z);
        return s;
    }

    PixmanRenderer cached;
    DamageTracker tracker;
    LayerCache layers{3};
    DrawList list;
    int width = 0, height = 0;
    bool same = false;
};

TEST_F(LayerCacheTest, FramesDrawnOverTheKeptLayerMatchWholeRedraws)
{
    auto backTex = Texture::createWithImage(ramp(37, 29, 255), "layer_back");
    auto partTex = Texture::createWithImage(ramp(13, 11, 180), "layer_part");
    auto back = sprite(backTex, W / 2.0f, H / 2.0f, 4.6f, -2);
    // Still pictures low in the list, one inside a clip.
    auto lowA = sprite(partTex, 40, 40, 2.3f, -1);
    auto lowB = sprite(partTex, 110, 70, 1.7f, -1);
    auto clip = ClippingRect::create({60, 40});
    clip->setPosition(20, 60);
    scene->addChild(clip.get(), -1);
    auto clipped = sprite(partTex, 50, 20, 3.1f, 0, clip.get());
    // Above them, things that move every frame.
    auto mover = sprite(partTex, 30, 90, 1.9f, 1);
    mover->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.3f, Vec2(70, -50)), MoveBy::create(0.3f, Vec2(-70, 50)))));
    auto turner = sprite(partTex, 120, 30, 2.2f, 2);
    turner->runAction(RepeatForever::create(RotateBy::create(0.9f, 360)));

    size_t mostKept = 0;
    for (int f = 0; f < 150; ++f) {
        if (f == 20) lowA->setColor({250, 120, 90});          // a kept picture changes
        if (f == 30) lowB->setPosition(100, 50);              // and moves
        if (f == 40) back->setOpacity(200);                   // the bottom one changes
        if (f == 55) lowA->removeFromParent();                // a kept one goes
        if (f == 65) scene->addChild(lowA.get(), -1);         // and comes back on top of the still ones
        if (f == 75) clipped->setPosition(30, 25);            // one inside the clip moves
        if (f == 85) resize(W * 2 - 7, H * 2 - 5);            // the window is resized
        if (f == 100) partTex->updateImage(ramp(13, 11, 90)); // a kept picture's pixels change
        if (f == 110) resize(W, H);
        if (f >= 120 && f % 9 == 0) lowB->setRotation(float(f)); // a kept one changes now and then
        frame();
        ASSERT_TRUE(same) << "frame " << f;
        mostKept = std::max(mostKept, layers.quads());
    }
    EXPECT_GE(mostKept, 4u); // the background, both still pictures and the clipped one
}

TEST_F(LayerCacheTest, StillPicturesAreNotDrawnAgainUnderWhatMoves)
{
    auto backTex = Texture::createWithImage(ramp(37, 29, 255), "still_back");
    auto partTex = Texture::createWithImage(ramp(13, 11, 200), "still_part");
    sprite(backTex, W / 2.0f, H / 2.0f, 4.6f, -2);
    for (int i = 0; i < 6; ++i)
        sprite(partTex, 20.0f + i * 22, 60, 2.5f, -1);
    auto mover = sprite(partTex, 20, 60, 2, 1);
    mover->runAction(RepeatForever::create(MoveBy::create(1, Vec2(120, 0))));

    frame();
    EXPECT_EQ(layers.quads(), 0u); // nothing has stood still yet
    for (int f = 0; f < 5; ++f)
        frame();
    ASSERT_EQ(layers.quads(), 7u);
    EXPECT_EQ(layers.bytes(), size_t(W) * H * 4);
    // The moving picture crosses the still ones: only it is drawn.
    EXPECT_EQ(frame(), 1);
    EXPECT_TRUE(same);

    // A still one that changes leaves the layer with what lies above it.
    Node* third = scene->getChildren()[3].get();
    third->setOpacity(120);
    frame();
    EXPECT_TRUE(same);
    EXPECT_EQ(layers.quads(), 3u);
    layers.invalidate();
    EXPECT_EQ(layers.bytes(), 0u);
    frame();
    EXPECT_TRUE(same);
}

} // namespace

#include "engine/render/ImageIO.h"
#include "engine/render/PixmanRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/support/PictureFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class TextureMemory : public testsupport::PictureFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(PictureFixture::SetUp()); }
};

TEST_F(TextureMemory, ReleasedPixelsOfAPictureFileComeBackWhenAsked)
{
    writePicture("kept.png", 12, 9);
    RefPtr<Texture> tex = TextureCache::getInstance().addImage("kept.png");
    ASSERT_TRUE(tex && !tex->isPlaceholder());
    // Must be a copy, as the pixels are released next.
    const std::vector<uint8_t> before = tex->getImage().rgba;
    ASSERT_TRUE(tex->releasePixels());
    EXPECT_FALSE(tex->hasPixels());
    EXPECT_EQ(tex->getPixelsWide(), 12);
    EXPECT_EQ(tex->getImage().rgba, before);

    // Pixels made in memory (a label's) have no file to come back from.
    RefPtr<Texture> made = Texture::createWithImage(Image::filled(4, 4, 1, 2, 3, 255));
    EXPECT_FALSE(made->releasePixels());
    EXPECT_TRUE(made->hasPixels());

    // The window's compositor lets go of the straight pixels once it has its copy.
    PixmanRenderer window(16, 16, {16, 16});
    window.setReleaseSourcePixels(true);
    DrawList list;
    list.addQuad(tex, Rect(0, 0, 12, 9), AffineTransform::identity(), Size(12, 9), {255, 255, 255, 255});
    EXPECT_EQ(window.render(list), 1);
    EXPECT_FALSE(tex->hasPixels());
}

TEST_F(TextureMemory, UnusedPicturesLeaveTheCacheAndShownOnesStay)
{
    writePicture("splash.png", 8, 8);
    writePicture("title.png", 8, 8);
    auto& cache = TextureCache::getInstance();
    {
        // The scope ends the sprite's hold, leaving splash.png to the cache alone.
        auto gone = Sprite::create("splash.png");
        ASSERT_TRUE(gone);
    }
    auto shown = Sprite::create("title.png");
    scene->addChild(shown.get());
    EXPECT_EQ(cache.removeUnusedTextures(), 1u);
    EXPECT_FALSE(cache.getTextureForKey("splash.png"));
    EXPECT_TRUE(cache.getTextureForKey("title.png"));
}

// A window decodes a screen's pictures on a loader thread: the texture has
// its size at once, a frame drawn before the pixels have come leaves the
// picture out, and the next draws it as a plain load would, from the
// compositor's copy made on that thread.
TEST_F(TextureMemory, PicturesDecodedAheadDrawAsPlainLoadsOnceTheyHaveCome)
{
    Image art = Image::filled(24, 16, 0, 0, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            uint8_t* p = art.pixel(x, y);
            p[0] = uint8_t(x * 10);
            p[1] = uint8_t(y * 15);
            p[2] = 90;
            p[3] = uint8_t(x < 3 ? 0 : 120 + x * 5);
        }
    ASSERT_TRUE(ImageIO::savePNG(art, dir_ + "/ahead.png"));
    auto drawn = [](const RefPtr<Texture>& tex) {
        PixmanRenderer window(24, 16, {24, 16});
        window.setReleaseSourcePixels(true);
        window.clear({20, 40, 60, 255});
        DrawList list;
        list.addQuad(tex, Rect(0, 0, 24, 16), AffineTransform::identity(), Size(24, 16),
                     {255, 255, 255, 255});
        const int quads = window.render(list);
        return std::make_pair(quads, window.toImage().rgba);
    };
    auto& cache = TextureCache::getInstance();
    const RefPtr<Texture> plain = cache.addImage("ahead.png");
    const std::vector<uint8_t> expected = drawn(plain).second;
    cache.removeAllTextures();

    struct Restore {
        ~Restore() { TextureCache::getInstance().setDecodeAhead(false); }
    } restore;
    cache.setDecodeAhead(true, &PixmanRenderer::prepareTexels);
    const RefPtr<Texture> ahead = cache.addImage("ahead.png");
    ASSERT_TRUE(ahead && !ahead->isPlaceholder());
    EXPECT_EQ(ahead->getPixelsWide(), 24);
    EXPECT_EQ(ahead->getPixelsHigh(), 16);
    EXPECT_EQ(ahead->getImage().rgba, art.rgba) << "asked for, the pixels are waited for";
    EXPECT_EQ(drawn(ahead), std::make_pair(1, expected));

    // Pixels held back on their way: the frame leaves the picture out, and
    // their arrival makes a new version, so the damage covers it next frame.
    const RefPtr<Texture> waiting = Texture::createWithImage(Image{24, 16, {}}, "waiting");
    auto pending = std::make_shared<Texture::PendingPixels>();
    waiting->setPending(pending);
    const uint64_t version = waiting->getVersion();
    EXPECT_EQ(drawn(waiting).first, 0);
    pending->deliver(art, PixmanRenderer::prepareTexels(art));
    EXPECT_EQ(drawn(waiting), std::make_pair(1, expected));
    EXPECT_GT(waiting->getVersion(), version);
}

} // namespace

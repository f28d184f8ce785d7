/*
 * Checks when picture memory is given up and how it returns. A texture loaded from a file can drop
 * its pixels and reads them back on the next getImage(), while one made in memory must refuse. The
 * cache in turn drops textures that nothing else holds. TextureCache is shared, so the removal
 * count is right only if no unused entry is left in it beforehand.
 */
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

} // namespace

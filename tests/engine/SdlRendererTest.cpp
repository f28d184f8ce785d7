// The GPU path's drawer, on SDL's software renderer into a surface: a picture
// holds no pixels of its own until something shows it, they come from the
// loader thread (never decoded on the main thread), the frame drawn before
// they are there leaves the picture out, and once uploaded the picture draws
// as one whose pixels were always in memory.
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/base/MainQueue.h"
#include "engine/render/ImageIO.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/support/PictureFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int W = 24, H = 16;

Image art()
{
    Image img = Image::filled(W, H, 0, 0, 0, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = uint8_t(x * 10);
            p[1] = uint8_t(y * 15);
            p[2] = 90;
            p[3] = uint8_t(x < 3 ? 0 : 120 + x * 5);
        }
    return img;
}

// One SDL software renderer drawing into a surface, kept across frames as
// the window's is.
class Gpu {
public:
    SdlRenderer& drawer() { return *drawer_; }
    Gpu()
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr)
    {
        if (renderer_) drawer_ = std::make_unique<SdlRenderer>(renderer_);
    }
    ~Gpu()
    {
        drawer_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const { return drawer_ != nullptr; }

    // The frame with the whole picture over a plain backdrop.
    std::vector<uint8_t> draw(const RefPtr<Texture>& tex)
    {
        SDL_SetRenderDrawColor(renderer_, 20, 40, 60, 255);
        SDL_RenderClear(renderer_);
        DrawList list;
        list.addQuad(tex, Rect(0, 0, W, H), AffineTransform::identity(), Size(W, H), {255, 255, 255, 255});
        drawer_->draw(list, AffineTransform::identity(), SDL_Rect{0, 0, W, H});
        SDL_RenderFlush(renderer_);
        std::vector<uint8_t> out(size_t(W) * H * 4);
        for (int y = 0; y < H; ++y)
            std::memcpy(out.data() + size_t(y) * W * 4,
                        static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch, size_t(W) * 4);
        return out;
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::unique_ptr<SdlRenderer> drawer_;
};

class SdlRendererTest : public testsupport::PictureFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PictureFixture::SetUp());
        ASSERT_TRUE(ImageIO::savePNG(art(), dir_ + "/art.png"));
        ASSERT_TRUE(gpu_.ok()) << SDL_GetError();
        // What a plain picture, its pixels in memory, draws as.
        backdrop_ = gpu_.draw(Texture::createWithImage(Image::filled(1, 1, 0, 0, 0, 0)));
        expected_ = gpu_.draw(Texture::createWithImage(art()));
        ASSERT_NE(expected_, backdrop_);
    }
    void TearDown() override
    {
        TextureCache::getInstance().waitForAsync();
        MainQueue::instance().drain();
        TextureCache::getInstance().setDecodeAhead(false);
        PictureFixture::TearDown();
    }

    // A picture file loaded as a window loads it on the GPU path, its pixels waited for.
    RefPtr<Texture> loaded(const std::string& name)
    {
        auto& cache = TextureCache::getInstance();
        cache.setDecodeAhead(true);
        if (name != "art.png") {
            EXPECT_TRUE(ImageIO::savePNG(art(), dir_ + "/" + name));
        }
        RefPtr<Texture> tex = cache.addImage(name);
        EXPECT_TRUE(tex && !tex->isPlaceholder()) << name;
        tex->getImage();
        return tex;
    }

    Gpu gpu_;
    std::vector<uint8_t> backdrop_, expected_;
};

// A sprite taking a texture without pixels asks for them once; the frame
// before they come leaves the picture out, the next draws it, and the
// uploaded picture lets go of its pixels and asks for nothing more.
TEST_F(SdlRendererTest, APictureWithoutPixelsIsAskedForByItsSpriteAndDrawnOnceTheyCome)
{
    RefPtr<Texture> tex = Texture::createWithImage(Image{W, H, {}}, "art.png");
    tex->setReloader([] { return std::optional<Image>(art()); });
    int asked = 0;
    auto pending = std::make_shared<Texture::PendingPixels>();
    tex->setRefetcher([&](Texture& t) {
        ++asked;
        t.setPending(pending);
    });

    RefPtr<Sprite> sprite = Sprite::createWithTexture(tex.get());
    ASSERT_TRUE(sprite);
    EXPECT_EQ(asked, 1) << "asked for when the sprite takes it, ahead of its first draw";
    EXPECT_EQ(gpu_.draw(tex), backdrop_) << "left out while the pixels are on their way";
    pending->deliver(art(), nullptr);
    EXPECT_EQ(gpu_.draw(tex), expected_);
    EXPECT_FALSE(tex->hasPixels()) << "the upload holds them now";
    EXPECT_EQ(gpu_.draw(tex), expected_);
    RefPtr<Sprite> again = Sprite::createWithTexture(tex.get());
    EXPECT_EQ(asked, 1) << "an uploaded picture is not decoded again";
}

// On the GPU path an asynchronous load (the atlases) reads the size only;
// the pixels are decoded on the loader thread when asked for, and draw as
// a plain load's. With the compositor's copy to make (the software path)
// the load decodes at once, as before.
TEST_F(SdlRendererTest, AsyncLoadsOnTheGpuPathHoldNoPixelsUntilAPictureIsShown)
{
    auto& cache = TextureCache::getInstance();
    auto load = [&] {
        RefPtr<Texture> got;
        cache.addImageAsync("art.png", [&](Texture* t) { got = t; });
        cache.waitForAsync();
        MainQueue::instance().drain();
        return got;
    };

    cache.setDecodeAhead(true);
    RefPtr<Texture> tex = load();
    ASSERT_TRUE(tex && !tex->isPlaceholder());
    EXPECT_FALSE(tex->hasPixels());
    EXPECT_EQ(tex->getPixelsWide(), W);
    EXPECT_EQ(tex->getPixelsHigh(), H);
    EXPECT_EQ(gpu_.draw(tex), backdrop_) << "the first frame asks for the pixels and leaves the picture out";
    EXPECT_TRUE(tex->prefetch()) << "on their way from the loader";
    EXPECT_EQ(tex->getImage().rgba, art().rgba) << "asked for, they are waited for";
    EXPECT_EQ(gpu_.draw(tex), expected_);
    EXPECT_FALSE(tex->hasPixels());

    cache.removeAllTextures();
    cache.setDecodeAhead(true, [](const Image& img) { return std::make_shared<Image>(img); });
    RefPtr<Texture> soft = load();
    ASSERT_TRUE(soft);
    EXPECT_TRUE(soft->softwareHandle) << "the compositor's copy made on the loader";
    EXPECT_FALSE(soft->prefetch()) << "nothing to fetch on the software path";
}

// A big picture file left undrawn for a while, held by no node of the shown
// screen, gives up its upload; shown again, its pixels come from the loader
// and it draws as before. Pictures drawn lately, kept, smaller than asked,
// or made in memory (a label's) keep theirs.
TEST_F(SdlRendererTest, AnIdleUploadIsGivenUpAndDrawsTheSameWhenShownAgain)
{
    struct Case {
        const char* what;
        RefPtr<Texture> tex;
        bool drawnLately, kept, givenUp;
    } cases[] = {
        {"idle", loaded("art.png"), false, false, true},
        {"drawn lately", loaded("lately.png"), true, false, false},
        {"kept by the shown screen", loaded("kept.png"), false, true, false},
        {"made in memory", Texture::createWithImage(art(), "label"), false, false, false},
    };
    for (auto& c : cases)
        ASSERT_EQ(gpu_.draw(c.tex), expected_) << c.what;
    for (int frame = 0; frame < 5; ++frame)
        for (auto& c : cases)
            if (c.drawnLately) gpu_.draw(c.tex);
    auto keep = [&](const Texture& t) {
        for (auto& c : cases)
            if (c.kept && &t == c.tex.get()) return true;
        return false;
    };
    EXPECT_EQ(gpu_.drawer().releaseIdle(5, size_t(W) * H * 4 + 1, keep), 0u) << "all smaller than asked";
    EXPECT_EQ(gpu_.drawer().releaseIdle(5, 0, keep), 1u);
    for (auto& c : cases)
        EXPECT_EQ(c.tex->backendHandle == nullptr, c.givenUp) << c.what;
    EXPECT_FALSE(cases[0].tex->hasPixels()) << "nothing decoded again yet";

    // Shown again: the first frame asks for the pixels, then it draws as before.
    const RefPtr<Texture>& back = cases[0].tex;
    EXPECT_EQ(gpu_.draw(back), backdrop_);
    back->getImage();
    EXPECT_EQ(gpu_.draw(back), expected_);
    EXPECT_TRUE(back->backendHandle);
    for (auto& c : cases)
        EXPECT_EQ(gpu_.draw(c.tex), expected_) << c.what;
}

// A screen coming back from under another asks for the pictures it gave up
// as its fade starts, so that they are there when it fades in.
TEST_F(SdlRendererTest, AScreenComingBackAsksForItsPicturesAsItsFadeStarts)
{
    RefPtr<Texture> tex = Texture::createWithImage(Image{W, H, {}}, "art.png");
    tex->setReloader([] { return std::optional<Image>(art()); });
    int asked = 0;
    tex->setRefetcher([&](Texture& t) {
        ++asked;
        auto pending = std::make_shared<Texture::PendingPixels>();
        t.setPending(pending);
        pending->deliver(art(), nullptr);
    });
    RefPtr<Sprite> sprite = Sprite::createWithTexture(tex.get());
    scene->addChild(sprite.get());
    ASSERT_EQ(asked, 1);
    tex->getImage();
    ASSERT_TRUE(tex->releasePixels()); // given up while under the other screen

    RefPtr<Scene> other = Scene::create();
    director->pushScene(other.get());
    testsupport::runFrames(3);
    EXPECT_EQ(asked, 1);
    director->popSceneWithFade(0.5f);
    testsupport::runFrames(1);
    EXPECT_EQ(asked, 2) << "asked for as the fade back starts";
    testsupport::runSeconds(1);
    EXPECT_EQ(director->getRunningScene(), scene);
}

} // namespace

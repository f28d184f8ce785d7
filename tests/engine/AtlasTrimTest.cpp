// Atlas frames stored without their clear borders must look, to the game,
// exactly like the whole picture: same content size, same pixels at any
// transform, the same visible part under setTextureRect and mirroring.
// Each check packs one picture both ways through AtlasBuilder (what the
// asset build runs) and compares the two sprites.
#include "engine/base/Log.h"
#include "engine/io/Plist.h"
#include "engine/render/AtlasBuilder.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int CANVAS_W = 40, CANVAS_H = 60;
// The visible part of the figure, inside the clear canvas.
constexpr int FIG_X = 9, FIG_Y = 17, FIG_W = 16, FIG_H = 28;

// A figure with every pixel different (and a soft, half-clear edge column)
// on a clear canvas, so any shift, mirror or lost row shows.
Image figure()
{
    Image img = Image::filled(CANVAS_W, CANVAS_H, 0, 0, 0, 0);
    for (int y = FIG_Y; y < FIG_Y + FIG_H; ++y)
        for (int x = FIG_X; x < FIG_X + FIG_W; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = uint8_t((x - FIG_X) * 15);
            p[1] = uint8_t((y - FIG_Y) * 9);
            p[2] = uint8_t(x * 5 + y * 3);
            p[3] = x == FIG_X ? 90 : 255;
        }
    return img;
}

// Turns a picture 90 degrees clockwise, as rotated atlas frames are stored.
Image turnedClockwise(const Image& in)
{
    Image out = Image::filled(in.height, in.width, 0, 0, 0, 0);
    for (int sy = 0; sy < out.height; ++sy)
        for (int sx = 0; sx < out.width; ++sx)
            std::copy_n(in.pixel(sy, in.height - 1 - sx), 4, out.pixel(sx, sy));
    return out;
}

Image crop(const Image& in, int x, int y, int w, int h)
{
    Image out = Image::filled(w, h, 0, 0, 0, 0);
    for (int row = 0; row < h; ++row)
        std::copy_n(in.pixel(x, y + row), size_t(w) * 4, out.pixel(0, row));
    return out;
}

std::string rectText(int x, int y, int w, int h)
{
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," +
           std::to_string(h) + "}}";
}

struct Pose {
    const char* what;
    float x, y, scale, rotation;
    bool flipX = false, flipY = false;
};

const Pose kPoses[] = {
    {"at rest", 60, 60, 1, 0},
    {"scaled and turned", 58, 61.5f, 1.7f, 33},
    {"shrunk", 60.3f, 59.6f, 0.6f, 0}, // no edge through a pixel centre: a tie may go either way
    {"quarter turn", 60, 60, 1.3f, 90},
    {"mirrored", 60, 60, 1, 0, true},
    {"mirrored both ways and turned", 61, 59, 1.4f, -20, true, true},
};

class AtlasTrim : public ::testing::Test {
protected:
    void TearDown() override { SpriteFrameCache::getInstance().removeSpriteFrames(); }

    // Packs the pictures (named prefix + name) and loads their frames, the
    // list going through its text form as the shipped lists do.
    void load(bool trim, const std::string& prefix,
              const std::vector<std::pair<std::string, Image>>& pictures)
    {
        AtlasBuilder builder(trim);
        for (const auto& [name, img] : pictures)
            ASSERT_TRUE(builder.addPicture(prefix + name, img));
        std::string why;
        auto atlas = builder.build(prefix + "atlas.pvr.ccz", &why);
        ASSERT_TRUE(atlas) << why;
        auto list = plist::parse(plist::serialize(atlas->frameList));
        ASSERT_TRUE(list);
        lists_.push_back(list->asValueMap());
        RefPtr<Texture> tex = Texture::createWithImage(atlas->image, prefix + "atlas.pvr.ccz");
        ASSERT_EQ(
            SpriteFrameCache::getInstance().addSpriteFrames(list->asValueMap(), tex, prefix + "atlas.plist"),
            int(pictures.size()));
    }
    void loadBothWays(const std::vector<std::pair<std::string, Image>>& pictures)
    {
        load(true, "trim_", pictures);
        load(false, "full_", pictures);
    }

    static RefPtr<Sprite> sprite(const std::string& frame)
    {
        RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(frame);
        EXPECT_TRUE(s && s->getTexture() && !s->getTexture()->isPlaceholder()) << frame;
        return s;
    }

    static Image render(Sprite* s, const Pose& pose)
    {
        s->setPosition(pose.x, pose.y);
        s->setScale(pose.scale);
        s->setRotation(pose.rotation);
        s->setFlippedX(pose.flipX);
        s->setFlippedY(pose.flipY);
        DrawList list;
        s->visit(list, AffineTransform::identity());
        return SoftwareRenderer::renderToImage(list, 120, 120, {120, 120}, {30, 60, 90, 255});
    }

    // Pixels where the two images differ by more than `tolerance` in a channel.
    static int pixelsDifferentFrom(const Image& img, const Image& other, int tolerance = 0)
    {
        int n = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            bool differs = false;
            for (size_t c = i; c < i + 4; ++c)
                differs |= std::abs(int(img.rgba[c]) - int(other.rgba[c])) > tolerance;
            n += differs;
        }
        return n;
    }

    // Both sprites drawn in every pose give the same pixels, and something
    // shows. The trimmed quad is the whole one shifted, and under a scale or
    // turn float rounding may tip a filtered texel by one step either way
    // (two when the texels are stored turned and so filtered the other way).
    static void expectSameLook(Sprite* trimmed, Sprite* whole, bool expectVisible = true, int tolerance = 1)
    {
        const Image empty = Image::filled(120, 120, 30, 60, 90, 255);
        for (const auto& pose : kPoses) {
            SCOPED_TRACE(pose.what);
            const Image a = render(trimmed, pose), b = render(whole, pose);
            EXPECT_EQ(pixelsDifferentFrom(a, b, tolerance), 0);
            if (expectVisible) {
                EXPECT_GT(pixelsDifferentFrom(b, empty), 10);
            }
        }
    }

    const ValueMap& frameEntry(size_t list, const std::string& name) const
    {
        return lists_[list].at("frames").asValueMap().at(name).asValueMap();
    }

    std::vector<ValueMap> lists_;
};

} // namespace

TEST(AtlasTrimBox, KeepsTheVisiblePixelsAndOneClearPixelAround)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> visible;
        AtlasBuilder::Box expected;
    } cases[] = {
        {"one pixel inside", {{5, 7}}, {4, 6, 3, 3}},
        {"two corners far apart", {{2, 3}, {8, 1}}, {1, 0, 9, 5}},
        {"touching the top-left corner", {{0, 0}}, {0, 0, 2, 2}},
        {"touching the bottom-right corner", {{9, 11}}, {8, 10, 2, 2}},
        {"both corners: nothing to cut", {{0, 0}, {9, 11}}, {0, 0, 10, 12}},
        {"nothing visible", {}, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        Image img = Image::filled(10, 12, 200, 100, 50, 0); // clear but coloured: alpha alone decides
        for (auto [x, y] : c.visible)
            img.pixel(x, y)[3] = 1;
        EXPECT_EQ(AtlasBuilder::trimBox(img), c.expected) << c.what;
    }
}

TEST_F(AtlasTrim, TrimmedFramesRecordTheirPlaceInTheCanvas)
{
    loadBothWays({{"figure.png", figure()}, {"clear.png", Image::filled(30, 20, 0, 0, 0, 0)}});
    const ValueMap& t = frameEntry(0, "trim_figure.png");
    const std::string kept = rectText(FIG_X - 1, FIG_Y - 1, FIG_W + 2, FIG_H + 2);
    EXPECT_EQ(t.at("sourceColorRect").asString(), kept);
    EXPECT_EQ(t.at("sourceSize").asString(), "{40,60}");
    EXPECT_FALSE(t.at("rotated").asBool());
    const ValueMap& f = frameEntry(1, "full_figure.png");
    EXPECT_EQ(f.at("sourceColorRect").asString(), rectText(0, 0, CANVAS_W, CANVAS_H));

    auto& cache = SpriteFrameCache::getInstance();
    SpriteFrame* trimmed = cache.getSpriteFrameByName("trim_figure.png");
    ASSERT_TRUE(trimmed);
    EXPECT_TRUE(trimmed->isTrimmed());
    EXPECT_EQ(trimmed->getRect().size, Size(FIG_W + 2, FIG_H + 2));
    EXPECT_EQ(trimmed->getTrimRect(), Rect(FIG_X - 1, FIG_Y - 1, FIG_W + 2, FIG_H + 2));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(CANVAS_W, CANVAS_H));
    EXPECT_FALSE(cache.getSpriteFrameByName("full_figure.png")->isTrimmed());

    // A picture with nothing visible keeps a 1 x 1 clear frame and its size.
    SpriteFrame* clear = cache.getSpriteFrameByName("trim_clear.png");
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->getRect().size, Size(1, 1));
    EXPECT_EQ(clear->getOriginalSize(), Size(30, 20));
    EXPECT_EQ(sprite("trim_clear.png")->getContentSize(), Size(30, 20));

    for (const char* name : {"trim_figure.png", "full_figure.png"}) {
        auto s = sprite(name);
        EXPECT_EQ(s->getContentSize(), Size(CANVAS_W, CANVAS_H)) << name;
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f)) << name;
    }
}

TEST_F(AtlasTrim, TrimmedAndWholeFramesDrawTheSamePixels)
{
    loadBothWays({{"figure.png", figure()},
                  {"clear.png", Image::filled(30, 20, 0, 0, 0, 0)},
                  {"neighbour.png", Image::filled(12, 70, 255, 0, 0, 255)}});
    expectSameLook(sprite("trim_figure.png"), sprite("full_figure.png"));
    expectSameLook(sprite("trim_clear.png"), sprite("full_clear.png"), false);
    // Unscaled on whole pixels, mirrored or not, they match exactly.
    for (const Pose& pose : {kPoses[0], kPoses[4]})
        EXPECT_EQ(pixelsDifferentFrom(render(sprite("trim_figure.png"), pose),
                                      render(sprite("full_figure.png"), pose)),
                  0)
            << pose.what;

    // A content size set afterwards stretches both alike.
    auto a = sprite("trim_figure.png"), b = sprite("full_figure.png");
    a->setContentSize({30, 80});
    b->setContentSize({30, 80});
    expectSameLook(a, b);
}

TEST_F(AtlasTrim, TextureRectIsInCanvasCoordinatesAndClipsTheStoredPart)
{
    loadBothWays({{"figure.png", figure()}});
    // Windows of the canvas: a gauge-like cut from the left, one inside the
    // figure, one across its corner, and one over clear border only.
    const Rect windows[] = {
        Rect(0, 0, 14, CANVAS_H),
        Rect(12, 20, 8, 10),
        Rect(20, 40, 20, 20),
        Rect(0, 0, 5, CANVAS_H),
    };
    for (const Rect& w : windows) {
        SCOPED_TRACE(testing::Message()
                     << w.origin.x << "," << w.origin.y << " " << w.size.width << "x" << w.size.height);
        auto a = sprite("trim_figure.png"), b = sprite("full_figure.png");
        a->setTextureRect(w);
        b->setTextureRect(w);
        EXPECT_EQ(a->getContentSize(), w.size);
        EXPECT_EQ(b->getContentSize(), w.size);
        expectSameLook(a, b, w.getMaxX() > FIG_X);
    }

    // The drawn texels and their place follow the window: a cut from the left
    // 14 px wide shows the figure from canvas x 8 to 14.
    auto gauge = sprite("trim_figure.png");
    const Rect stored = SpriteFrameCache::getInstance().getSpriteFrameByName("trim_figure.png")->getRect();
    gauge->setAnchorPoint({0, 0});
    gauge->setTextureRect(Rect(0, 0, 14, CANVAS_H));
    EXPECT_EQ(gauge->getTextureRect(), Rect(stored.origin.x, stored.origin.y, 14 - (FIG_X - 1), FIG_H + 2));
    DrawList list;
    gauge->visit(list, AffineTransform::identity());
    ASSERT_EQ(list.size(), 1u);
    const float bottom = CANVAS_H - (FIG_Y + FIG_H + 1);
    EXPECT_EQ(list.commands()[0].corner[0], Vec2(FIG_X - 1, bottom));
    EXPECT_EQ(list.commands()[0].corner[3], Vec2(14, bottom + FIG_H + 2));

    // A window over clear border only draws nothing at all.
    gauge->setTextureRect(Rect(0, 0, 5, CANVAS_H));
    DrawList none;
    gauge->visit(none, AffineTransform::identity());
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(gauge->getContentSize(), Size(5, CANVAS_H));
}

TEST_F(AtlasTrim, RotatedTrimmedFramesDrawLikeTheWholePicture)
{
    // A list may store a trimmed part turned clockwise; the builder never does,
    // but the frame must still draw as the picture.
    const Image whole = figure();
    const int kx = FIG_X - 1, ky = FIG_Y - 1, kw = FIG_W + 2, kh = FIG_H + 2;
    const Image stored = turnedClockwise(crop(whole, kx, ky, kw, kh)); // kh wide, kw high
    Image atlas = Image::filled(CANVAS_W + kh + 4, CANVAS_H, 0, 0, 0, 0);
    for (int y = 0; y < CANVAS_H; ++y)
        std::copy_n(whole.pixel(0, y), CANVAS_W * 4, atlas.pixel(0, y));
    for (int y = 0; y < kw; ++y)
        std::copy_n(stored.pixel(0, y), kh * 4, atlas.pixel(CANVAS_W + 2, 2 + y));
    RefPtr<Texture> tex = Texture::createWithImage(atlas, "turned.pvr.ccz");

    const ValueMap list{
        {"frames", ValueMap{{"whole.png", ValueMap{{"frame", rectText(0, 0, CANVAS_W, CANVAS_H)}}},
                            {"turned.png", ValueMap{{"frame", rectText(CANVAS_W + 2, 2, kh, kw)},
                                                    {"rotated", true},
                                                    {"sourceColorRect", rectText(kx, ky, kw, kh)},
                                                    {"sourceSize", std::string("{40,60}")}}}}},
        {"metadata", ValueMap{{"format", 1}}}};
    ASSERT_EQ(SpriteFrameCache::getInstance().addSpriteFrames(list, tex, "turned.plist"), 2);
    EXPECT_EQ(sprite("turned.png")->getContentSize(), Size(CANVAS_W, CANVAS_H));
    expectSameLook(sprite("turned.png"), sprite("whole.png"), true, 2);
    for (const Rect& w : {Rect(0, 0, 14, CANVAS_H), Rect(20, 40, 20, 20)}) {
        auto a = sprite("turned.png"), b = sprite("whole.png");
        a->setTextureRect(w);
        b->setTextureRect(w);
        expectSameLook(a, b, true, 2);
    }
}

TEST_F(AtlasTrim, ListsWithABadTrimmedPartAreRejected)
{
    RefPtr<Texture> tex = Texture::createWithImage(Image::filled(16, 16, 0, 0, 0, 0), "bad.pvr.ccz");
    auto listOf = [](ValueMap entry) {
        entry["frame"] = std::string("{{0,0},{4,6}}");
        return ValueMap{{"frames", ValueMap{{"x.png", entry}}}};
    };
    struct Case {
        const char* what;
        ValueMap entry;
    } cases[] = {
        {"only the canvas size", {{"sourceSize", std::string("{10,10}")}}},
        {"only the part", {{"sourceColorRect", std::string("{{1,1},{4,6}}")}}},
        {"part of another size than the frame",
         {{"sourceColorRect", std::string("{{1,1},{5,6}}")}, {"sourceSize", std::string("{10,10}")}}},
        {"part beyond the canvas",
         {{"sourceColorRect", std::string("{{7,1},{4,6}}")}, {"sourceSize", std::string("{10,10}")}}},
        {"part before the canvas",
         {{"sourceColorRect", std::string("{{-1,1},{4,6}}")}, {"sourceSize", std::string("{10,10}")}}},
        {"canvas size of one number",
         {{"sourceColorRect", std::string("{{1,1},{4,6}}")}, {"sourceSize", std::string("{10}")}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpriteFrameCache::getInstance().addSpriteFrames(listOf(c.entry), tex, "bad.plist"), 0)
            << c.what;
        EXPECT_EQ(SpriteFrameCache::getInstance().size(), 0u) << c.what;
    }
    // A list without either key is the old, untrimmed kind.
    ASSERT_EQ(SpriteFrameCache::getInstance().addSpriteFrames(listOf({}), tex, "old.plist"), 1);
    SpriteFrame* old = SpriteFrameCache::getInstance().getSpriteFrameByName("x.png");
    EXPECT_FALSE(old->isTrimmed());
    EXPECT_EQ(old->getOriginalSize(), Size(4, 6));
}

TEST(AtlasBuilderPacking, FramesNeverOverlapAndHoldTheirPixels)
{
    AtlasBuilder builder;
    std::vector<std::pair<std::string, Image>> pictures;
    for (int i = 0; i < 23; ++i) {
        Image img = Image::filled(10 + (i * 37) % 90, 8 + (i * 53) % 70, 0, 0, 0, 0);
        // A visible block off centre, coloured by picture, so each frame's texels are its own.
        const int x0 = i % 5, y0 = i % 3;
        for (int y = y0; y < img.height - 1; ++y)
            for (int x = x0; x < img.width - 2; ++x) {
                uint8_t* p = img.pixel(x, y);
                p[0] = uint8_t(i * 10);
                p[1] = uint8_t(x);
                p[2] = uint8_t(y);
                p[3] = 255;
            }
        pictures.emplace_back("p" + std::to_string(i) + ".png", img);
        ASSERT_TRUE(builder.addPicture(pictures.back().first, img));
    }
    std::string why;
    EXPECT_FALSE(builder.addPicture("p3.png", pictures[0].second, &why));
    EXPECT_NE(why.find("p3.png"), std::string::npos);

    auto atlas = builder.build("packed.pvr.ccz");
    ASSERT_TRUE(atlas);
    const ValueMap& frames = atlas->frameList.at("frames").asValueMap();
    ASSERT_EQ(frames.size(), pictures.size());
    std::vector<AtlasBuilder::Box> placed;
    for (const auto& [name, img] : pictures) {
        SCOPED_TRACE(name);
        const ValueMap& f = frames.at(name).asValueMap();
        AtlasBuilder::Box at, part;
        ASSERT_EQ(
            std::sscanf(f.at("frame").asString().c_str(), "{{%d,%d},{%d,%d}}", &at.x, &at.y, &at.w, &at.h),
            4);
        ASSERT_EQ(std::sscanf(f.at("sourceColorRect").asString().c_str(), "{{%d,%d},{%d,%d}}", &part.x,
                              &part.y, &part.w, &part.h),
                  4);
        EXPECT_EQ(part, AtlasBuilder::trimBox(img));
        ASSERT_TRUE(at.x >= AtlasBuilder::PADDING && at.y >= AtlasBuilder::PADDING &&
                    at.x + at.w + AtlasBuilder::PADDING <= atlas->image.width &&
                    at.y + at.h + AtlasBuilder::PADDING <= atlas->image.height);
        for (const auto& o : placed) {
            const bool apart =
                at.x >= o.x + o.w + AtlasBuilder::PADDING || o.x >= at.x + at.w + AtlasBuilder::PADDING ||
                at.y >= o.y + o.h + AtlasBuilder::PADDING || o.y >= at.y + at.h + AtlasBuilder::PADDING;
            EXPECT_TRUE(apart);
        }
        placed.push_back(at);
        for (int y = 0; y < at.h; ++y)
            ASSERT_TRUE(std::equal(img.pixel(part.x, part.y + y), img.pixel(part.x, part.y + y) + at.w * 4,
                                   atlas->image.pixel(at.x, at.y + y)))
                << "row " << y;
    }
    EXPECT_EQ(atlas->frameList.at("metadata").asValueMap().at("size").asString(),
              "{" + std::to_string(atlas->image.width) + "," + std::to_string(atlas->image.height) + "}");
}

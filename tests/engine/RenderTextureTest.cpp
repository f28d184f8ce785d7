/*
 * Captures a running scene into an image and checks its orientation, size, colours and saved
 * files. The fixture puts a coloured strip along the bottom of the scene, runs one frame and
 * points the writable directory at a scratch folder, so a test starts with something to capture
 * and a place to save. Scene y counts up from the bottom while image rows count down from the top,
 * so the strip must turn up in the last rows.
 */
#include "engine/render/RenderTexture.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ImageIO.h"
#include "engine/scene/LayerColor.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/ImageFile.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace engine;
using testsupport::runFrames;
namespace fs = std::filesystem;

namespace {

// A running scene whose lower quarter is one colour, captured at a tenth of
// the default 1080 x 1920 frame; the writable directory is the test's own.
class RenderTextureTest : public testsupport::EngineFixture {
protected:
    // The three channels differ, so swapped channels would show up in the pixel checks.
    static constexpr Color4B kFill{200, 40, 10, 255};
    static constexpr int kW = 108, kH = 192;

    void SetUp() override
    {
        EngineFixture::SetUp();
        ASSERT_TRUE(scratchDir_.ok());
        FileUtils::getInstance().setWritablePath(dir_);
        const Size vis = director->getVisibleSize();
        scene->addChild(LayerColor::create(kFill, vis.width, vis.height / 4));
        runFrames(1);
    }
    void TearDown() override
    {
        // The FileUtils instance is shared, so the scratch path must not stay set after the
        // fixture is gone.
        FileUtils::getInstance().setWritablePath("");
        EngineFixture::TearDown();
    }

    // Row 0 is the top of the picture. Alpha is left out of the comparison.
    static void expectPixel(const Image& img, int x, int y, Color4B c, int tolerance = 0)
    {
        const uint8_t* p = img.pixel(x, y);
        EXPECT_NEAR(p[0], c.r, tolerance) << x << "," << y;
        EXPECT_NEAR(p[1], c.g, tolerance) << x << "," << y;
        EXPECT_NEAR(p[2], c.b, tolerance) << x << "," << y;
    }

    testsupport::ScratchDir scratchDir_{"capture"};
    // Declared after scratchDir_ because members are initialised in order and this one reads the
    // other's path.
    const std::string dir_ = scratchDir_.path();
};

TEST_F(RenderTextureTest, CaptureShowsTheSceneTheRightWayUpWithOverlaysOnTop)
{
    auto overlay = LayerColor::create(Color4B(0, 0, 255, 255), 108, 192); // the top-left tenth
    // The position is the lower left corner: 1728 + 192 reaches the top edge at 1920. At a tenth
    // of the size the overlay covers about 10 by 19 pixels, which includes (3, 3).
    overlay->setPosition(0, 1920 - 192);
    director->addOverlay(overlay);

    Image img = RenderTexture::captureRunningScene(kW, kH);
    ASSERT_EQ(img.width, kW);
    ASSERT_EQ(img.height, kH);
    expectPixel(img, 5, kH - 1, kFill); // bottom row: the layer
    // Row 168 of 192; the strip begins at row 144.
    expectPixel(img, kW - 1, kH * 7 / 8, kFill);
    expectPixel(img, kW / 2, kH / 2, {0, 0, 0, 255}); // nothing there: opaque black
    expectPixel(img, 3, 3, {0, 0, 255, 255});
    expectPixel(img, kW - 1, 0, {0, 0, 0, 255});
    // Checked separately because expectPixel ignores alpha.
    EXPECT_EQ(img.pixel(kW / 2, kH / 2)[3], 255);

    director->removeOverlay(overlay);
}

TEST_F(RenderTextureTest, CaptureWithoutASizeUsesTheFrameAndBadSizesGiveNothing)
{
    director->setFrameSize(90, 160);
    Image img = RenderTexture::captureRunningScene();
    EXPECT_EQ(img.width, 90);
    EXPECT_EQ(img.height, 160);
    EXPECT_TRUE(RenderTexture::captureRunningScene(0, 100).empty());
    EXPECT_TRUE(RenderTexture::captureRunningScene(100, -1).empty());
}

TEST_F(RenderTextureTest, SavedPicturesReadBackWithTheirSizeAndColour)
{
    struct Case {
        std::string name;
        RenderTexture::Format format;
        int tolerance;
    };
    // JPEG is lossy and gets a tolerance, PNG must be exact. The second name also needs a
    // subfolder that the test does not create.
    for (const Case& c : {Case{"screenshot.jpg", RenderTexture::Format::JPEG, 12},
                          Case{"shots/frame.png", RenderTexture::Format::PNG, 0}}) {
        SCOPED_TRACE(c.name);
        RenderTexture rt(kW, kH);
        rt.capture();
        ASSERT_TRUE(rt.saveToFile(c.name, c.format));
        const std::string path = dir_ + "/" + c.name;
        // No partial file may be left beside the finished one.
        EXPECT_FALSE(fs::exists(path + ".part"));
        auto back = testsupport::loadImageFile(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, kW);
        EXPECT_EQ(back->height, kH);
        expectPixel(*back, kW / 2, kH - 4, kFill, c.tolerance);
        expectPixel(*back, kW / 2, 4, {0, 0, 0, 255}, c.tolerance);
    }
}

TEST_F(RenderTextureTest, SavingReplacesAnEarlierPictureAndRefusesPathsOutOfTheWritableDirectory)
{
    // A 4 x 4 green picture goes first, so reading back a width of 108 proves it was replaced.
    ASSERT_TRUE(RenderTexture::saveImage(Image::filled(4, 4, 0, 255, 0, 255), "screenshot.jpg",
                                         RenderTexture::Format::JPEG));
    RenderTexture rt(kW, kH);
    rt.capture();
    ASSERT_TRUE(rt.saveToFile("screenshot.jpg", RenderTexture::Format::JPEG));
    auto back = testsupport::loadImageFile(dir_ + "/screenshot.jpg");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, kW);

    // An absolute path is accepted as long as it lies inside the writable directory.
    const std::string absolute = dir_ + "/abs.png";
    EXPECT_TRUE(rt.saveToFile(absolute, RenderTexture::Format::PNG));
    EXPECT_TRUE(fs::exists(absolute));

    // The refused saves below may log, so the output is swallowed meanwhile.
    Log::setSink([](LogLevel, const std::string&, const std::string&) {});
    EXPECT_FALSE(rt.saveToFile("../escape.png", RenderTexture::Format::PNG));
    EXPECT_FALSE(rt.saveToFile("", RenderTexture::Format::PNG));
    EXPECT_FALSE(RenderTexture(0, 0).saveToFile("empty.png", RenderTexture::Format::PNG));
    Log::setSink({});
    EXPECT_FALSE(fs::exists(fs::path(dir_).parent_path() / "escape.png"));
    EXPECT_FALSE(fs::exists(dir_ + "/empty.png"));
}

} // namespace

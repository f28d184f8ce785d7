/*
 * Checks the text, number, picture and geometry helpers of MMUtil, mostly with tables of inputs
 * and expected results run through a loop. The text and geometry tests call plain functions and
 * need no engine, while the sprite tests run on a fixture that supplies pictures of known sizes,
 * so that a changed size or texture can be told apart. Two tests alter state beyond their own
 * objects: one replaces the process locale and puts the old one back at its end, the other points
 * the writable directory at the test's own folder.
 */
#include "game/toolkit/MMUtil.h"

#include "engine/io/FileUtils.h"
#include "engine/render/ImageIO.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/PictureFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <locale>

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Hours are not wrapped into days or padded: 90061 = 25 * 3600 + 60 + 1 gives 25:01:01. INT_MAX
// leaves 847 seconds after 596523 hours, which is 14:07. Negative times, INT_MIN included, show as
// zero.
TEST(MMUtilText, FormatTime01)
{
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},       {59, "0:00:59"},           {3599, "0:59:59"}, {3600, "1:00:00"},
        {90061, "25:01:01"},  {360000, "100:00:00"},     {-1, "0:00:00"},   {-3600, "0:00:00"},
        {INT_MIN, "0:00:00"}, {INT_MAX, "596523:14:07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MMUtil::formatTime01(c.seconds), c.text) << c.seconds;
}

// Groups are counted from the right and the minus sign is not a digit, so -999 gets no comma. A
// group size of zero or less means no grouping.
TEST(MMUtilText, CommaGrouping)
{
    const struct {
        long long n;
        int group;
        const char* text;
    } cases[] = {
        {0, 3, "0"},
        {999, 3, "999"},
        {1000, 3, "1,000"},
        {1234567, 3, "1,234,567"},
        {-1000, 3, "-1,000"},
        {-999, 3, "-999"},
        {INT_MAX, 3, "2,147,483,647"},
        {INT_MIN, 3, "-2,147,483,648"},
        {12345, 2, "1,23,45"},
        {12345, 1, "1,2,3,4,5"},
        {12345, 0, "12345"},
        {-12345, -2, "-12345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MMUtil::convertCommaSeparatedNumber(static_cast<int>(c.n), c.group), c.text) << c.n;
    // LLONG_MIN has no positive counterpart in its type, so a conversion that simply negated the
    // number would overflow here.
    EXPECT_EQ(MMUtil::convertCommaSeparatedNumberLongLong(LLONG_MIN, 3), "-9,223,372,036,854,775,808");
    EXPECT_EQ(MMUtil::convertCommaSeparatedNumberLongLong(10000000000LL, 3), "10,000,000,000");
}

// Each round replaces one occurrence, so "aaa" with "a" to "aa" grows by one letter a round: 4, 5,
// then 6. An empty search word leaves the text as it is.
TEST(MMUtilText, ReplaceWordInString)
{
    const struct {
        const char* s;
        const char* from;
        const char* to;
        const char* result;
    } cases[] = {
        {"aaa", "a", "b", "bbb"},
        // "aa" holds "a" again: replaced until the three rounds are used up.
        {"aaa", "a", "aa", "aaaaaa"},
        {"", "a", "b", ""},
        {"abc", "", "x", "abc"},
        {"abc", "z", "y", "abc"},
        {"¥120 / ¥360", "¥", "￥", "￥120 / ￥360"},
        {"one two", " two", "", "one"},
    };
    for (const auto& c : cases) {
        // A named string is changed in place and also returned, so both are compared. The call
        // after the loop passes a temporary, where the returned value is all there is to check.
        std::string s = c.s;
        const std::string copy = MMUtil::replaceWordInString(s, c.from, c.to);
        EXPECT_EQ(copy, c.result) << c.s << " " << c.from << " -> " << c.to;
        EXPECT_EQ(s, c.result) << "changed in place";
    }
    EXPECT_EQ(MMUtil::replaceWordInString(std::string("x-y"), "-", "+"), "x+y");
}

// A locale that writes 1.234,5, as a German phone would.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The "\3" is one byte of value 3, meaning groups of three digits, not the character 3.
    std::string do_grouping() const override { return "\3"; }
};

TEST(MMUtilText, NumberConversionIgnoresTheProcessLocale)
{
    // The locale takes ownership of the new facet and frees it. The old global locale is kept for
    // the last line, and the checks between are non-fatal, so a failed one does not skip the
    // restore.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const struct {
        const char* s;
        int i;
        double d;
    } cases[] = {
        {"abc", 0, 0},   {"", 0, 0},     {" 42", 42, 42},     {"12x", 12, 12},
        {"3.9", 3, 3.9}, {"-7", -7, -7}, {"1.234", 1, 1.234}, {"9999999999.5", INT_MAX, 9999999999.5},
    };
    // Text without a leading number gives 0, trailing letters are dropped and fractions are cut:
    // "3.9" becomes 3. "1.234" must stay a little over one even though the dot now separates
    // thousands. A value too large for int stops at INT_MAX.
    for (const auto& c : cases) {
        EXPECT_EQ(MMUtil::stoi(c.s), c.i) << c.s;
        EXPECT_DOUBLE_EQ(MMUtil::stod(c.s), c.d) << c.s;
    }
    EXPECT_EQ(MMUtil::stol("1767225600"), 1767225600L);
    EXPECT_EQ(MMUtil::stoll("-9000000000"), -9000000000LL);
    EXPECT_FLOAT_EQ(MMUtil::stof("2.5"), 2.5f);
    std::locale::global(before);
}

TEST(MMUtilText, MoneyAndCharacters)
{
    EXPECT_EQ(MMUtil::formatMoneyYenText(0, false), "0");
    EXPECT_EQ(MMUtil::formatMoneyYenText(9999, true), "9999円");
    // Amounts are split at 10,000: 12345 is one 万 and 2345. Exactly 100,000,000 still reads as
    // 10000万, while 100,010,000 is written with 億.
    EXPECT_EQ(MMUtil::formatMoneyYenText(12345, false), "1万2345");
    EXPECT_EQ(MMUtil::formatMoneyYenText(100000000, false), "10000万");
    EXPECT_EQ(MMUtil::formatMoneyYenText(100010000, false), "1億1万");
    // Counts characters rather than bytes: these four take one, three, four and two bytes in
    // UTF-8.
    EXPECT_EQ(MMUtil::getStringLength("aあ😀é"), 4);
    EXPECT_EQ(MMUtil::separateString("aあ")[1], "あ");
    // The 3 names the third digit from the right as the one rounded to, with halves going up: 1250
    // becomes 1300.
    EXPECT_EQ(MMUtil::round_n(1250, 3), 1300);
    EXPECT_FLOAT_EQ(MMUtil::round_d(2.345f, 1), 2.3f);
}

// ------------------------------------------------------------------ sprites

// Pictures in a directory of the test's own, first on the asset search path.
class MMUtilSpriteTest : public testsupport::PictureFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PictureFixture::SetUp());
        writePicture("wide.png", 100, 50);
        writePicture("big.png", 300, 200);
    }
};

// In the first row the width is 100 * 2 * 1.5 = 300 and the height 50 * 2 * 1 = 100. An anchor of
// 0.5 in x puts the left edge at 300 - 150 = 150, and an anchor of 0 in y leaves the bottom at
// 200.
TEST_F(MMUtilSpriteTest, RectWithSpriteScalesAroundTheAnchor)
{
    const struct {
        float scale;
        Vec2 anchor;
        Vec2 pos;
        float sx, sy;
        Rect expected;
    } cases[] = {
        {2, {0.5f, 0}, {300, 200}, 1.5f, 1, {150, 200, 300, 100}},
        {1, {0.5f, 0.5f}, {0, 0}, 1, 1, {-50, -25, 100, 50}},
        {1, {0, 0}, {10, 20}, 1, 2, {10, 20, 100, 100}},
        {0.5f, {1, 1}, {100, 100}, 1, 1, {50, 75, 50, 25}},
    };
    for (const auto& c : cases) {
        auto s = engine::Sprite::create("wide.png");
        ASSERT_TRUE(s);
        s->setScale(c.scale);
        s->setAnchorPoint(c.anchor);
        s->setPosition(c.pos);
        EXPECT_EQ(MMUtil::getRectWithSprite(s, c.sx, c.sy), c.expected) << c.scale << " " << c.sx;
    }
}

TEST_F(MMUtilSpriteTest, ReplaceSpriteWithAFileKeepsTheSize)
{
    auto s = engine::Sprite::create("wide.png");
    ASSERT_TRUE(s);
    MMUtil::replaceSprite(s, "big.png");
    EXPECT_EQ(s->getTexture()->getContentSize(), Size(300, 200));
    EXPECT_EQ(s->getContentSize(), Size(100, 50));
    // The new picture is cropped, not shrunk: a 100 x 50 part of the 300 x 200 texture, starting
    // at its origin, is shown.
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 100, 50));

    // A missing picture shows the placeholder, still at the sprite's size.
    MMUtil::replaceSprite(s, "no_such_picture.png");
    ASSERT_TRUE(s->getTexture());
    EXPECT_EQ(s->getContentSize(), Size(100, 50));
}

TEST_F(MMUtilSpriteTest, ReplaceSpritePrefersALoadedFrame)
{
    auto atlas = engine::TextureCache::getInstance().addImage("big.png");
    engine::SpriteFrameCache::getInstance().addSpriteFrame(
        engine::SpriteFrame::create(atlas, Rect(0, 0, 40, 30), false, "dot_on.png"), "dot_on.png");
    auto s = engine::Sprite::create("wide.png");
    MMUtil::replaceSprite(s, "dot_on.png");
    // Unlike a file, a frame brings its own size, so the sprite goes from 100 x 50 to 40 x 30.
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    EXPECT_EQ(s->getDumpPicture(), "dot_on.png");
}

TEST_F(MMUtilSpriteTest, ScreenshotIsWrittenToTheWritableDirectory)
{
    engine::FileUtils::getInstance().setWritablePath(dir_);
    director->setFrameSize(100, 150);
    scene->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255)));
    // One frame has to run so that the red layer is drawn before the picture is taken.
    testsupport::runFrames(1);
    ASSERT_TRUE(MMUtil::saveScreenShotRect("screenshot.jpg"));
    auto shot = engine::ImageIO::load(dir_ + "/screenshot.jpg");
    engine::FileUtils::getInstance().setWritablePath("");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 100);
    EXPECT_EQ(shot->height, 150);
    // JPEG is lossy, so the red channel in the middle is compared with a lower bound instead of
    // the exact 255.
    EXPECT_GT(shot->pixel(50, 75)[0], 200);
}

TEST(MMUtilGeometry, LinesAndRotations)
{
    EXPECT_TRUE(MMUtil::checkLineIntersect({0, 0}, {10, 10}, {0, 10}, {10, 0}));
    EXPECT_TRUE(MMUtil::checkLineIntersect({0, 0}, {10, 0}, {10, 0}, {10, 10})); // touching ends
    EXPECT_FALSE(MMUtil::checkLineIntersect({0, 0}, {10, 0}, {0, 1}, {10, 1}));
    const Vec2 r = MMUtil::getRotationPoint({10, 0}, {0, 0}, 90); // clockwise a quarter turn
    EXPECT_NEAR(r.x, 0, 1e-4);
    EXPECT_NEAR(r.y, -10, 1e-4);
    EXPECT_NEAR(MMUtil::getAnglePoint({0, 10}, {0, 0}), -90, 1e-4);
    // A clockwise quarter turn about the origin moves the square to x 0..10 and y -10..0, which
    // holds (5, -5). Unturned, it would not.
    EXPECT_TRUE(MMUtil::containsPointWithRotation({0, 0, 10, 10}, {5, -5}, {0, 0}, 90));
    EXPECT_EQ(MMUtil::getDivideExternally({0, 0}, {10, 0}, 0.5f), Vec2());
    EXPECT_FLOAT_EQ(MMUtil::getLineYFromX(5, {0, 0}, {10, 20}), 10);
}

} // namespace

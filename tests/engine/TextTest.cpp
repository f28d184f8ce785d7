/*
 * Checks text from font name to drawn label: resolving a name to a font face, breaking and
 * measuring lines, rasterising them, and the labels built on top. The fixture points the shared
 * file lookup at a scratch folder and then the game's assets, and puts the old search roots back
 * afterwards. Font lookup, text renderer, log sink and label output scale are process-wide, so the
 * tests clear or reset what they touch. Expected faces are indices into one installed CJK
 * collection, and without that file the fixture skips the test. Pixel checks mostly go through a
 * small scan for the bounds of the visible glyphs.
 */
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/render/PixmanRenderer.h"
#include "engine/text/FontLookup.h"
#include "engine/text/Label.h"
#include "engine/text/TextRenderer.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Resolved faces are compared with this exact path, so a copy of the font installed elsewhere does
// not count and the tests are skipped.
const std::string kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Where the pixels with real coverage lie; empty when there are none.
struct Ink {
    // The bounds start inside out, so the first pixel found sets all four. With no pixel found
    // they stay meaningless, so check empty() before using the edges or middles.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int count = 0;
    bool empty() const { return count == 0; }
    // The max edges are inclusive, hence the + 1: ink in columns 10 to 13 has its middle at (10 +
    // 13 + 1) / 2 = 12, which compares directly with half an image's width.
    float midX() const { return (minX + maxX + 1) / 2.0f; }
    float midY() const { return (minY + maxY + 1) / 2.0f; }
};

// Only alpha decides, whatever the colour. Values up to 64 are passed over, so the faint fringe of
// antialiasing does not widen the bounds.
Ink inkOf(const Image& img)
{
    Ink ink;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.pixel(x, y)[3] > 64) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
                ++ink.count;
            }
    return ink;
}

// Everything not set here stays at the style's defaults. The default size matches that of width()
// below, so boxes measured there fit text laid out with this style.
TextStyle styleFor(const FontFace& face, float size = 24)
{
    TextStyle s;
    s.font = face;
    s.fontSize = size;
    return s;
}

// Search roots for the test: a scratch asset folder first, then the game's assets.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before anything can fail or skip: googletest runs TearDown even then, and it
        // writes these roots back.
        savedRoots_ = FileUtils::getInstance().getSearchPaths();
        ASSERT_TRUE(scratchDir_.ok());
        // Needed before writeScratch("fonts/...") is used, since opening an output file does not
        // create its folder.
        fs::create_directories(scratch_ / "fonts");
        FileUtils::getInstance().setSearchPaths(
            {scratch_.string(), std::string(AMBREVALE_SOURCE_DIR) + "/assets"});
        // Font names may have been resolved under other search roots by an earlier test, so the
        // cache goes once the new roots are in place.
        FontLookup::getInstance().clearCache();
        if (!fs::exists(kNoto)) GTEST_SKIP() << "Noto Sans CJK is not installed";
    }
    void TearDown() override
    {
        FileUtils::getInstance().setSearchPaths(savedRoots_);
        FontLookup::getInstance().clearCache();
    }

    void writeScratch(const std::string& name, const std::string& content)
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // on disk before the next lookup reads it.
        std::ofstream(scratch_ / name) << content;
    }

    // The width of the text laid out without a box, cut down to whole pixels. Callers add 1 when
    // they turn it into a box, so the lost fraction cannot push the last character out.
    int width(const std::string& text, const FontFace& face = {kNoto, 0}, float size = 24)
    {
        return int(TextRenderer::getInstance().layout(text, styleFor(face, size)).textSize.width);
    }

    std::vector<std::string> savedRoots_;
    // Must stay declared before scratch_, which is initialised from it: members are set up in
    // declaration order.
    testsupport::ScratchDir scratchDir_{"text"};
    const fs::path scratch_ = scratchDir_.path();
};

// A face of some installed Latin-only font, for the glyph fallback.
FontFace latinOnlyFace()
{
    FontLookup::getInstance().clearCache();
    FontFace f = FontLookup::getInstance().resolve("DejaVu Sans");
    // The lookup answers with a fallback when the family is not installed, so the path is checked
    // too. Callers get an empty face then and leave out their Latin checks.
    return f.path.find("DejaVu") != std::string::npos ? f : FontFace{};
}

} // namespace

// No alias file is written to the scratch folder here, so the names go through the one in the
// game's assets.
TEST_F(TextTest, GameFontNamesResolveThroughTheAliasFile)
{
    struct Case {
        const char* name;
        int face; // in the Noto Sans CJK collection: JP, KR, SC, TC
    } cases[] = {
        {"fonts/ambr_jp.ttf", 0},  {"fonts/ambr_en.ttf", 0}, {"fonts/ambr_zhs.ttf", 2},
        {"fonts/ambr_zht.ttf", 3}, {"fonts/ambr_kr.ttf", 1}, {"Helvetica", 0},
    };
    for (const auto& c : cases) {
        FontFace f = FontLookup::getInstance().resolve(c.name);
        EXPECT_EQ(f, (FontFace{kNoto, c.face})) << c.name;
    }
    // Only the word in the path is checked, so whichever bold font file serves this name will do.
    FontFace bold = FontLookup::getInstance().resolve("Helvetica Bold");
    EXPECT_NE(bold.path.find("Bold"), std::string::npos) << bold.path;
}

TEST_F(TextTest, FallbackChainAndItsLog)
{
    // Only found, never opened here: any file of that name stands in for a font.
    writeScratch("fonts/own.ttc", "font");
    std::vector<std::string> warnings;
    // The minimum level has to let warnings through, or the sink would see none and the counts
    // below would stay at 0.
    Log::setMinLevel(LogLevel::Warn);
    Log::setSink([&](LogLevel level, const std::string&, const std::string& msg) {
        if (level == LogLevel::Warn) warnings.push_back(msg);
    });
    auto& lookup = FontLookup::getInstance();

    // A font file among the assets wins over everything.
    EXPECT_EQ(lookup.resolve("fonts/own.ttc").path, (scratch_ / "fonts" / "own.ttc").string());
    // A font found directly is no cause for a warning. This also fixes the starting point for the
    // counts that follow.
    EXPECT_TRUE(warnings.empty());

    // A missing file with no alias goes to the CJK face its name hints at, logged once.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lookup.resolve("fonts/nowhere_kr.ttf"), (FontFace{kNoto, 1}));
    // Three lookups, one warning. It is an ASSERT because the next line reads the first element.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("nowhere_kr"), std::string::npos);
    EXPECT_EQ(lookup.resolve("Some Font Nobody Has"), (FontFace{kNoto, 0}));
    // A second unknown name adds a warning of its own, so the limit is one per name and not one
    // for the whole run.
    EXPECT_EQ(warnings.size(), 2u);

    Log::setSink({});
    Log::setMinLevel(LogLevel::Error);

    // An installed family is used as it is, not swapped for the fallback.
    FontFace latin = latinOnlyFace();
    if (!latin.empty()) {
        EXPECT_NE(latin.path, kNoto);
    }
}

// An alias line is a name, a tab, a font file or family and, optionally, a tab and a face index.
// The cases cover comments, blank lines, a line without a tab, a Windows line ending and an index
// that is no number.
TEST_F(TextTest, AliasFileFormat)
{
    writeScratch("fonts/own.ttc", "font");
    // A font file outside the asset folders is never taken, by path or by climbing out.
    testsupport::ScratchDir outside("fonts-outside");
    ASSERT_TRUE(outside.ok());
    // The file really exists, so when it is not taken the reason is where it lies and not that it
    // is missing.
    std::ofstream(outside.pathWithSlash() + "x.ttc") << "font";
    const std::string away = outside.pathWithSlash() + "x.ttc";
    // The same file again, written as a relative path that climbs out of the scratch fonts folder.
    const std::string up = fs::relative(away, scratch_ / "fonts").string();
    writeScratch("fonts/aliases.txt", "# comment\n"
                                      "\n"
                                      "Away\t" +
                                          away +
                                          "\t1\n"
                                          "Up\t" +
                                          up +
                                          "\t1\n"
                                          "Tc Font\tfonts/own.ttc\t3\r\n"
                                          "Gone\tA Family That Is Not Installed\n"
                                          "broken line without a tab\n"
                                          "Stem Only\tNoto Sans CJK SC\n"
                                          "Bad Index\tfonts/own.ttc\tx\n");
    // Several of these names are meant to fail, so the warnings they cause are kept out of the
    // test output.
    Log::setSink([](LogLevel, const std::string&, const std::string&) {});
    auto& lookup = FontLookup::getInstance();
    const std::string own = (scratch_ / "fonts" / "own.ttc").string();
    // The line for this name ends in \r\n. Had the \r stayed on the index, 3 might not be read as
    // a number.
    EXPECT_EQ(lookup.resolve("Tc Font"), (FontFace{own, 3}));
    // An alias to a font that is not installed falls through to the fallback.
    EXPECT_EQ(lookup.resolve("Gone"), (FontFace{kNoto, 0}));
    // A file name finds the alias of its bare name.
    EXPECT_EQ(lookup.resolve("fonts/Stem Only.ttf"), (FontFace{kNoto, 2}));
    // An unreadable index costs only the index: the alias still gives its file, with face 0.
    EXPECT_EQ(lookup.resolve("Bad Index"), (FontFace{own, 0}));
    // Both refused aliases ask for face 1, so face 0 of the fallback shows that nothing of the
    // alias was used, its index included.
    EXPECT_EQ(lookup.resolve("Away"), (FontFace{kNoto, 0}));
    EXPECT_EQ(lookup.resolve("Up"), (FontFace{kNoto, 0}));
    EXPECT_EQ(lookup.resolve(away), (FontFace{kNoto, 0})) << "a font table naming a path";
    Log::setSink({});
}

// Each row gives a text, a sample that sets the box width, and the lines expected. In "ab
// mmmmmmmmmm" with room for five m's, the long word first moves to a line of its own and is then
// cut into 5 + 5. In "well-known" with room for "well-kn" the break falls back to the hyphen.
// Where a full stop would open the second line, the character before it moves down too, leaving
// three characters above and four below.
TEST_F(TextTest, WrappingTable)
{
    const FontFace jp{kNoto, 0};
    struct Case {
        const char* text;
        const char* fits; // the box is just wide enough for this text; empty: no box
        std::vector<std::string> lines;
    } cases[] = {
        {"aaa bbb aaa bbb", "aaa bbb", {"aaa bbb", "aaa bbb"}},
        {"aaa   aaa", "aaa", {"aaa", "aaa"}},
        {"mmmmmmmmmm", "mmmmm", {"mmmmm", "mmmmm"}},
        {"ab mmmmmmmmmm", "mmmmm", {"ab", "mmmmm", "mmmmm"}},
        {"well-known", "well-kn", {"well-", "known"}},
        {"あいうえおかきくけこ", "あいうえお", {"あいうえお", "かきくけこ"}},
        {"가나다라마바", "가나다", {"가나다", "라마바"}},
        // Korean breaks at its spaces, not inside a word.
        {"가나다 라마바사", "가나다 라마", {"가나다", "라마바사"}},
        {"简体中文测试", "简体中", {"简体中", "文测试"}},
        {"one\ntwo\n\nthree", "", {"one", "two", "", "three"}},
        {"あいうえおか\nき", "あいうえお", {"あいうえお", "か", "き"}},
        {"line\r\nnext", "", {"line", "next"}},
        // No line starts with a stop or a closing bracket...
        {"あいうえ。かき", "あいうえ", {"あいう", "え。かき"}},
        {"あいうえ」かき", "あいうえ", {"あいう", "え」かき"}},
        // ...and none ends with an opening bracket.
        {"あいう「えお」", "あいうえ", {"あいう", "「えお」"}},
        {"日本語とEnglish", "日本語と", {"日本語と", "English"}},
    };
    for (const auto& c : cases) {
        TextStyle s = styleFor(jp);
        // The height of 0 sets no limit, so only the width shapes the lines. The extra pixel makes
        // up for width() rounding down.
        if (*c.fits) s.box = Size(float(width(c.fits) + 1), 0);
        TextLayout lay = TextRenderer::getInstance().layout(c.text, s);
        EXPECT_EQ(lay.lines, c.lines) << c.text;
        // The right lines with wrong measurements would pass the check above, so each reported
        // width is held against the box as well.
        for (size_t i = 0; *c.fits && i < lay.lineWidths.size(); ++i)
            EXPECT_LE(lay.lineWidths[i], int(s.box.width)) << c.text << " line " << i;
    }
}

// A text is measured once per font, size, outline, box and spacing: each of
// them asked for in turn gets its own layout, the same as measured alone.
TEST_F(TextTest, RememberedLayoutsKeepEachStyleApart)
{
    auto& tr = TextRenderer::getInstance();
    const std::string text = "aaa bbb ccc\nあいうえおかきくけこ";
    TextStyle base = styleFor({kNoto, 0});
    // Wide enough for "aaa bbb" but not for the third word, so the first line of the text wraps in
    // the base style. Style 3 below has room for all three words.
    base.box = Size(float(width("aaa bbb") + 1), 0);
    // Style 0 stays as the reference. Each later one changes a single field, so a mix-up between
    // two layouts points at the field that was ignored.
    std::vector<TextStyle> styles(8, base);
    styles[1].fontSize = 30;
    styles[2].outlineWidth = 2;
    styles[3].box.width = float(width("aaa bbb ccc") + 1);
    styles[4].box.height = 40;
    styles[5].lineSpacing = 6;
    styles[6].font.faceIndex = 1;        // the CJK collection's next face
    styles[7].color = {10, 20, 30, 255}; // the colour is no part of the layout
    std::vector<TextLayout> alone;
    for (const TextStyle& st : styles) {
        // Purging before each call gives a reference result that owes nothing to the styles
        // measured before it.
        tr.purgeFonts();
        alone.push_back(tr.layout(text, st));
    }
    tr.purgeFonts();
    // The first round fills the renderer from empty with the styles interleaved. The second asks
    // again once all of them have been seen, when a remembered layout could be handed to the wrong
    // style.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < styles.size(); ++i) {
            SCOPED_TRACE(i);
            const TextLayout got = tr.layout(text, styles[i]);
            EXPECT_EQ(got.lines, alone[i].lines);
            EXPECT_EQ(got.lineWidths, alone[i].lineWidths);
            EXPECT_EQ(got.lineStep, alone[i].lineStep);
            EXPECT_EQ(got.imageSize, alone[i].imageSize);
            EXPECT_EQ(got.font, alone[i].font);
        }
    // Each style but the colour's changes something, so a missing key would show.
    for (size_t i = 1; i + 1 < styles.size(); ++i) {
        // The loop runs from 1 to 6, leaving out the reference itself and style 7, whose colour
        // must not change the layout.
        const bool differs = alone[i].lines != alone[0].lines || alone[i].lineWidths != alone[0].lineWidths ||
                             alone[i].lineStep != alone[0].lineStep ||
                             !(alone[i].imageSize == alone[0].imageSize) || !(alone[i].font == alone[0].font);
        EXPECT_TRUE(differs) << i;
    }
}

// In a window three times the design size a label rasterises at three times
// its size and draws back into the same box: the layout does not move, and
// the edges are sharp instead of a scaled-up blur.
TEST_F(TextTest, LabelsRasteriseAtTheOutputScale)
{
    // The scale is shared by all labels. Resetting it in a destructor covers the early return of a
    // failed ASSERT as well.
    struct Restore {
        ~Restore() { Label::setOutputScale(1); }
    } restore;
    auto label = Label::createWithTTF("Sharp text here\nあいうえお", "fonts/ambr_jp.ttf", 18);
    ASSERT_TRUE(label);
    // Drawn at (10, 10) in a 140 by 80 design area, the 120 by 60 box keeps a margin of 10 on
    // every side, so ink that strays is still inside the image and moves the measured bounds.
    label->setDimensions(120, 60);
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->enableOutline({0, 0, 0, 255}, 1);
    constexpr int kScale = 3, W = 140, H = 80;
    struct Drawn {
        Image image;
        int ink = 0, partial = 0;
        int x0 = W * kScale, y0 = H * kScale, x1 = 0, y1 = 0;
    };
    // The output is always 420 by 240, whatever scale the label rasterises at, so both drawings
    // can be compared pixel for pixel.
    auto draw = [&] {
        DrawList list;
        label->draw(list, AffineTransform::translation(10, 10));
        Drawn d;
        d.image = PixmanRenderer::renderToImage(list, W * kScale, H * kScale, {W, H}, {0, 0, 128, 255});
        for (int y = 0; y < d.image.height; ++y)
            for (int x = 0; x < d.image.width; ++x) {
                const int v = d.image.pixel(x, y)[0]; // red: 0 on the clear, 255 in the white glyphs
                // The black outline has no red, just like the clear colour, so only the glyph fill
                // is counted as ink.
                if (v > 20) {
                    ++d.ink;
                    d.x0 = std::min(d.x0, x), d.y0 = std::min(d.y0, y);
                    d.x1 = std::max(d.x1, x), d.y1 = std::max(d.y1, y);
                }
                // Values from 41 to 214 are neither background nor solid glyph: these are the edge
                // pixels, which a scaled-up picture has more of.
                if (v > 40 && v < 215) ++d.partial;
            }
        return d;
    };
    const Size size = label->getContentSize();
    const int lines = label->getStringNumLines();
    const Drawn soft = draw();
    // Read after the first draw, since a label's pixels are rendered at its draw, and before the
    // scale changes.
    const int designWide = label->getTexture()->getPixelsWide();

    Label::setOutputScale(kScale);
    const Drawn sharp = draw();
    EXPECT_EQ(label->getContentSize(), size);
    EXPECT_EQ(label->getStringNumLines(), lines);
    EXPECT_NEAR(label->getTexture()->getPixelsWide(), designWide * kScale, 1);
    // Enough ink is required first, as the counts are divisors in the sharpness check and empty
    // bounds would say nothing.
    ASSERT_GT(soft.ink, 500);
    ASSERT_GT(sharp.ink, 500);
    for (auto [a, b] :
         {std::pair{soft.x0, sharp.x0}, {soft.y0, sharp.y0}, {soft.x1, sharp.x1}, {soft.y1, sharp.y1}})
        EXPECT_NEAR(a, b, 2 * kScale) << "the ink stays where the layout put it";
    // Shares are compared, not counts, since the two drawings need not have the same amount of
    // ink. If 40% of the soft ink were edge pixels, the sharp share would have to be under 30%.
    EXPECT_LT(double(sharp.partial) / sharp.ink, 0.75 * double(soft.partial) / soft.ink) << "sharper edges";

    // Back at design resolution, the label draws as before.
    Label::setOutputScale(1);
    EXPECT_EQ(draw().image.rgba, soft.image.rgba);
}

// Left and right ink must come within 8 pixels of the edge. Top ink must end above row 48 and
// bottom ink start below row 72, which keeps both clear of the middle fifth of the 120 rows.
TEST_F(TextTest, AlignmentPlacesTheInkInTheBox)
{
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP},     {TextHAlignment::CENTER, TextVAlignment::CENTER},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM}, {TextHAlignment::CENTER, TextVAlignment::TOP},
        {TextHAlignment::RIGHT, TextVAlignment::CENTER}, {TextHAlignment::LEFT, TextVAlignment::BOTTOM},
    };
    for (const auto& c : cases) {
        TextStyle s = styleFor({kNoto, 0});
        s.box = Size(240, 120);
        s.hAlign = c.h;
        s.vAlign = c.v;
        Image img = TextRenderer::getInstance().render("Hello", s);
        ASSERT_EQ(img.width, 240);
        ASSERT_EQ(img.height, 120);
        Ink ink = inkOf(img);
        ASSERT_FALSE(ink.empty());
        std::string label = "h " + std::to_string(int(c.h)) + " v " + std::to_string(int(c.v));
        switch (c.h) {
        case TextHAlignment::LEFT: EXPECT_LT(ink.minX, 8) << label; break;
        case TextHAlignment::CENTER: EXPECT_NEAR(ink.midX(), 120, 3) << label; break;
        case TextHAlignment::RIGHT: EXPECT_GT(ink.maxX, 240 - 8) << label; break;
        }
        switch (c.v) {
        case TextVAlignment::TOP: EXPECT_LT(ink.maxY, 48) << label; break;
        // The tolerance is wider than across: "Hello" has no descenders, so its ink sits off the
        // middle of a line that keeps room for them.
        case TextVAlignment::CENTER: EXPECT_NEAR(ink.midY(), 60, 8) << label; break;
        case TextVAlignment::BOTTOM: EXPECT_GT(ink.minY, 72) << label; break;
        }
    }

    // Without a box, lines are aligned inside the widest one.
    TextStyle s = styleFor({kNoto, 0});
    s.hAlign = TextHAlignment::CENTER;
    Image block = TextRenderer::getInstance().render("a wide first line\nI", s);
    // A copy with the upper half left blank, so that the ink scan sees the short second line
    // alone. With both lines in it, the wide first one would set the bounds.
    Image bottomLine = block;
    bottomLine.rgba.assign(bottomLine.rgba.size(), 0);
    int half = block.height / 2;
    for (int y = half; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x)
            for (int k = 0; k < 4; ++k)
                bottomLine.pixel(x, y)[k] = block.pixel(x, y)[k];
    // Aligned to the left, the lone "I" would sit near column 0, far from the middle of the block.
    EXPECT_NEAR(inkOf(bottomLine).midX(), block.width / 2.0f, 3);
}

TEST_F(TextTest, ImageSizeClippingAndOutline)
{
    auto& tr = TextRenderer::getInstance();
    TextStyle s = styleFor({kNoto, 0});
    TextLayout natural = tr.layout("Ab\nCd", s);
    Image img = tr.render("Ab\nCd", s);
    // Without a box the image takes the size of the text: the widest line across, one line height
    // per line down.
    EXPECT_EQ(img.width, int(natural.textSize.width));
    EXPECT_EQ(img.height, 2 * natural.lineHeight);
    s.lineSpacing = 10;
    // Spacing goes between lines only, so two lines gain 10 once and not 20.
    EXPECT_EQ(tr.render("Ab\nCd", s).height, 2 * natural.lineHeight + 10);
    s.lineSpacing = 0;

    EXPECT_TRUE(tr.render("", s).empty());
    // The literal is split because a hex escape swallows every hex digit after it, and B is one.
    // The bytes ff and fe never occur in UTF-8, and e3 81 is a three-byte character cut short.
    EXPECT_FALSE(inkOf(tr.render("A\xff\xfe"
                                 "B\xe3\x81",
                                 s))
                     .empty())
        << "broken UTF-8 still shows what it can";
    // 4000 letters at this size would run far past 8192 pixels, the width at which the image is
    // cut.
    EXPECT_EQ(tr.render(std::string(4000, 'm'), s).width, 8192) << "a runaway text is clipped";
    s.box = Size(100, 20); // lower than one line: clipped, never grown
    img = tr.render("Ab\nCd\nEf", s);
    EXPECT_EQ(img.width, 100);
    EXPECT_EQ(img.height, 20);
    EXPECT_FALSE(inkOf(img).empty());
    EXPECT_TRUE(inkOf(tr.render("", s)).empty());

    s = styleFor({kNoto, 0});
    s.color = Color4B(255, 255, 255, 255);
    s.outlineColor = Color4B(255, 0, 0, 255);
    s.outlineWidth = 3;
    Image outlined = tr.render("OK", s);
    // The outline of 3 adds to both sides: 2 * 3 = 6. The 1 allows for rounding.
    EXPECT_NEAR(outlined.width, tr.layout("OK", styleFor({kNoto, 0})).textSize.width + 6, 1);
    bool red = false, white = false;
    for (int y = 0; y < outlined.height; ++y)
        for (int x = 0; x < outlined.width; ++x) {
            const uint8_t* p = outlined.pixel(x, y);
            // Nearly opaque and strongly red with little green, so neither the white fill nor a
            // blend of the two colours counts as outline.
            red |= p[3] > 200 && p[0] > 200 && p[1] < 60;
            white |= p[3] > 200 && p[0] > 240 && p[1] > 240 && p[2] > 240;
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(white);
    Ink ink = inkOf(outlined);
    EXPECT_GE(ink.minX, 0);
    EXPECT_LT(ink.maxX, outlined.width);
}

TEST_F(TextTest, CjkTextRendersRealGlyphs)
{
    struct Case {
        const char* font;
        const char* first;
        const char* second;
    } cases[] = {
        {"fonts/ambr_jp.ttf", "ひ", "カ"},
        {"fonts/ambr_zhs.ttf", "简", "体"},
        {"fonts/ambr_zht.ttf", "繁", "體"},
        {"fonts/ambr_kr.ttf", "한", "국"},
    };
    auto& tr = TextRenderer::getInstance();
    for (const auto& c : cases) {
        TextStyle s = styleFor(FontLookup::getInstance().resolve(c.font), 32);
        Image a = tr.render(c.first, s), b = tr.render(c.second, s);
        // Two missing glyphs would draw the same box.
        EXPECT_FALSE(inkOf(a).empty()) << c.first;
        EXPECT_FALSE(inkOf(b).empty()) << c.second;
        EXPECT_NE(a.rgba, b.rgba) << c.font;
    }

    // A Latin-only font asked for Japanese hands the text to the CJK face.
    FontFace latin = latinOnlyFace();
    // Skipped only here, after the table above has run its checks.
    if (latin.empty()) GTEST_SKIP() << "no Latin-only font installed";
    EXPECT_EQ(tr.layout("Hello", styleFor(latin)).font, latin);
    // A layout carries a single font, so two characters the Latin face lacks move the whole text,
    // "Hello" included, to the CJK face.
    EXPECT_EQ(tr.layout("Hello 日本", styleFor(latin)).font.path, kNoto);
}

TEST_F(TextTest, LabelSizeAndLazyRerender)
{
    auto label = Label::createWithTTF("Hello", "fonts/ambr_jp.ttf", 24);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getDescription(), "Label");
    EXPECT_EQ(label->getDumpText(), "Hello");
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    TextLayout lay = TextRenderer::getInstance().layout("Hello", styleFor({kNoto, 0}));
    // The size is known before any draw, from the layout alone.
    EXPECT_EQ(label->getContentSize(), lay.textSize);

    DrawList list;
    label->setColor(Color3B(200, 100, 50));
    label->setOpacity(128);
    label->draw(list, AffineTransform::identity());
    ASSERT_EQ(list.size(), 1u);
    // Node colour and opacity travel in the draw command, 200, 100, 50 with alpha 128, and are not
    // baked into the pixels. The text colour set further down is different: it costs a new render.
    EXPECT_EQ(list.commands()[0].color, Color4B(200, 100, 50, 128));
    Texture* tex = label->getTexture();
    ASSERT_TRUE(tex);
    // The version goes up by one with each new set of pixels, so it shows whether a call rendered
    // anything.
    uint64_t version = tex->getVersion();
    label->draw(list, AffineTransform::identity());
    EXPECT_EQ(tex->getVersion(), version) << "nothing changed, nothing rendered";

    // The size follows at once; the pixels at the next draw, into the same texture.
    float before = label->getContentSize().width;
    label->setString("Hello, world");
    EXPECT_GT(label->getContentSize().width, before);
    EXPECT_EQ(tex->getVersion(), version);
    label->draw(list, AffineTransform::identity());
    EXPECT_EQ(label->getTexture(), tex);
    EXPECT_EQ(tex->getVersion(), version + 1);
    EXPECT_EQ(tex->getPixelsWide(), int(label->getContentSize().width));

    Size sized = label->getContentSize();
    label->setTextColor(Color4B(0, 0, 0, 255));
    EXPECT_EQ(label->getContentSize(), sized);
    label->updateContent();
    // One step for the new string and one for the text colour. updateContent() renders without
    // needing a draw.
    EXPECT_EQ(tex->getVersion(), version + 2);

    label->setDimensions(300, 0); // a width alone keeps the text's height
    EXPECT_EQ(label->getContentSize(), Size(300, sized.height));
    label->setDimensions(300, 90);
    EXPECT_EQ(label->getContentSize(), Size(300, 90));
    label->setSystemFontSize(48);
    // With both dimensions set, the box decides the size, so doubling the font does not show until
    // the box is taken away below.
    EXPECT_EQ(label->getContentSize(), Size(300, 90));
    label->setDimensions(0, 0);
    // At 48 instead of 24 a line is about twice as high. Asking for 1.5 times leaves room for font
    // metrics and rounding.
    EXPECT_GT(label->getContentSize().height, sized.height * 1.5f);

    label->setString("");
    // Emptied first, since the earlier draws left their commands in it and only this draw should
    // count.
    list.clear();
    label->draw(list, AffineTransform::identity());
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(TextTest, LabelFontsWrapAndOutline)
{
    Log::setSink([](LogLevel, const std::string&, const std::string&) {});
    // A TrueType file that is missing falls back to a system font of that name.
    auto missing = Label::createWithTTF("テスト", "fonts/not_shipped.ttf", 30);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->getResolvedFont().path, kNoto);
    // Renders the pixels now, so that there is a texture to look at without drawing the label.
    missing->updateContent();
    ASSERT_TRUE(missing->getTexture());
    EXPECT_FALSE(inkOf(missing->getTexture()->getImage()).empty());

    auto sys = Label::createWithSystemFont("한국어 텍스트", "fonts/ambr_kr.ttf", 24, Size(0, 0),
                                           TextHAlignment::CENTER, TextVAlignment::CENTER);
    ASSERT_TRUE(sys);
    EXPECT_TRUE(sys->isSystemFont());
    EXPECT_EQ(sys->getResolvedFont(), (FontFace{kNoto, 1}));

    auto boxed =
        Label::createWithTTF("あいうえおかきくけこさしすせそ", "fonts/ambr_jp.ttf", 24, Size(130, 200));
    ASSERT_TRUE(boxed);
    // At size 24 a kana is about 24 pixels wide, so 130 pixels hold five and the fifteen
    // characters need three lines.
    EXPECT_GE(boxed->getStringNumLines(), 3);
    EXPECT_EQ(boxed->getContentSize(), Size(130, 200));

    auto outlined = Label::createWithTTF("OK", "fonts/ambr_jp.ttf", 24);
    float w = outlined->getContentSize().width;
    outlined->enableOutline(Color4B(10, 27, 70, 255), 5);
    // An outline of 5 on both sides widens the label by 10.
    EXPECT_NEAR(outlined->getContentSize().width, w + 10, 1);
    EXPECT_EQ(outlined->getOutlineSize(), 5);
    outlined->disableOutline();
    // Compared exactly: taking the outline away must bring back the plain measurement, with
    // nothing left of the wider one.
    EXPECT_EQ(outlined->getContentSize().width, w);
    Log::setSink({});
}

// One open font serves every size and outline of its face: texts rendered
// one after another at changing sizes and outlines come out as each would
// alone, on freshly opened fonts.
TEST_F(TextTest, FontsSharedAcrossSizesRenderAsFreshOnes)
{
    // Neighbouring cases differ in size, outline or text, and the last repeats the first, so a
    // setting left on the shared font by the cases between would show there.
    struct Case {
        float size;
        int outline;
        const char* text;
    } cases[] = {
        {24, 0, "Ambrevale 123"}, {40, 3, "Ambrevale 123"}, {24, 2, "妖精のお菓子"},
        {13, 0, "妖精のお菓子"},  {40, 0, "Ambrevale 123"}, {24, 0, "Ambrevale 123"},
    };
    auto style = [](const Case& c) {
        TextStyle s = styleFor({kNoto, 0}, c.size);
        s.outlineWidth = c.outline;
        return s;
    };
    auto& text = TextRenderer::getInstance();
    std::vector<Image> alone;
    for (const auto& c : cases) {
        // A purge before each render makes the reference: every text on a font nothing else has
        // used.
        text.purgeFonts();
        alone.push_back(text.render(c.text, style(c)));
    }
    // The last purge. From here on the cases share whatever fonts are open, which is what the test
    // is about.
    text.purgeFonts();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Image got = text.render(cases[i].text, style(cases[i]));
        EXPECT_EQ(got.width, alone[i].width) << i;
        EXPECT_EQ(got.height, alone[i].height) << i;
        // Compared inside EXPECT_TRUE, so a mismatch reports the case number without printing two
        // whole pixel buffers.
        EXPECT_TRUE(got.rgba == alone[i].rgba) << i;
    }
}

// Every table text that sits in a fixed place must fit it in every language: laid out as the
// game's labels lay it out (the language's font from the font table, the label's size and
// box), it may take no more lines than its box or band holds and no line wider than its room.
// The boxes are the screens' own; the rooms of texts without a box are what the picture
// around them leaves free (a button's face beside its icon, a plate between its digits).

#include "engine/io/FileUtils.h"
#include "engine/text/FontLookup.h"
#include "engine/text/TextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(AMBREVALE_SOURCE_DIR) / "assets";
constexpr std::array<std::string_view, 5> kLanguages = {"_jp", "_en", "_zh-Hans", "_zh-Hant", "_kr"};

// The lines of a table as the game reads them, "\n" pairs turned into line breaks.
std::vector<std::string> tableLines(const std::string& name)
{
    std::ifstream in(kAssets / "tables" / name, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (size_t at = line.find("\\n"); at != std::string::npos; at = line.find("\\n", at + 1))
            line.replace(at, 2, "\n");
        lines.push_back(line);
    }
    return lines;
}

// One placed text. A box height of 0 means no box: the text is one line (or the lines it
// breaks itself) and must stay within `width`. With a box, the text wraps at the box width
// and may take as many lines as the box height holds (at least one), or `maxLines` where
// the picture behind it is a band of fewer lines than the box.
struct Place {
    int line;
    const char* where;
    float width;
    float height;
    float size;
    int maxLines = 0;
    const char* arg = nullptr; // fills every "%s" of a format
};

const Place kPlaces[] = {
    // The item popup of the bonus stage: title and the two lines of the band.
    {6, "bonus stage popup title", 600, 0, 40},
    {7, "bonus stage popup band, first line", 620, 0, 30},
    {8, "bonus stage popup band, second line", 620, 0, 25},
    // The item-received popup.
    {66, "item received title", 640, 0, 35},
    {67, "item received body", 600, 150, 35},
    {74, "item received body", 600, 150, 35},
    // The login bonus: the day over each calendar cell (163 apart), the result lines and button.
    {38, "calendar day label", 150, 0, 27, 0, "7"},
    {39, "login result title", 640, 0, 30, 0, "7"},
    {40, "login result message", 640, 0, 30, 0, "300"},
    {41, "capsule machine button", 440, 0, 32},
    // Visitors: the balloon beside the figure, the countdown plate, the note, the ad offer.
    {63, "visitor balloon", 420, 230, 30},
    {70, "visitor balloon (share)", 420, 230, 30},
    {63, "ad visitor offer", 600, 150, 30},
    {64, "ad visitor note", 570, 60, 23},
    {64, "visitor offer note", 640, 0, 22},
    {68, "countdown plate, left of the tens digit", 80, 0, 28},
    {69, "countdown plate, right of the units digit", 70, 0, 28},
    {62, "video button beside its icon", 300, 0, 32},
    // Special food: the refill balloon and its two buttons beside their icons.
    {71, "refill balloon", 420, 230, 30},
    {72, "gem refill button beside its icon", 300, 0, 32},
    {73, "video refill button beside its icon", 300, 0, 32},
    // Endings: the reward heading on its band, the balloon of the lead popup, the button.
    {45, "ending reward heading", 680, 80, 34},
    {45, "lead popup balloon", 420, 230, 30},
    {46, "large button", 440, 0, 32},
    // The collection book: its title and the lock labels beside the lock pictures.
    {54, "book title", 520, 0, 40},
    // A large locked entry: the lock, the label after it (from 112), the name in the middle (at
    // 350) clear of the label; a small one: the number in the middle, the label at the right end.
    {22, "lock label of a large entry", 105, 0, 30},
    {55, "book entry name beside a lock label", 240, 0, 32},
    {56, "book entry name beside a lock label", 240, 0, 32},
    {57, "book entry name beside a lock label", 240, 0, 32},
    {58, "book entry name beside a lock label", 240, 0, 32},
    {59, "book entry name beside a lock label", 240, 0, 32},
    {60, "book entry name beside a lock label", 240, 0, 32},
    {22, "lock label of a small entry", 80, 0, 16},
    // The capsule machine's prize and its balloon.
    {43, "capsule machine button", 440, 0, 32},
    {44, "play count balloon", 125, 65, 30, 0, "3"},
    {40, "prize line", 640, 0, 30, 0, "99"},
    // Settings: the title and each row's label, which ends before its track (from 332).
    {78, "settings title", 600, 0, 40},
    {79, "settings row label", 250, 0, 30},
    {80, "settings row label", 250, 0, 30},
    {82, "settings row label", 250, 0, 30},
    // The cloud popups: each text on its band or in its box.
    {94, "cloud popup lead", 620, 154, 27},
    {95, "cloud popup one-line band", 620, 30, 27},
    {96, "cloud popup restore band", 620, 200, 27, 1},
    {99, "cloud question", 620, 200, 27},
    {100, "cloud question", 620, 200, 27},
    {101, "cloud failure lead", 620, 154, 27},
    {102, "cloud failure band", 620, 200, 27, 1},
    {103, "cloud failure note", 630, 130, 27},
    {104, "small button", 200, 0, 32},
    {105, "small button", 200, 0, 32},
    {106, "small button", 200, 0, 32},
};

std::string fill(std::string text, const char* arg)
{
    if (!arg) return text;
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at))
        text.replace(at, 2, arg);
    return text;
}

class TextFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedRoots_ = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({kAssets.string()});
        engine::FontLookup::getInstance().clearCache();
    }
    void TearDown() override
    {
        engine::FileUtils::getInstance().setSearchPaths(savedRoots_);
        engine::FontLookup::getInstance().clearCache();
    }

    std::vector<std::string> savedRoots_;
};

} // namespace

// Lays the text out as a label of that place would and checks it fits.
void expectFits(const engine::FontFace& face, const std::string& text, const Place& p, const std::string& at)
{
    engine::TextStyle style;
    style.font = face;
    style.fontSize = p.size;
    style.box = engine::Size(p.height > 0 ? p.width : 0, p.height);
    const engine::TextLayout l = engine::TextRenderer::getInstance().layout(text, style);
    int maxLines = p.height > 0 && l.lineStep > 0 ? std::max(1, static_cast<int>(p.height) / l.lineStep) : 1;
    if (p.maxLines > 0) maxLines = std::min(maxLines, p.maxLines);
    if (p.height <= 0)
        maxLines = std::max(maxLines, static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1);
    const std::string what = at + " (" + p.where + "): \"" + text + "\"";
    EXPECT_LE(static_cast<int>(l.lines.size()), maxLines) << what;
    for (int w : l.lineWidths)
        EXPECT_LE(w, p.width) << what;
}

engine::FontFace languageFont(std::string_view lang)
{
    const std::vector<std::string> font = tableLines("db_font" + std::string(lang));
    return font.size() >= 2 ? engine::FontLookup::getInstance().resolve(font[1]) : engine::FontFace{};
}

TEST_F(TextFitTest, EveryPlacedTextFitsInEveryLanguage)
{
    for (std::string_view lang : kLanguages) {
        const engine::FontFace face = languageFont(lang);
        ASSERT_FALSE(face.empty()) << lang;
        const std::vector<std::string> texts = tableLines("db_text" + std::string(lang));
        for (const Place& p : kPlaces) {
            ASSERT_LT(static_cast<size_t>(p.line), texts.size()) << lang;
            expectFits(face, fill(texts[p.line], p.arg), p,
                       "text " + std::to_string(p.line) + std::string(lang));
        }
    }
}

// The dress-up frame's name and condition lines start 80 into the 720-wide frame and take
// one line each.
TEST_F(TextFitTest, OutfitNamesAndConditionsFitTheDressUpFrame)
{
    const Place line{0, "dress-up frame line", 600, 0, 35, 0, "3,000"};
    for (std::string_view lang : kLanguages) {
        const engine::FontFace face = languageFont(lang);
        ASSERT_FALSE(face.empty()) << lang;
        for (const char* table : {"db_dress_avatar", "db_dress_unlock"}) {
            const std::vector<std::string> rows = tableLines(table + std::string(lang));
            EXPECT_FALSE(rows.empty()) << table << lang;
            for (const std::string& row : rows)
                expectFits(face, fill(row, line.arg), line, table + std::string(lang));
        }
    }
}

// The talk window of the stories, the branching scene and the endings: every line of every
// scene table, laid out as the window's text label lays it out (the language's font, size 25,
// a 420 x 224 box), must fit the box, and must not end on a stranded scrap: a last line that
// is one character of a Japanese or Chinese text (with at most its closing punctuation), or
// one word of an English or Korean one. A reader sees such a scrap as a slip. Korean words are
// set apart by spaces but the layout may cut a Korean line between any two syllables, so a
// Korean line carries its own breaks, at spaces, and the layout must add none.

namespace {

// What a stranded last line is in each language.
enum class Scrap { Character, Word };
struct Language {
    std::string_view suffix;
    Scrap scrap;
    bool ownBreaks = false; // the table breaks every line; the layout may not
};
constexpr std::array<Language, 5> kTalkLanguages = {
    Language{"_jp", Scrap::Character}, Language{"_en", Scrap::Word}, Language{"_zh-Hans", Scrap::Character},
    Language{"_zh-Hant", Scrap::Character}, Language{"_kr", Scrap::Word, true}};

// The scene tables and the column that holds the text.
struct SceneTable {
    const char* name;
    size_t textColumn;
};
constexpr std::array<SceneTable, 4> kTables = {SceneTable{"db_op", 3}, SceneTable{"db_story", 3},
                                               SceneTable{"db_end", 3}, SceneTable{"db_fork_talk", 3}};

constexpr float kBoxWidth = 420;
constexpr float kBoxHeight = 224;
constexpr float kTextSize = 25;
const std::string kEffectLine = "<<effect>>";

std::vector<std::string> cells(const std::string& line)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
        out.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
    out.push_back(line.substr(from));
    return out;
}

std::vector<std::string> texts(const SceneTable& table, std::string_view suffix)
{
    std::ifstream in(kAssets / "tables" / (table.name + std::string(suffix)), std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> row = cells(line);
        if (row.size() <= table.textColumn) continue;
        std::string text = row[table.textColumn];
        for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
            text.replace(at, 2, "\n");
        if (text != kEffectLine) out.push_back(text);
    }
    return out;
}

std::vector<char32_t> codepoints(const std::string& s)
{
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x3f >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Stops, commas, closing brackets and quotes: they ride along with the character before them.
bool isTrailingMark(char32_t c)
{
    static const std::u32string marks = U"、。，．！？：；・）」』】〕〉》’”…‥〜～.,!?:;)]}\"' ";
    return marks.find(c) != std::u32string::npos;
}

// A last line that holds a single character or word (its trailing marks aside).
bool isScrap(const std::string& last, Scrap kind)
{
    std::vector<char32_t> cps = codepoints(last);
    while (!cps.empty() && isTrailingMark(cps.back()))
        cps.pop_back();
    if (cps.empty()) return false;
    if (kind == Scrap::Character) return cps.size() == 1;
    return std::find(cps.begin(), cps.end(), U' ') == cps.end();
}

} // namespace

TEST_F(TextFitTest, EveryLineFitsTheWindowAndNoneEndsOnAScrap)
{
    for (const Language& lang : kTalkLanguages) {
        engine::TextStyle style;
        style.font = languageFont(lang.suffix);
        ASSERT_FALSE(style.font.empty()) << lang.suffix;
        style.fontSize = kTextSize;
        style.box = engine::Size(kBoxWidth, kBoxHeight);
        for (const SceneTable& table : kTables) {
            const std::vector<std::string> lines = texts(table, lang.suffix);
            EXPECT_FALSE(lines.empty()) << table.name << lang.suffix;
            for (const std::string& text : lines) {
                const engine::TextLayout l = engine::TextRenderer::getInstance().layout(text, style);
                const std::string what =
                    std::string(table.name) + std::string(lang.suffix) + ": \"" + text + "\"";
                ASSERT_GT(l.lineStep, 0) << what;
                EXPECT_LE(static_cast<int>(l.lines.size()), static_cast<int>(kBoxHeight) / l.lineStep)
                    << what;
                for (int w : l.lineWidths)
                    EXPECT_LE(w, kBoxWidth) << what;
                if (l.lines.size() >= 2) {
                    EXPECT_FALSE(isScrap(l.lines.back(), lang.scrap))
                        << what << " ends on \"" << l.lines.back() << "\"";
                }
                if (lang.ownBreaks) {
                    EXPECT_EQ(l.lines.size(),
                              static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1)
                        << what << " is broken by the layout";
                }
            }
        }
    }
}

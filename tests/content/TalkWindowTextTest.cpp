// The talk window of the stories, the branching scene and the endings: every line of every
// scene table, laid out as the window's text label lays it out (the language's font, size 25,
// a 420 x 224 box), must fit the box, and must not end on a stranded scrap: a last line that
// is one character of a Japanese or Chinese text (with at most its closing punctuation), or
// one word of an English one. A reader sees such a scrap as a slip. Korean is left out of the
// scrap rule while its lines may still break inside a word.

#include "engine/io/FileUtils.h"
#include "engine/text/FontLookup.h"
#include "engine/text/TextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(AMBREVALE_SOURCE_DIR) / "assets";

// What a stranded last line is in each language.
enum class Scrap { Character, Word, Unchecked };
struct Language {
    std::string_view suffix;
    Scrap scrap;
};
constexpr std::array<Language, 5> kLanguages = {
    Language{"_jp", Scrap::Character}, Language{"_en", Scrap::Word}, Language{"_zh-Hans", Scrap::Character},
    Language{"_zh-Hant", Scrap::Character}, Language{"_kr", Scrap::Unchecked}};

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
    if (cps.empty() || kind == Scrap::Unchecked) return false;
    if (kind == Scrap::Character) return cps.size() == 1;
    return std::find(cps.begin(), cps.end(), U' ') == cps.end();
}

engine::FontFace languageFont(std::string_view suffix)
{
    std::ifstream in(kAssets / "tables" / ("db_font" + std::string(suffix)), std::ios::binary);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return engine::FontLookup::getInstance().resolve(line);
}

class TalkWindowTextTest : public ::testing::Test {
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

TEST_F(TalkWindowTextTest, EveryLineFitsTheWindowAndNoneEndsOnAScrap)
{
    for (const Language& lang : kLanguages) {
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
            }
        }
    }
}

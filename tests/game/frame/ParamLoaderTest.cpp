// The table readers over small tables written to a temporary asset folder,
// and a smoke read of the shipped tables.
#include "game/frame/ParamLoader.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/TableReader.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {

// Gives each test an empty scratch folder as the sole search path, with the loader's caches and
// the root scene reset before and after, so tables read by one test can't answer for another.
// Tests write their tables first and then call the readers.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratchDir_.ok());
        savedPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        // Replaces the list instead of adding to it, so a table the test did not write is truly
        // missing.
        engine::FileUtils::getInstance().setSearchPaths({dir_.string()});
        ParamLoader::clearCachesForTests();
        InitScene::resetSharedInstanceForTests();
        dm_ = GameDM::create();
        // The language functions find the stored choice through the root scene's gameDM, so
        // dm_->setLanguage in a test decides which localized file is read.
        InitScene::sharedInstance()->gameDM = dm_;
    }
    void TearDown() override
    {
        ParamLoader::clearCachesForTests();
        InitScene::resetSharedInstanceForTests();
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
    }
    void write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps carriage returns and line feeds exactly as given on every platform.
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // reader opens it.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    // Must stay declared before dir_, which is initialised from its path; members are initialised
    // in order of declaration.
    testsupport::ScratchDir scratchDir_{"tables"};
    const fs::path dir_ = scratchDir_.path();
    std::vector<std::string> savedPaths_;
    engine::RefPtr<GameDM> dm_;
};

using LineReader = TableFixture;

TEST_F(LineReader, SplitsLinesTheWayTheTablesAreWritten)
{
    struct Case {
        const char* what;
        std::string file;
        Texts lines;
    };
    // A final line feed ends a line and opens no new one, so "a\n\n" gives two lines, not three.
    // In the last backslash case the file holds two backslashes and an n: the second backslash and
    // the n become a line feed, and the first backslash stays. The byte-order mark is a separate
    // literal because its hex escape would otherwise swallow the following a.
    const std::vector<Case> cases = {
        {"bare line feeds", "a\nbb\nc\n", {"a", "bb", "c"}},
        {"carriage returns", "a\r\nbb\r\nc\r\n", {"a", "bb", "c"}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "a\r\nb",
         {"a", "b"}},
        {"last line without line feed", "a\nb", {"a", "b"}},
        {"blank line inside", "a\n\nb\n", {"a", "", "b"}},
        {"blank line at the end", "a\n\n", {"a", ""}},
        {"one character", "x", {"x"}},
        {"lone carriage return kept inside", "a\rb\n", {"a\rb"}},
        {"backslash n", "a\\nb\tc\\n\n", {"a\nb\tc\n"}},
        {"backslash backslash n", "a\\\\nb", {"a\\\nb"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        // The same name is rewritten for each case, which works because the line reader goes back
        // to the file on every call.
        write("t", c.file);
        EXPECT_EQ(MMFileLineReader("t"), c.lines) << c.what;
    }
    // A missing file reads the same as an empty one: no lines.
    EXPECT_TRUE(MMFileLineReader("no_such_table").empty());
}

TEST(TableCells, SplitAndNumbers)
{
    // Empty cells are kept at the front and in the middle, but a trailing tab adds none. A row
    // whose last cell is empty therefore comes out one cell short, and row readers must allow for
    // that.
    EXPECT_EQ(ParamLoader::splitText("a\tb", '\t'), (Texts{"a", "b"}));
    EXPECT_EQ(ParamLoader::splitText("a\t\tb", '\t'), (Texts{"a", "", "b"}));
    EXPECT_EQ(ParamLoader::splitText("a\t", '\t'), (Texts{"a"}));
    EXPECT_EQ(ParamLoader::splitText("\ta", '\t'), (Texts{"", "a"}));
    EXPECT_TRUE(ParamLoader::splitText("", '\t').empty());

    // Parsing takes an optional sign and digits and stops at the first other character, so "4.9"
    // gives 4. Text without a number gives 0, and values beyond the int range clamp to its ends
    // instead of wrapping.
    const std::vector<std::pair<std::string, int>> ints = {
        {"12", 12},
        {" -7", -7},
        {"+3x", 3},
        {"4.9", 4},
        {"abc", 0},
        {"", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& [text, v] : ints)
        EXPECT_EQ(ParamLoader::mmstoi(text), v) << text;

    // Unlike the integers, a float out of range does not clamp: "1e999" gives 0, as do "nan" and
    // "inf", so the result is always finite here.
    const std::vector<std::pair<std::string, float>> floats = {
        {"2.5", 2.5f}, {" -0.25x", -0.25f}, {"1e3", 1000.0f}, {".5", 0.5f},    {"7", 7.0f},
        {"abc", 0.0f}, {"nan", 0.0f},       {"inf", 0.0f},    {"1e999", 0.0f}, {"", 0.0f},
    };
    for (const auto& [text, v] : floats)
        EXPECT_FLOAT_EQ(ParamLoader::mmstof(text), v) << text;
}

TEST(TableCells, GroupedTextsJoinLinesAndStopPastTheKey)
{
    // Sorted by key; the (1, 2, 9) row after (2, 1) is out of order on purpose:
    // reading must have stopped before it.
    const Texts rows = {
        "1\t1\t1\ta", "1\t1\t1\tb",    "1\t1\t2\tc",
        "",                                       // a blank line is no row
        "1\t2\t1\td", "1\t2\t2\tx\ny", "1\t2\t3", // a short row gives an empty text
        "2\t1\t1\te", "1\t2\t9\tlate",
    };
    struct Case {
        int a, b;
        Texts texts;
    };
    // The first two columns select and the third groups. For (1, 1), the rows with third index 1
    // join to "a\nb" and index 2 gives "c". A key that is absent, whether after the last row or
    // before the first, gives one empty text, so front() is valid on the result.
    const std::vector<Case> cases = {
        {1, 1, {"a\nb", "c"}}, {1, 2, {"d", "x\ny", ""}}, {2, 1, {"e"}}, {3, 1, {""}}, {0, 5, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamLoader::read3IndexTextList(rows, c.a, c.b), c.texts) << c.a << "," << c.b;

    // No rows at all behave like an absent key: one empty text, not an empty list.
    EXPECT_EQ(ParamLoader::read3IndexTextList({}, 1, 1), Texts{""});
    // A blank line would otherwise read as a row of key (0, 0), the opening's.
    EXPECT_EQ(ParamLoader::read3IndexTextList({"0\t0\t1\ta", "", "0\t0\t2\tb", ""}, 0, 0), (Texts{"a", "b"}));
    // Here one column selects and the second groups: the two rows of index 1 join to "A\nA2", and
    // the row of key 1 ends the reading.
    EXPECT_EQ(ParamLoader::read2IndexTextList({"0\t0\tQ", "0\t1\tA", "0\t1\tA2", "1\t0\tz"}, 0),
              (Texts{"Q", "A\nA2"}));
    // With a single index there is no key to select by, so the whole table is returned, grouped by
    // its first column.
    EXPECT_EQ(ParamLoader::read1IndexTextList({"1\tp", "1\tq", "2\tr"}), (Texts{"p\nq", "r"}));
    // Three columns select and the fourth groups. The (1, 2, 3) row sorts before the wanted key
    // and is skipped; only a row past the key may end the search.
    EXPECT_EQ(ParamLoader::read4IndexTextList({"1\t2\t3\t1\tt", "1\t2\t4\t1\tu"}, 1, 2, 4), Texts{"u"});
}

TEST(TableCells, TagAndIndexLookups)
{
    // Unlike the grouped readers, these lookups return the first match and join nothing, so the
    // second "elna" row is never seen. The table need not be sorted.
    const Texts rows = {"narr", "", "elna\tElna", "7\tSeven", "elna\tSecond"};
    EXPECT_EQ(ParamLoader::serchOneTagText(rows, "elna"), "Elna");
    EXPECT_EQ(ParamLoader::serchOneTagText(rows, "narr"), ""); // short row: no value
    EXPECT_EQ(ParamLoader::serchOneTagText(rows, "nobody"), "");
    EXPECT_EQ(ParamLoader::serchOneIndexText(rows, 7), "Seven");
    EXPECT_EQ(ParamLoader::serchOneIndexText(rows, 8), "");
}

using Language = TableFixture;

TEST_F(Language, StoredChoiceAndSuffixes)
{
    struct Case {
        int stored;
        int language;
        const char* file;
    };
    // 5 and 8 are kept as the language but read the English tables. The values outside the known
    // range, -1, 9 and -7, fall back to 2.
    const std::vector<Case> cases = {
        {-1, 2, "db_text_zh-Hans"}, {0, 0, "db_text_jp"},      {1, 1, "db_text_en"},
        {2, 2, "db_text_zh-Hans"},  {3, 3, "db_text_zh-Hant"}, {4, 4, "db_text_kr"},
        {5, 5, "db_text_en"},       {8, 8, "db_text_en"},      {9, 2, "db_text_zh-Hans"},
        {-7, 2, "db_text_zh-Hans"},
    };
    for (const Case& c : cases) {
        dm_->setLanguage(c.stored);
        EXPECT_EQ(getLocaLizedLanguageWithDB(), c.language) << c.stored;
        EXPECT_EQ(getLocalizedFileName("db_text"), c.file) << c.stored;
    }
    // Without a gameDM there is no stored choice to read, so the lookups must fall back to 2 and
    // not follow the null pointer.
    InitScene::sharedInstance()->gameDM = nullptr;
    EXPECT_EQ(getLocalizedFileName("db_text"), "db_text_zh-Hans");
    EXPECT_EQ(getLocaLizedLanguage(), 2);
    EXPECT_EQ(getLocaLizedLanguage_android(), 2);
}

TEST(LanguageNames, DeviceNameMapping)
{
    // For Chinese, either the script or the region can decide: "zh-Hant-TW" and "zh-HK" both give
    // 3. An unmapped or empty name gives 1, unlike the fallback of 2 for a stored choice.
    const std::vector<std::pair<std::string, int>> cases = {
        {"en-GB", 1}, {"zh-Hans-CN", 2}, {"zh-Hant-TW", 3}, {"zh-HK", 3}, {"ja-JP", 0},
        {"ko-KR", 4}, {"fr-FR", 5},      {"th-TH", 8},      {"de-DE", 1}, {"", 1},
    };
    for (const auto& [name, lang] : cases)
        EXPECT_EQ(getLocaLizedLanguage_ios(name), lang) << name;
}

using Getters = TableFixture;

TEST_F(Getters, TextsKeepTheirFirstLanguageButTheFontFollows)
{
    // Set before the first getter call, since that call fixes the language of the cached texts.
    dm_->setLanguage(1);
    write("db_text_en", "zero\r\none\\ntwo\r\n");
    write("db_text_jp", "ZERO\nONE\n");
    // The font name is the second line of its table; the first is a label.
    write("db_font_en", "label\nfonts/en.ttf\n");
    write("db_font_jp", "label\nfonts/jp.ttf\n");

    EXPECT_EQ(ParamLoader::getParamText(1), "one\ntwo");
    EXPECT_EQ(ParamLoader::getFontName(), "fonts/en.ttf");
    // With two lines in the table, 2 is the first index past the end.
    for (int n : {-1, 2, INT_MAX})
        EXPECT_EQ(ParamLoader::getParamText(n), "") << n;

    // Changing the language drops no cache. Plain getters go on answering in English until
    // something reads again: getParamTextWithLoad for a text, updateFontname for the font.
    dm_->setLanguage(0);
    EXPECT_EQ(ParamLoader::getParamText(0), "zero"); // cached in English
    EXPECT_EQ(ParamLoader::getParamTextWithLoad(0), "ZERO");
    EXPECT_EQ(ParamLoader::getFontName(), "fonts/en.ttf");
    ParamLoader::updateFontname();
    EXPECT_EQ(ParamLoader::getFontName(), "fonts/jp.ttf");

    // A font table with one line names no font.
    write("db_font_jp", "label only\n");
    ParamLoader::updateFontname();
    EXPECT_EQ(ParamLoader::getFontName(), "");
}

TEST_F(Getters, AMissingTableIsTriedAgain)
{
    dm_->setLanguage(1);
    // These calls come before the files exist. Their empty results must not be cached as loaded,
    // or the same calls below would still return empty text.
    EXPECT_EQ(ParamLoader::getParamText(0), "");
    EXPECT_EQ(ParamLoader::getCharaName("elna"), "");
    write("db_text_en", "late\n");
    write("db_chara_name_en", "elna\tElna\n");
    EXPECT_EQ(ParamLoader::getParamText(0), "late");
    EXPECT_EQ(ParamLoader::getCharaName("elna"), "Elna");
}

TEST_F(Getters, StageParamBlocks)
{
    // One block of MAX_STAGE lines per kind, so a stage sits at line kind * MAX_STAGE + stage - 1,
    // counted from 0. Each line names its own kind and stage, which shows at once when a lookup
    // lands in the wrong block.
    std::string table;
    for (int kind = 0; kind < 3; ++kind)
        for (int stage = 1; stage <= MAX_STAGE; ++stage)
            table += "k" + std::to_string(kind) + "s" + std::to_string(stage) + "\n";
    write("db_stage_param", table);
    // The kind counts from 0 and the stage from 1. Without range checks, (1, 0) would land on the
    // last stage of kind 0, and (0, MAX_STAGE + 1) on the first stage of kind 1.
    EXPECT_EQ(ParamLoader::getStageParam(0, 1), "k0s1");
    EXPECT_EQ(ParamLoader::getStageParam(2, MAX_STAGE), "k2s" + std::to_string(MAX_STAGE));
    EXPECT_EQ(ParamLoader::getStageParam(1, 3), "k1s3");
    // Out of range never reads a neighbouring kind's block or past the table.
    for (auto [kind, stage] :
         std::vector<std::pair<int, int>>{{1, 0}, {0, MAX_STAGE + 1}, {3, 1}, {-1, 5}, {INT_MAX, INT_MAX}})
        EXPECT_EQ(ParamLoader::getStageParam(kind, stage), "") << kind << "," << stage;
}

TEST_F(Getters, DressLoginAndGachaRecords)
{
    write("db_dress_param", "0\t0\n1\t3000\n2\n\n");
    write("db_dress_avatar_en", "Everyday\nForest\n");
    write("db_dress_unlock_en", "Free\nBuy for %s medals\n");
    write("db_login_bonus_param", "0\t1\n1\t100\r\n");
    write("db_gacha_param", "5\tm50\t45.5\t1\t50\n\n4\tg2\n");
    // The first row holds twenty numbers, read in pairs as ten points; the second has just one
    // pair.
    write("db_gacha_ball_param",
          "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t17\t18\t19\t20\n3\t4\n");
    write("db_databook_param", "OP\t0\t300\n分岐\t0\t500\nend01\t1\n");
    dm_->setLanguage(1);

    const auto dresses = ParamLoader::getDressParamAll();
    ASSERT_EQ(dresses.size(), 3u); // the trailing blank line is no dress
    EXPECT_EQ(dresses[1].unlockType, 1);
    EXPECT_EQ(dresses[1].medalPrice, 3000);
    EXPECT_EQ(dresses[2].medalPrice, 0); // short row
    // Single dresses are numbered from 1 while the list counts from 0, so dress 2 is the same row
    // as dresses[1].
    EXPECT_EQ(ParamLoader::getDressParam(2).medalPrice, 3000);
    // 0 is below the first dress and 4 is past the three rows. Both give a zeroed record, which
    // looks the same as a real dress of type 0 and price 0.
    for (int n : {0, 4, -1, INT_MAX}) {
        EXPECT_EQ(ParamLoader::getDressParam(n).unlockType, 0) << n;
        EXPECT_EQ(ParamLoader::getDressParam(n).medalPrice, 0) << n;
    }
    EXPECT_EQ(ParamLoader::getDressAvatar(2), "Forest");
    EXPECT_EQ(ParamLoader::getDressUnlockTypeText(2), "Buy for %s medals");
    for (int n : {0, 3, INT_MIN})
        EXPECT_EQ(ParamLoader::getDressAvatar(n), "") << n;

    const auto login = ParamLoader::getLoginBonusParam();
    ASSERT_EQ(login.size(), 2u);
    EXPECT_EQ(login[1].itemType, 1);
    EXPECT_EQ(login[1].count, 100);

    const auto prizes = ParamLoader::getGachaParam();
    // The blank line between the two prizes is dropped and does not become a prize of rank 0.
    ASSERT_EQ(prizes.size(), 2u);
    EXPECT_EQ(prizes[0].rank, 5);
    EXPECT_EQ(prizes[0].name, "m50");
    EXPECT_FLOAT_EQ(prizes[0].weight, 45.5f);
    // The count is the fifth cell, 50, not the 1 before it.
    EXPECT_EQ(prizes[0].count, 50);
    EXPECT_FLOAT_EQ(prizes[1].weight, 0.0f);

    const auto balls = ParamLoader::getGachaBallParam(0);
    ASSERT_EQ(balls.size(), 10u);
    EXPECT_EQ(balls[0], engine::Vec2(1, 2));
    EXPECT_EQ(balls[9], engine::Vec2(19, 20));
    // Ball rows count from 0. Pairs missing from a short row are filled with (0, 0), so the list
    // still has ten points.
    const auto shortRow = ParamLoader::getGachaBallParam(1);
    ASSERT_EQ(shortRow.size(), 10u);
    EXPECT_EQ(shortRow[0], engine::Vec2(3, 4));
    EXPECT_EQ(shortRow[9], engine::Vec2(0, 0));
    // A row out of range gives a single point, not ten, so a caller may take the first point but
    // can't rely on the other nine.
    for (int n : {-1, 2})
        EXPECT_EQ(ParamLoader::getGachaBallParam(n), std::vector<engine::Vec2>{engine::Vec2(0, 0)}) << n;

    const auto book = ParamLoader::getDatabookParam();
    ASSERT_EQ(book.size(), 3u);
    EXPECT_EQ(book[1].key, "分岐");
    EXPECT_EQ(book[1].medalPrice, 500);
    // The "end01" row has no third cell, so its price reads as 0.
    EXPECT_EQ(book[2].medalPrice, 0);
}

TEST_F(Getters, SpeakersAndStoryTexts)
{
    dm_->setLanguage(1);
    // Cells run stage, story, line, name key, position, left body and face, right body and face,
    // image number. The "pell" row stops after the position, and the last row is out of order.
    write("db_story_chara", "1\t1\t1\tnarr\tN\t0\t0\t0\t0\t1\n"
                            "1\t2\t1\telna\tL\tab_b\tab_f\tk_b\tk_f\t0\n"
                            "1\t2\t2\tpell\tLR\n"
                            "2\t1\t1\tnarr\tN\t0\t0\t0\t0\t0\n"
                            "1\t2\t3\tlate\tL\t0\t0\t0\t0\t0\n");
    write("db_story_en", "1\t2\t1\tHello\n1\t2\t1\tthere\n1\t2\t2\tBye\n2\t1\t1\tNext\n");
    write("db_op_chara", "0\t0\t1\tnarr\tN\t0\t0\t0\t0\t2\n0\t1\t1\tx\tN\t0\t0\t0\t0\t0\n");
    write("db_end_chara", "0\t1\t1\ta\tN\t0\t0\t0\t0\t0\n0\t2\t1\tb\tN\t0\t0\t0\t0\t0\n");
    write("db_fork_talk_param", "0\t0\t1\tnarr\tbody\tface\t3\n0\t0\t2\telna\n0\t1\t1\tz\tb\tf\t0\n");

    const auto speakers = ParamLoader::getStoryStageChara(1, 2);
    ASSERT_EQ(speakers.size(), 2u); // stops at (2, 1): the late (1, 2) row is not read
    EXPECT_EQ(speakers[0].stage, 1);
    EXPECT_EQ(speakers[0].story, 2);
    EXPECT_EQ(speakers[0].nameKey, "elna");
    EXPECT_EQ(speakers[0].position, "L");
    EXPECT_EQ(speakers[0].leftBody, "ab_b");
    EXPECT_EQ(speakers[0].rightFace, "k_f");
    EXPECT_EQ(speakers[1].line, 2);
    EXPECT_EQ(speakers[1].position, "LR");
    EXPECT_EQ(speakers[1].rightFace, ""); // short row
    EXPECT_EQ(speakers[1].imageNo, 0);
    // An absent key gives no speakers at all, while the text reader below gives one empty text for
    // it. The two lists can therefore differ in length.
    EXPECT_TRUE(ParamLoader::getStoryStageChara(3, 1).empty());

    EXPECT_EQ(ParamLoader::getStoryStageText(1, 2), (Texts{"Hello\nthere", "Bye"}));
    EXPECT_EQ(ParamLoader::getStoryStageText(9, 9), Texts{""});

    const auto op = ParamLoader::getStoryOpChara();
    // The opening is key (0, 0), so the (0, 1) row is left out.
    ASSERT_EQ(op.size(), 1u);
    EXPECT_EQ(op[0].imageNo, 2);
    // The ending number is matched against the second column; the first is 0 in both rows.
    ASSERT_EQ(ParamLoader::getStoryEndChara(2).size(), 1u);
    EXPECT_EQ(ParamLoader::getStoryEndChara(2)[0].nameKey, "b");

    const auto talk = ParamLoader::getForkTalkParam();
    // Fork talk also takes key (0, 0) alone. Its second row ends after the name, so the body reads
    // as empty.
    ASSERT_EQ(talk.size(), 2u);
    EXPECT_EQ(talk[0].line, 1);
    EXPECT_EQ(talk[0].face, "face");
    EXPECT_EQ(talk[0].imageNo, 3);
    EXPECT_EQ(talk[1].nameKey, "elna");
    EXPECT_EQ(talk[1].body, "");
}

TEST_F(Getters, BalloonLinesGroupByLineNumber)
{
    dm_->setLanguage(1);
    write("db_serif_en", "1\t1\thappy\tHi\n1\t1\tignored\tthere\n1\t2\tsad\tOh\n3\t1\tx\ty\n");
    using Entries = std::vector<Texts>;
    // The first column selects the number and the second groups. An entry takes its first text
    // from the first row of the group, so "ignored" is dropped while "there" joins "Hi".
    EXPECT_EQ(ParamLoader::getSerifText(1), (Entries{{"happy", "Hi\nthere"}, {"sad", "Oh"}}));
    // A number with no rows still gives one entry of two empty texts, so both can be read without
    // a size check.
    EXPECT_EQ(ParamLoader::getSerifText(2), (Entries{{"", ""}}));
    EXPECT_EQ(ParamLoader::getSerifText(3), (Entries{{"x", "y"}}));
}

// The tables that ship with the game load in every language and hold what
// the screens ask of them.
TEST(ShippedTables, LoadInEveryLanguage)
{
    // This test does not use the fixture, so it saves the search paths itself and puts them back
    // at the end.
    const auto saved = engine::FileUtils::getInstance().getSearchPaths();
    engine::FileUtils::getInstance().setSearchPaths({AMBREVALE_SOURCE_DIR "/assets/tables"});
    InitScene::resetSharedInstanceForTests();
    auto dm = GameDM::create();
    InitScene::sharedInstance()->gameDM = dm;
    // Only the tables count here; the root scene's own start-up files are not on this path.
    engine::Log::clearMissingAssets();

    for (int lang : {0, 1, 2, 3, 4}) {
        // Without this, texts cached for language 0 would answer for the other four and their
        // files would go unchecked.
        ParamLoader::clearCachesForTests();
        dm->setLanguage(lang);
        // An empty base name leaves just the language suffix, such as "_en", which labels a
        // failure with its language.
        SCOPED_TRACE(getLocalizedFileName(""));
        for (int n = 0; n <= 106; ++n)
            EXPECT_FALSE(ParamLoader::getParamText(n).empty()) << "text " << n;
        EXPECT_FALSE(ParamLoader::getFontName().empty());
        EXPECT_FALSE(ParamLoader::getCharaName("elna").empty());
        // The text readers return one empty text when nothing is found, so a check that the list
        // is not empty would pass on a missing table; the first text has to be tested.
        EXPECT_FALSE(ParamLoader::getStoryOpText().front().empty());
        EXPECT_FALSE(ParamLoader::getStoryOpChara().empty());
        EXPECT_FALSE(ParamLoader::getStoryStageText(1, 1).front().empty());
        EXPECT_FALSE(ParamLoader::getStoryStageChara(1, 1).empty());
        EXPECT_FALSE(ParamLoader::getStoryEndText(1).front().empty());
        EXPECT_GE(ParamLoader::getForkQAText().size(), 4u);
        EXPECT_FALSE(ParamLoader::getForkTalkParam().empty());
        EXPECT_FALSE(ParamLoader::getForkTalkText().front().empty());
        EXPECT_GT(ParamLoader::getHelpText().size(), 1u);
        const auto dresses = ParamLoader::getDressParamAll();
        ASSERT_FALSE(dresses.empty());
        // The dress count comes from the parameter table, so every language needs an avatar line
        // for each dress listed there.
        for (int d = 1; d <= static_cast<int>(dresses.size()); ++d) {
            EXPECT_FALSE(ParamLoader::getDressAvatar(d).empty()) << "dress " << d;
        }
    }
    // From here on the tables have no language suffix, so one read outside the loop is enough.
    EXPECT_EQ(ParamLoader::getLoginBonusParam().size(), 7u);
    EXPECT_FALSE(ParamLoader::getGachaParam().empty());
    EXPECT_EQ(ParamLoader::getGachaBallParam(0).size(), 10u);
    EXPECT_FALSE(ParamLoader::getDatabookParam().empty());
    // Kind 10 is exempt, so an empty first stage there is no failure. For the other kinds this
    // shows that their block is present in the table.
    for (int kind = 0; kind <= 18; ++kind)
        if (kind != 10) {
            EXPECT_FALSE(ParamLoader::getStageParam(kind, 1).empty()) << "kind " << kind;
        }
    // Getters answer a missing file with defaults, so this also catches a table whose absence the
    // checks above did not notice.
    EXPECT_TRUE(engine::Log::missingAssets().empty());

    // The shipped tables must not stay cached, or a later test would read them in place of its own
    // small ones.
    ParamLoader::clearCachesForTests();
    InitScene::resetSharedInstanceForTests();
    engine::FileUtils::getInstance().setSearchPaths(saved);
}

} // namespace

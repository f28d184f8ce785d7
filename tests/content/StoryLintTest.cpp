// Lint over the story tables: the opening, the stage stories, the crossroads talk and
// question, and the endings. The story player trusts these tables: a text count that differs
// from the speaker rows raises an error box, an effect line at the end replays itself, an
// empty cell or an unknown name key shows a missing picture or a blank name. These checks
// read the files directly, as the game's readers cut them, and fail before a player sees it.

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kStoryTables = fs::path(AMBREVALE_SOURCE_DIR) / "assets" / "tables";
const std::vector<std::string> kStoryLanguages = {"_jp", "_en", "_zh-Hans", "_zh-Hant", "_kr"};
const std::string kEffectTag = "<<effect>>";
constexpr int kStoryStages = 11;
constexpr int kEndings = 4; // three normal endings and the true one
constexpr long long kMaxImageNo = 15;

using Key = std::pair<long long, long long>;

std::vector<std::string> storyLines(const std::string& name)
{
    std::ifstream in(kStoryTables / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    const std::string text = out.str();
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Cut at TAB the way the readers do: a trailing TAB gives no empty last column.
std::vector<std::string> storyColumns(const std::string& row)
{
    std::vector<std::string> cols;
    for (size_t start = 0; start < row.size();) {
        size_t end = row.find('\t', start);
        if (end == std::string::npos) end = row.size();
        cols.emplace_back(row.substr(start, end - start));
        start = end + 1;
    }
    return cols;
}

bool wholeNumber(std::string_view text, long long& value)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

struct SpeakerRow {
    Key key;
    std::vector<std::string> cols;
};

// Rows of a speaker table. keyColumns leading int columns select the scene; every row must
// hold exactly `width` non-empty cells.
std::vector<SpeakerRow> speakerRows(const std::string& table, size_t width)
{
    std::vector<SpeakerRow> rows;
    const auto lines = storyLines(table);
    EXPECT_FALSE(lines.empty()) << table << " is missing or empty";
    for (size_t n = 0; n < lines.size(); ++n) {
        auto cols = storyColumns(lines[n]);
        EXPECT_EQ(cols.size(), width) << table << " line " << n << ": '" << lines[n] << "'";
        for (size_t c = 0; c < cols.size(); ++c)
            EXPECT_FALSE(cols[c].empty()) << table << " line " << n << " column " << c << " is empty";
        SpeakerRow row;
        if (cols.size() < 2 || !wholeNumber(cols[0], row.key.first) ||
            !wholeNumber(cols[1], row.key.second)) {
            ADD_FAILURE() << table << " line " << n << " has no numeric scene key";
            continue;
        }
        row.cols = std::move(cols);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<const SpeakerRow*> rowsOf(const std::vector<SpeakerRow>& rows, Key key)
{
    std::vector<const SpeakerRow*> out;
    for (const auto& row : rows)
        if (row.key == key) out.push_back(&row);
    return out;
}

// Texts of one scene as the grouped reader builds them: consecutive rows with the same line
// number are one text. keyColumns is 2 for the scene tables and 1 for the question.
std::vector<std::string> sceneTexts(const std::string& table, std::vector<long long> key)
{
    std::vector<std::string> texts;
    std::string currentLine;
    bool any = false;
    for (const auto& line : storyLines(table)) {
        const auto cols = storyColumns(line);
        if (cols.size() < key.size() + 2) {
            ADD_FAILURE() << table << ": row without a text: '" << line << "'";
            continue;
        }
        bool match = true;
        for (size_t k = 0; k < key.size(); ++k) {
            long long v = 0;
            EXPECT_TRUE(wholeNumber(cols[k], v)) << table << ": '" << line << "'";
            match = match && v == key[k];
        }
        if (!match) continue;
        const std::string& number = cols[key.size()];
        const std::string& text = cols[key.size() + 1];
        if (any && number == currentLine)
            texts.back() += "\n" + text;
        else
            texts.push_back(text);
        currentLine = number;
        any = true;
    }
    return texts;
}

// Keys must rise through the file, or the grouped readers stop early and lose scenes.
void expectSortedKeys(const std::string& table, size_t keyColumns)
{
    std::vector<long long> previous;
    for (const auto& line : storyLines(table)) {
        const auto cols = storyColumns(line);
        std::vector<long long> key;
        for (size_t k = 0; k < keyColumns && k < cols.size(); ++k) {
            long long v = 0;
            wholeNumber(cols[k], v);
            key.push_back(v);
        }
        EXPECT_LE(previous, key) << table << ": '" << line << "' comes after key "
                                 << (previous.empty() ? -1 : previous[0]);
        previous = key;
    }
}

struct SceneCase {
    std::string speakers; // speaker table
    std::string texts;    // text table base name
    Key key;
};

// Every scene one run and its endings can reach.
std::vector<SceneCase> runScenes()
{
    std::vector<SceneCase> scenes = {{"db_op_chara", "db_op", {0, 0}}};
    for (int s = 1; s <= kStoryStages; ++s)
        for (int story = 1; story <= 2; ++story)
            scenes.push_back({"db_story_chara", "db_story", {s, story}});
    for (int n = 1; n <= kEndings; ++n)
        scenes.push_back({"db_end_chara", "db_end", {0, n}});
    return scenes;
}

// A picture cell pair the speaker widget can draw: "0" hides the slot and takes face "0";
// the heroine's bodies ("ab_" prefix) need pose and variant so the dressed picture exists.
void expectDrawableSlot(const std::string& where, const std::string& body, const std::string& face)
{
    if (body == "0") {
        EXPECT_EQ(face, "0") << where << ": a hidden slot takes face 0";
        return;
    }
    EXPECT_NE(face, "0") << where << ": body " << body << " shown without a face";
    if (body.rfind("ab_", 0) == 0) {
        const auto second = body.find('_', 3);
        const bool threeParts = second != std::string::npos && second > 3 && second + 1 < body.size() &&
                                body.find('_', second + 1) == std::string::npos;
        EXPECT_TRUE(threeParts) << where << ": heroine body '" << body << "' is not ab_<pose>_<variant>";
    }
}

} // namespace

TEST(StoryLint, TablesAreSortedAndSpeakerRowsHoldTenDrawableCells)
{
    struct Case {
        std::string table;
        std::set<Key> allowedKeys;
    };
    std::set<Key> stageKeys;
    for (int s = 1; s <= kStoryStages; ++s)
        stageKeys.insert({{s, 1}, {s, 2}});
    std::set<Key> endingKeys;
    for (int n = 1; n <= kEndings; ++n)
        endingKeys.insert({0, n});
    const Case cases[] = {
        {"db_op_chara", {{0, 0}}},
        {"db_story_chara", stageKeys},
        {"db_end_chara", endingKeys},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        expectSortedKeys(c.table, 2);
        for (const auto& row : speakerRows(c.table, 10)) {
            if (row.cols.size() != 10) continue;
            const std::string where = c.table + " (" + std::to_string(row.key.first) + "," +
                                      std::to_string(row.key.second) + ") line " + row.cols[2];
            EXPECT_TRUE(c.allowedKeys.count(row.key)) << where << ": a scene the game never plays";
            long long image = -1;
            EXPECT_TRUE(wholeNumber(row.cols[9], image)) << where;
            EXPECT_GE(image, 0) << where;
            EXPECT_LE(image, kMaxImageNo) << where << ": event pictures beyond 15 have no stage jingle row";
            expectDrawableSlot(where + " left", row.cols[5], row.cols[6]);
            expectDrawableSlot(where + " right", row.cols[7], row.cols[8]);
        }
    }
    // The text tables are read the same way, so they must rise through the file too.
    for (const std::string base : {"db_op", "db_story", "db_end", "db_fork_talk"})
        for (const auto& lang : kStoryLanguages)
            expectSortedKeys(base + lang, 2);
    for (const auto& lang : kStoryLanguages)
        expectSortedKeys("db_fork_qa" + lang, 1);
}

TEST(StoryLint, EverySceneHasOneTextPerSpeakerRowInEveryLanguage)
{
    std::map<std::string, std::vector<SpeakerRow>> speakerTables;
    for (const auto& scene : runScenes()) {
        auto& rows = speakerTables[scene.speakers];
        if (rows.empty()) rows = speakerRows(scene.speakers, 10);
        const auto speakers = rowsOf(rows, scene.key);
        SCOPED_TRACE(scene.texts + " (" + std::to_string(scene.key.first) + "," +
                     std::to_string(scene.key.second) + ")");
        ASSERT_GE(speakers.size(), 5u) << "a scene has 5 to 12 lines";
        EXPECT_LE(speakers.size(), 12u) << "a scene has 5 to 12 lines";

        std::vector<size_t> referenceEffects;
        for (size_t l = 0; l < kStoryLanguages.size(); ++l) {
            const auto texts =
                sceneTexts(scene.texts + kStoryLanguages[l], {scene.key.first, scene.key.second});
            SCOPED_TRACE(kStoryLanguages[l]);
            ASSERT_EQ(texts.size(), speakers.size()) << "texts and speaker rows differ";
            std::vector<size_t> effects;
            for (size_t i = 0; i < texts.size(); ++i) {
                EXPECT_FALSE(texts[i].empty()) << "line " << i << " is empty";
                if (texts[i] == kEffectTag) effects.push_back(i);
            }
            for (size_t k = 0; k < effects.size(); ++k) {
                const size_t i = effects[k];
                EXPECT_LT(i + 1, texts.size()) << "the last line must not be an effect line";
                EXPECT_GT(i, 0u) << "an effect line keeps the speakers of the line before it";
                if (k > 0) {
                    EXPECT_NE(effects[k - 1] + 1, i) << "two effect lines in a row at " << i;
                }
                for (size_t c = 5; i > 0 && c <= 9; ++c) {
                    EXPECT_EQ(speakers[i]->cols[c], speakers[i - 1]->cols[c])
                        << "effect line " << i << " changes the speakers in column " << c;
                }
            }
            if (l == 0)
                referenceEffects = effects;
            else
                EXPECT_EQ(effects, referenceEffects) << "effect lines differ from " << kStoryLanguages[0];
        }
    }
}

TEST(StoryLint, EverySpeakerKeyHasANameRowInEveryLanguage)
{
    std::set<std::string> keys;
    for (const std::string table : {"db_op_chara", "db_story_chara", "db_end_chara"})
        for (const auto& row : speakerRows(table, 10))
            if (row.cols.size() == 10) keys.insert(row.cols[3]);
    for (const auto& row : speakerRows("db_fork_talk_param", 7))
        if (row.cols.size() == 7) keys.insert(row.cols[3]);
    ASSERT_FALSE(keys.empty());

    std::map<std::string, std::set<std::string>> namedIn; // key -> languages that give it a name
    for (const auto& lang : kStoryLanguages) {
        std::map<std::string, std::string> names;
        for (const auto& line : storyLines("db_chara_name" + lang)) {
            const auto cols = storyColumns(line);
            ASSERT_FALSE(cols.empty()) << "db_chara_name" << lang << " has a blank row";
            EXPECT_LE(cols.size(), 2u) << "db_chara_name" << lang << ": '" << line << "'";
            if (!names.count(cols[0])) names[cols[0]] = cols.size() > 1 ? cols[1] : "";
        }
        for (const auto& key : keys) {
            EXPECT_TRUE(names.count(key)) << "db_chara_name" << lang << " has no row for '" << key << "'";
            if (names.count(key) && !names[key].empty()) namedIn[key].insert(lang);
        }
    }
    // A narration key shows no name anywhere; every other key shows one in every language.
    for (const auto& [key, langs] : namedIn)
        EXPECT_EQ(langs.size(), kStoryLanguages.size()) << "'" << key << "' is named in some languages only";
}

TEST(StoryLint, CrossroadsTalkAndQuestionAreComplete)
{
    expectSortedKeys("db_fork_talk_param", 2);
    const auto rows = speakerRows("db_fork_talk_param", 7);
    const auto talk = rowsOf(rows, {0, 0});
    EXPECT_EQ(talk.size(), rows.size()) << "only key (0, 0) is read";
    ASSERT_FALSE(talk.empty());
    for (const auto* row : talk) {
        if (row->cols.size() != 7) continue;
        const std::string where = "db_fork_talk_param line " + row->cols[2];
        expectDrawableSlot(where, row->cols[4], row->cols[5]);
        long long image = -1;
        EXPECT_TRUE(wholeNumber(row->cols[6], image)) << where;
        EXPECT_GE(image, 0) << where;
        EXPECT_LE(image, kMaxImageNo) << where;
    }

    for (const auto& lang : kStoryLanguages) {
        SCOPED_TRACE(lang);
        const auto texts = sceneTexts("db_fork_talk" + lang, {0, 0});
        EXPECT_EQ(texts.size(), talk.size()) << "talk texts and talk rows differ";
        for (const auto& text : texts) {
            EXPECT_FALSE(text.empty());
            EXPECT_NE(text, kEffectTag) << "the crossroads talk plays no effect lines";
        }
        // The question and one answer for each extra stage, in that order.
        const auto qa = sceneTexts("db_fork_qa" + lang, {0});
        ASSERT_EQ(qa.size(), 4u) << "db_fork_qa needs the question and three answers";
        for (const auto& text : qa)
            EXPECT_FALSE(text.empty());
    }
}

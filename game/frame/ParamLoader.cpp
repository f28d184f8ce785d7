/*
 * Turns table lines into texts and typed records for the rest of the game. A getter takes its raw
 * lines either from a static cache filled through cached() or fresh from MMFileLineReader, then
 * has TableReader cut out the columns it needs. Localized table names follow the language held in
 * the root scene's game-state store, so the store must have the new language before
 * updateLanguage() runs. The caches are shared by the whole process and carry no lock, so callers
 * must keep to one thread at a time. The row scans written here stop at the first greater key and
 * so rely on tables sorted by their leading columns.
 */
#include "game/frame/ParamLoader.h"

#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/TableReader.h"

#include <array>

// --- language

namespace {

constexpr LOCALIZE_LANG kLangFallback = 2;
// Sizes kSuffixes and bounds the id checks. With more rows than this the table does not compile;
// with fewer, the tail entries are zeroed, count as switched off and read as English.
constexpr LOCALIZE_LANG kLangCount = 9;

struct LangSuffix {
    const char* suffix;  // of a table
    const char* picture; // of a picture that holds words
    bool enabled;
};

// The position of a row is the language id, the same numbering getLocaLizedLanguage_ios returns (0
// "ja", 1 "en", 4 "ko"), so rows cannot be reordered or removed without shifting stored choices to
// another language.
constexpr std::array<LangSuffix, kLangCount> kSuffixes = {{
    {"_jp", "_jp.png", true},
    {"_en", "_en.png", true},
    {"_zh-Hans", "_zhs.png", LANG_ZH_HANS_ENABLED},
    {"_zh-Hant", "_zht.png", LANG_ZH_HANT_ENABLED},
    {"_kr", "_kr.png", LANG_KR_ENABLED},
    {"_fr", "_fr.png", LANG_FR_ENABLED},
    {"_it", "_it.png", LANG_IT_ENABLED},
    {"_es", "_es.png", LANG_ES_ENABLED},
    {"_th", "_th.png", LANG_TH_ENABLED},
}};

constexpr const char* kEnglishSuffix = "_en";
constexpr const char* kEnglishPicture = "_en.png";

} // namespace

LOCALIZE_LANG getLocaLizedLanguageWithDB()
{
    // The store pointer is empty until the root scene has been given one; the -1 used then fails
    // the range test below and ends in the fallback, so this can be asked early in start-up.
    const GameDM* dm = InitScene::sharedInstance()->gameDM.get();
    const LOCALIZE_LANG stored = dm ? dm->getLanguage() : -1;
    return stored >= 0 && stored < kLangCount ? stored : kLangFallback;
}

LOCALIZE_LANG getLocaLizedLanguage()
{
    return kLangFallback;
}

LOCALIZE_LANG getLocaLizedLanguage_android()
{
    return kLangFallback;
}

LOCALIZE_LANG getLocaLizedLanguage_ios(const std::string& deviceLanguage)
{
    // Order decides when several names fit: "zh-Hans-HK" stops at "Hans" and gives 2, while a
    // plain "zh-HK" matches neither script name and reaches its own entry, 3.
    static constexpr std::array<std::pair<const char*, LOCALIZE_LANG>, 10> kNames = {{
        {"en", 1},
        {"Hans", 2},
        {"Hant", 3},
        {"zh-HK", 3},
        {"ja", 0},
        {"ko", 4},
        {"fr", 5},
        {"it", 6},
        {"es", 7},
        {"th", 8},
    }};
    for (const auto& [name, lang] : kNames)
        if (deviceLanguage.find(name) != std::string::npos) return lang;
    return 1;
}

std::string getLocalizedSuffix(LOCALIZE_LANG lang)
{
    // The range test has to come first, as it guards the array index. A bad id ends in English
    // here but in language 2 in getLocaLizedLanguageWithDB: a stored 9 becomes 2 there, while a 9
    // passed directly to this function gives "_en".
    if (lang < 0 || lang >= kLangCount || !kSuffixes[lang].enabled) return kEnglishSuffix;
    return kSuffixes[lang].suffix;
}

std::string getLocalizedFileName(const std::string& base)
{
    // With 4 stored and Korean switched on, "db_text" becomes "db_text_kr"; with Korean switched
    // off it becomes "db_text_en", though the language in force still reports 4.
    return base + getLocalizedSuffix(getLocaLizedLanguageWithDB());
}

std::string getLocalizedPictureName(const std::string& base, LOCALIZE_LANG lang)
{
    if (lang < 0 || lang >= kLangCount || !kSuffixes[lang].enabled) return base + kEnglishPicture;
    return base + kSuffixes[lang].picture;
}

// --- caches

ParamLoader::Rows ParamLoader::_arrParamText;
ParamLoader::Rows ParamLoader::_arrStageParam;
ParamLoader::Rows ParamLoader::_arrCharaName;
ParamLoader::Rows ParamLoader::_arrStoryStageChara;
ParamLoader::Rows ParamLoader::_arrStoryStageText;
ParamLoader::Rows ParamLoader::_arrSerifText;
ParamLoader::Rows ParamLoader::_arrDressParam;
ParamLoader::Rows ParamLoader::_arrDressAvatarName;
ParamLoader::Rows ParamLoader::_arrDressUnlockType;
ParamLoader::Rows ParamLoader::_arrLoginBonusParam;
ParamLoader::Rows ParamLoader::_arrGachaParam;
ParamLoader::Rows ParamLoader::_arrGachaBallParam;
ParamLoader::Rows ParamLoader::_arrDatabookParam;
std::string ParamLoader::_sLFontName;

// The name matters only while the cache is empty; a filled cache is returned whatever name is
// passed. So each cache must belong to one table, and a cache of a localized table must be cleared
// when the language changes. The returned reference points at the cache itself, and its rows are
// gone once the cache is cleared.
const ParamLoader::Rows& ParamLoader::cached(Rows& cache, const std::string& name)
{
    if (cache.empty()) cache = MMFileLineReader(name);
    return cache;
}

void ParamLoader::clearCachesForTests()
{
    // A newly added cache has to be listed here, and in updateLanguage() as well when its table is
    // localized.
    for (Rows* cache :
         {&_arrParamText, &_arrStageParam, &_arrCharaName, &_arrStoryStageChara, &_arrStoryStageText,
          &_arrSerifText, &_arrDressParam, &_arrDressAvatarName, &_arrDressUnlockType, &_arrLoginBonusParam,
          &_arrGachaParam, &_arrGachaBallParam, &_arrDatabookParam})
        cache->clear();
    _sLFontName.clear();
}

// --- helpers

std::vector<std::string> ParamLoader::splitText(const std::string& text, char separator)
{
    return TableReader::split(text, separator);
}

int ParamLoader::mmstoi(const std::string& text)
{
    return TableReader::toInt(text);
}

float ParamLoader::mmstof(const std::string& text)
{
    return TableReader::toFloat(text);
}

// The digit in these four names is one more than the number of leading key values that are fixed:
// none here, then a, then a and b, then a, b and c.
std::vector<std::string> ParamLoader::read1IndexTextList(const std::vector<std::string>& rows)
{
    return TableReader::groupedTexts(rows, {});
}

std::vector<std::string> ParamLoader::read2IndexTextList(const std::vector<std::string>& rows, int a)
{
    return TableReader::groupedTexts(rows, {a});
}

std::vector<std::string> ParamLoader::read3IndexTextList(const std::vector<std::string>& rows, int a, int b)
{
    return TableReader::groupedTexts(rows, {a, b});
}

std::vector<std::string> ParamLoader::read4IndexTextList(const std::vector<std::string>& rows, int a, int b,
                                                         int c)
{
    return TableReader::groupedTexts(rows, {a, b, c});
}

// Collects the rows whose first two columns equal a and b, in table order. No match gives an empty
// list.
std::vector<ParamLoader::KEY_STORY_CHARA> ParamLoader::getStoryChara(const std::vector<std::string>& rows,
                                                                     int a, int b)
{
    std::vector<KEY_STORY_CHARA> result;
    for (const std::string& row : rows) {
        if (TableReader::isBlank(row)) continue;
        const auto c = TableReader::split(row);
        const int order = TableReader::compareKey(c, {a, b});
        // A greater key ends the scan, so a matching row placed after a greater one would not be
        // found. For key (2, 1), rows of (1, 3) are passed over, rows of (2, 1) are taken and the
        // first (2, 2) stops the loop.
        if (order > 0) break;
        if (order < 0) continue;
        KEY_STORY_CHARA r;
        r.stage = TableReader::intColumn(c, 0);
        r.story = TableReader::intColumn(c, 1);
        r.line = TableReader::intColumn(c, 2);
        r.nameKey = TableReader::column(c, 3);
        r.position = TableReader::column(c, 4);
        r.leftBody = TableReader::column(c, 5);
        r.leftFace = TableReader::column(c, 6);
        r.rightBody = TableReader::column(c, 7);
        r.rightFace = TableReader::column(c, 8);
        r.imageNo = TableReader::intColumn(c, 9);
        result.push_back(std::move(r));
    }
    return result;
}

std::string ParamLoader::serchOneTagText(const std::vector<std::string>& rows, const std::string& key)
{
    return TableReader::findByTag(rows, key);
}

std::string ParamLoader::serchOneIndexText(const std::vector<std::string>& rows, int n)
{
    return TableReader::findByIndex(rows, n);
}

// --- texts

std::string ParamLoader::getParamText(KEY_TEXT n)
{
    return TableReader::line(cached(_arrParamText, getLocalizedFileName("db_text")), n);
}

std::string ParamLoader::getParamTextWithLoad(KEY_TEXT n)
{
    // Reads the file of the language in force without touching _arrParamText, so it gives that
    // language's text even while the cache still holds another's.
    return TableReader::line(MMFileLineReader(getLocalizedFileName("db_text")), n);
}

void ParamLoader::updateFontname()
{
    // Cleared before reading, so that a missing or short table leaves no font of the former
    // language behind; getFontName() then tries the file again on its next call.
    _sLFontName.clear();
    const Rows rows = MMFileLineReader(getLocalizedFileName("db_font"));
    // The font name is the second line of the table; the first is not used.
    if (rows.size() >= 2) _sLFontName = rows[1];
}

void ParamLoader::updateLanguage()
{
    // These are the caches filled under a localized name. The others come from tables shared by
    // all languages and stay valid. Each cleared cache is read again at its next use.
    for (Rows* cache : {&_arrParamText, &_arrCharaName, &_arrStoryStageText, &_arrSerifText,
                        &_arrDressAvatarName, &_arrDressUnlockType})
        cache->clear();
    updateFontname();
}

std::string ParamLoader::getFontName()
{
    if (_sLFontName.empty()) updateFontname();
    return _sLFontName;
}

std::string ParamLoader::getStageParam(KEY_STAGE_PARAM kind, int stage)
{
    // A stage outside 1..MAX_STAGE would read a neighbouring kind's block.
    if (kind < 0 || stage < 1 || stage > MAX_STAGE) return {};
    const long long n = static_cast<long long>(kind) * MAX_STAGE + stage - 1;
    return TableReader::line(cached(_arrStageParam, "db_stage_param"), n);
}

std::string ParamLoader::getCharaName(const std::string& key)
{
    return serchOneTagText(cached(_arrCharaName, getLocalizedFileName("db_chara_name")), key);
}

// --- stories

std::vector<ParamLoader::KEY_STORY_CHARA> ParamLoader::getStoryOpChara()
{
    return getStoryChara(MMFileLineReader("db_op_chara"), 0, 0);
}

std::vector<ParamLoader::KEY_STORY_CHARA> ParamLoader::getStoryEndChara(int n)
{
    // The ending number sits in the second key column, with 0 in the first; getStoryEndText() uses
    // the same pair, so speakers and texts of one ending stay matched.
    return getStoryChara(MMFileLineReader("db_end_chara"), 0, n);
}

std::vector<ParamLoader::KEY_STORY_CHARA> ParamLoader::getStoryStageChara(int stage, int story)
{
    // The speaker table has one version for all languages, while the texts of getStoryStageText()
    // are localized. Both are looked up by the same stage and story.
    return getStoryChara(cached(_arrStoryStageChara, "db_story_chara"), stage, story);
}

std::vector<std::string> ParamLoader::getStoryOpText()
{
    return read3IndexTextList(MMFileLineReader(getLocalizedFileName("db_op")), 0, 0);
}

std::vector<std::string> ParamLoader::getStoryEndText(int n)
{
    return read3IndexTextList(MMFileLineReader(getLocalizedFileName("db_end")), 0, n);
}

std::vector<std::string> ParamLoader::getStoryStageText(int stage, int story)
{
    return read3IndexTextList(cached(_arrStoryStageText, getLocalizedFileName("db_story")), stage, story);
}

std::vector<std::string> ParamLoader::getForkQAText()
{
    return read2IndexTextList(MMFileLineReader(getLocalizedFileName("db_fork_qa")), 0);
}

std::vector<ParamLoader::KEY_FORK_TALK_PARAM> ParamLoader::getForkTalkParam()
{
    std::vector<KEY_FORK_TALK_PARAM> result;
    for (const std::string& row : MMFileLineReader("db_fork_talk_param")) {
        if (TableReader::isBlank(row)) continue;
        const auto c = TableReader::split(row);
        const int order = TableReader::compareKey(c, {0, 0});
        if (order > 0) break;
        if (order < 0) continue;
        // The values fill the struct by position, so the order here must follow the member order
        // in KEY_FORK_TALK_PARAM. Columns 0 and 1 are the key, fixed at (0, 0).
        result.push_back({TableReader::intColumn(c, 2), TableReader::column(c, 3), TableReader::column(c, 4),
                          TableReader::column(c, 5), TableReader::intColumn(c, 6)});
    }
    return result;
}

std::vector<std::string> ParamLoader::getForkTalkText()
{
    return read3IndexTextList(MMFileLineReader(getLocalizedFileName("db_fork_talk")), 0, 0);
}

// Joins consecutive rows that share a line number into one balloon. Rows (1, A, "x"), (1, A, "y"),
// (2, B, "z") of a stage give {A, "x\ny"} and {B, "z"}.
std::vector<std::vector<std::string>> ParamLoader::getSerifText(int stage)
{
    std::vector<std::vector<std::string>> result;
    std::string tag;
    std::string text;
    int lineNo = 0;
    for (const std::string& row : cached(_arrSerifText, getLocalizedFileName("db_serif"))) {
        if (TableReader::isBlank(row)) continue;
        const auto c = TableReader::split(row);
        const int order = TableReader::compareKey(c, {stage});
        if (order > 0) break;
        if (order < 0) continue;
        const int n = TableReader::intColumn(c, 1);
        // A continuation row adds its text after a line break; its own tag is ignored, as the
        // balloon keeps the tag of its first row.
        if (n == lineNo) {
            text += '\n';
            text += TableReader::column(c, 3);
            continue;
        }
        // A new number closes the balloon collected so far. lineNo is still 0 at the first one,
        // when there is nothing to close.
        if (lineNo > 0) result.push_back({tag, text});
        tag = TableReader::column(c, 2);
        text = TableReader::column(c, 3);
        lineNo = n;
    }
    // The last balloon has no following row to close it, so it is added here. A stage without rows
    // therefore yields one pair of empty strings, not an empty list.
    result.push_back({tag, text});
    return result;
}

std::vector<std::string> ParamLoader::getHelpText()
{
    return read1IndexTextList(MMFileLineReader(getLocalizedFileName("db_help")));
}

// --- dresses, rewards, gacha, collection book

std::vector<ParamLoader::KEY_DRESS_PARAM> ParamLoader::getDressParamAll()
{
    const Rows& rows = cached(_arrDressParam, "db_dress_param");
    std::vector<KEY_DRESS_PARAM> result;
    const size_t count = TableReader::rowCount(rows);
    // Rows are taken by index and blank ones are not skipped, since the position in the result
    // identifies the dress: result[4] is dress 5.
    for (size_t i = 0; i < count; ++i) {
        const auto c = TableReader::split(rows[i]);
        result.push_back({TableReader::intColumn(c, 0), TableReader::intColumn(c, 1)});
    }
    return result;
}

ParamLoader::KEY_DRESS_PARAM ParamLoader::getDressParam(int n)
{
    const Rows& rows = cached(_arrDressParam, "db_dress_param");
    // Testing n < 1 first keeps 0 from passing the size check and wrapping to a huge index in the
    // subtraction below.
    if (n < 1 || static_cast<size_t>(n) > TableReader::rowCount(rows)) return {};
    const auto c = TableReader::split(rows[static_cast<size_t>(n) - 1]);
    return {TableReader::intColumn(c, 0), TableReader::intColumn(c, 1)};
}

std::string ParamLoader::getDressAvatar(int n)
{
    return TableReader::line(cached(_arrDressAvatarName, getLocalizedFileName("db_dress_avatar")),
                             static_cast<long long>(n) - 1);
}

std::string ParamLoader::getDressUnlockTypeText(int n)
{
    return TableReader::line(cached(_arrDressUnlockType, getLocalizedFileName("db_dress_unlock")),
                             static_cast<long long>(n) - 1);
}

std::vector<ParamLoader::KEY_LOGIN_BONUS_PARAM> ParamLoader::getLoginBonusParam()
{
    const Rows& rows = cached(_arrLoginBonusParam, "db_login_bonus_param");
    std::vector<KEY_LOGIN_BONUS_PARAM> result;
    const size_t count = TableReader::rowCount(rows);
    // As with the dresses, a blank row keeps its place, because dropping it would move every later
    // day's reward one day forward.
    for (size_t i = 0; i < count; ++i) {
        const auto c = TableReader::split(rows[i]);
        result.push_back({TableReader::intColumn(c, 0), TableReader::intColumn(c, 1)});
    }
    return result;
}

std::vector<ParamLoader::KEY_GACHA_PARAM> ParamLoader::getGachaParam()
{
    std::vector<KEY_GACHA_PARAM> result;
    for (const std::string& row : cached(_arrGachaParam, "db_gacha_param")) {
        // Blank rows are dropped here, so a prize's position in the result can differ from its
        // line in the table.
        if (TableReader::isBlank(row)) continue;
        const auto c = TableReader::split(row);
        result.push_back({TableReader::intColumn(c, 0), TableReader::column(c, 1),
                          TableReader::toFloat(TableReader::column(c, 2)), TableReader::intColumn(c, 3),
                          TableReader::intColumn(c, 4)});
    }
    return result;
}

std::vector<engine::Vec2> ParamLoader::getGachaBallParam(int n)
{
    const Rows& rows = cached(_arrGachaBallParam, "db_gacha_ball_param");
    // An unknown layout gives a list of one point, so a caller must check the size before indexing
    // up to ten.
    if (n < 0 || static_cast<size_t>(n) >= TableReader::rowCount(rows)) return {engine::Vec2(0, 0)};
    const auto c = TableReader::split(rows[static_cast<size_t>(n)]);
    std::vector<engine::Vec2> points;
    // Each point takes two neighbouring columns, x then y: point 3 comes from columns 6 and 7. The
    // list has ten points whatever the length of the row.
    for (size_t k = 0; k < 10; ++k)
        points.emplace_back(static_cast<float>(TableReader::intColumn(c, 2 * k)),
                            static_cast<float>(TableReader::intColumn(c, 2 * k + 1)));
    return points;
}

std::vector<ParamLoader::KEY_DATABOOK_PARAM> ParamLoader::getDatabookParam()
{
    std::vector<KEY_DATABOOK_PARAM> result;
    for (const std::string& row : cached(_arrDatabookParam, "db_databook_param")) {
        if (TableReader::isBlank(row)) continue;
        const auto c = TableReader::split(row);
        // The key stays text because it can be a word as well as a stage number; the two columns
        // after it are read as integers.
        result.push_back(
            {TableReader::column(c, 0), TableReader::intColumn(c, 1), TableReader::intColumn(c, 2)});
    }
    return result;
}

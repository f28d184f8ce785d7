// Readers of the game's asset tables ("db_..."): every text, the per-stage
// values, speakers, story lines, dresses, gacha prizes, login bonuses and
// collection-book prices. Tables are UTF-8, one row a line, columns split by
// TAB; a localized table is read under its name plus the language suffix.
//
// Most tables are read once and kept as raw lines for the life of the
// process (a table that is missing or empty is tried again on the next
// call); rows are split again on every call. The opening, ending, branching
// and help tables and getParamTextWithLoad read their file on every use.
//
// Every getter forgives a damaged table: a line or row that is not there
// reads as empty text, a record of zeros or an empty list, never a crash.
// Texts that hold printf-style placeholders are filled with TextFormat.
#pragma once

#include "engine/base/Geometry.h"

#include "game/frame/GameConst.h"

#include <string>
#include <vector>

// The language in force: the stored choice when it is a language id
// (0..8), else Simplified Chinese (2).
LOCALIZE_LANG getLocaLizedLanguageWithDB();
// The language for the ad routing; always Simplified Chinese in this build.
LOCALIZE_LANG getLocaLizedLanguage();
// The device-language query; the device language has no effect in this build.
LOCALIZE_LANG getLocaLizedLanguage_android();
// Device-language mapping kept for another platform, not called: the first
// of "en", "Hans", "Hant", "zh-HK", "ja", "ko", "fr", "it", "es", "th" found
// in the device's language name wins; none gives English.
LOCALIZE_LANG getLocaLizedLanguage_ios(const std::string& deviceLanguage);
// The table-name suffix of a language ("_jp", "_en", "_zh-Hans", "_zh-Hant",
// "_kr"); a language that is switched off, or no language at all, reads the
// English tables.
std::string getLocalizedSuffix(LOCALIZE_LANG lang);
// base followed by the suffix of the language in force.
std::string getLocalizedFileName(const std::string& base);
// The picture of a language for a picture that holds words: base followed
// by "_jp.png", "_zhs.png", "_zht.png", "_kr.png" ... as the title's pictures
// are named; a language that is switched off, or none, shows "_en.png".
std::string getLocalizedPictureName(const std::string& base, LOCALIZE_LANG lang);

class ParamLoader {
public:
    // A line number of "db_text".
    using KEY_TEXT = int;
    // A kind of per-stage value of "db_stage_param" (0 back background ...
    // 18 experience per special food).
    using KEY_STAGE_PARAM = int;

    // One speaker row of a story.
    struct KEY_STORY_CHARA {
        int stage = 0;
        int story = 0;
        int line = 0;         // the text line it belongs to
        std::string nameKey;  // key into "db_chara_name"
        std::string position; // "L", "R" or "LR": who is in front, or both
        std::string leftBody;
        std::string leftFace;
        std::string rightBody;
        std::string rightFace;
        int imageNo = 0; // event picture, 0 none
    };

    // One row of the branching conversation.
    struct KEY_FORK_TALK_PARAM {
        int line = 0;
        std::string nameKey;
        std::string body;
        std::string face;
        int imageNo = 0;
    };

    // One gacha prize; the weight is its relative chance.
    struct KEY_GACHA_PARAM {
        int rank = 0;
        std::string name;
        float weight = 0;
        int itemType = 0; // 1 medal, anything else gem
        int count = 0;
    };

    // One collection-book price: key "OP", "分岐", "endNN" or a stage number.
    struct KEY_DATABOOK_PARAM {
        std::string key;
        int index = 0;
        int medalPrice = 0;
    };

    // One dress; its row index is the dress's bit number (dress id - 1).
    struct KEY_DRESS_PARAM {
        int unlockType = 0;
        int medalPrice = 0;
    };

    // The reward of one login day; row d - 1 is day d.
    struct KEY_LOGIN_BONUS_PARAM {
        int itemType = 0; // 1 medal, anything else gem
        int count = 0;
    };

    ParamLoader() = delete;

    // --- texts
    static std::string getParamText(KEY_TEXT n);
    static std::string getParamTextWithLoad(KEY_TEXT n);
    static std::string getFontName();
    // Reads the font of the current language again (after a language change).
    static void updateFontname();
    // After a language change: drops the kept texts of the language left
    // behind (texts, names, stories, balloons, dresses) and reads the font
    // again, so that every screen built from now on speaks the new language.
    static void updateLanguage();
    // The per-stage value of a kind, the whole line; stage from 1.
    static std::string getStageParam(KEY_STAGE_PARAM kind, int stage);
    static std::string getCharaName(const std::string& key);

    // --- stories
    static std::vector<KEY_STORY_CHARA> getStoryOpChara();
    static std::vector<KEY_STORY_CHARA> getStoryEndChara(int n);
    static std::vector<KEY_STORY_CHARA> getStoryStageChara(int stage, int story);
    static std::vector<std::string> getStoryOpText();
    static std::vector<std::string> getStoryEndText(int n);
    static std::vector<std::string> getStoryStageText(int stage, int story);
    static std::vector<std::string> getForkQAText();
    static std::vector<KEY_FORK_TALK_PARAM> getForkTalkParam();
    static std::vector<std::string> getForkTalkText();
    // { tag, text } balloon lines of a stage.
    static std::vector<std::vector<std::string>> getSerifText(int stage);
    static std::vector<std::string> getHelpText();

    // --- dresses, rewards, gacha, collection book
    static std::vector<KEY_DRESS_PARAM> getDressParamAll();
    // Dress n from 1; { 0, 0 } when there is no such dress.
    static KEY_DRESS_PARAM getDressParam(int n);
    static std::string getDressAvatar(int n);
    static std::string getDressUnlockTypeText(int n);
    static std::vector<KEY_LOGIN_BONUS_PARAM> getLoginBonusParam();
    static std::vector<KEY_GACHA_PARAM> getGachaParam();
    // Ball layout n from 0 as ten points; the single point (0, 0) when n is
    // not a row.
    static std::vector<engine::Vec2> getGachaBallParam(int n);
    static std::vector<KEY_DATABOOK_PARAM> getDatabookParam();

    // --- helpers
    static std::vector<std::string> splitText(const std::string& text, char separator);
    static int mmstoi(const std::string& text);
    static float mmstof(const std::string& text);
    static std::vector<std::string> read1IndexTextList(const std::vector<std::string>& rows);
    static std::vector<std::string> read2IndexTextList(const std::vector<std::string>& rows, int a);
    static std::vector<std::string> read3IndexTextList(const std::vector<std::string>& rows, int a, int b);
    static std::vector<std::string> read4IndexTextList(const std::vector<std::string>& rows, int a, int b,
                                                       int c);
    static std::vector<KEY_STORY_CHARA> getStoryChara(const std::vector<std::string>& rows, int a, int b);
    static std::string serchOneTagText(const std::vector<std::string>& rows, const std::string& key);
    static std::string serchOneIndexText(const std::vector<std::string>& rows, int n);

    // Empties every cache so that each test reads its own tables.
    static void clearCachesForTests();

private:
    using Rows = std::vector<std::string>;
    // The cache, filled from the table when it is empty.
    static const Rows& cached(Rows& cache, const std::string& name);

    static Rows _arrParamText;
    static Rows _arrStageParam;
    static Rows _arrCharaName;
    static Rows _arrStoryStageChara;
    static Rows _arrStoryStageText;
    static Rows _arrSerifText;
    static Rows _arrDressParam;
    static Rows _arrDressAvatarName;
    static Rows _arrDressUnlockType;
    static Rows _arrLoginBonusParam;
    static Rows _arrGachaParam;
    static Rows _arrGachaBallParam;
    static Rows _arrDatabookParam;
    static std::string _sLFontName;
};

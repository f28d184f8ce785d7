/*
 * Expands a constant table of saved-state keys into one flat list and answers lookups by key name.
 * The list is built on the first call of all(), which turns each row into one entry or a numbered
 * family and renders the default as stored text. find() then builds a hash index of pointers into
 * that list, so the list must not change or move once built. Both are function-local statics that
 * live until the program ends.
 */
#include "game/frame/GameDMKeys.h"

#include "game/frame/GameConst.h"

#include "engine/base/Numbers.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>

namespace {

using Map = GameDMKeys::Map;
using Kind = GameDMKeys::Kind;

// One row per key or indexed family; `count` 0 is a plain key, otherwise the
// family holds base01 .. base<count>.
struct Row {
    Map map;
    const char* base;
    int count;
    Kind kind;
    // The default as a number, whatever the kind; textOf turns it into stored text. Text rows put
    // 0 here and it is ignored.
    double value;
};

// Too large for a 32-bit int, so its row must stay Kind::Double; the Int branch of textOf would
// overflow on it.
constexpr double FOOD_NORMAL_TIMER_DEFAULT = 9999999999.0;

// Rows are expanded in this order. Keys must be unique across the three maps, because find() looks
// up by name alone and is not told the map.
constexpr Row ROWS[] = {
    {Map::Main, "DBVersion", 0, Kind::Int, 1},
    {Map::Main, "InitializePlay", 0, Kind::Int, 0},
    {Map::Main, "ShowAttention", 0, Kind::Int, 0},
    {Map::Main, "CharaStageNow", 0, Kind::Int, 1},
    {Map::Main, "UnlockStoryNow", 0, Kind::Int, 0},
    {Map::Main, "UnlockStory", STAGE_ALL, Kind::Int, 0},
    {Map::Main, "UnlockForK", 0, Kind::Bool, 0},
    {Map::Main, "CharaComplete", 0, Kind::Int, 0},
    {Map::Main, "EvolutionCount", 0, Kind::Int, 0},
    {Map::Main, "FirstStoryOwed", 0, Kind::Int, 0},

    {Map::Sub, "FoodNormalTimer", 0, Kind::Double, FOOD_NORMAL_TIMER_DEFAULT},
    {Map::Sub, "FoodNormal", 0, Kind::Int, 0},
    {Map::Sub, "FoodSpecial", 0, Kind::Int, MAX_FOOD_SPECIAL},
    {Map::Sub, "Experience", 0, Kind::Int, 0},
    {Map::Sub, "ItemGem", 0, Kind::Int, INIT_ITEM_GEM},
    {Map::Sub, "ItemMedal", 0, Kind::Int, INIT_ITEM_MEDAL},
    {Map::Sub, "CharaTapCount", 0, Kind::Int, 0},
    {Map::Sub, "ClearPending", 0, Kind::Int, 0},
    {Map::Sub, "LoginPaidTimeT", 0, Kind::Time, 0},
    {Map::Sub, "LoginPaidDays", 0, Kind::Int, 0},
    {Map::Sub, "GachaPaidStamp", 0, Kind::Int, 0},
    {Map::Sub, "GachaPaidEnable", 0, Kind::Bool, 1},
    {Map::Sub, "GachaPaidMovieCount", 0, Kind::Int, COUNT_GACHA_MOVIE_REWARD},
    {Map::Sub, "PurchasePaidIds", 0, Kind::Text, 0},

    {Map::Game, "MovieAdEnable01", 0, Kind::Bool, 1},
    {Map::Game, "InfoTimerLongFlg", 0, Kind::Bool, 0},
    {Map::Game, "AdCharaTimerLongFlg", 0, Kind::Bool, 0},
    {Map::Game, "DataStoryNew", STAGE_ALL, Kind::Int, 0},
    {Map::Game, "DataOpeningNew", 0, Kind::Bool, 1},
    {Map::Game, "DataCompleteNew", 0, Kind::Int, 0},
    {Map::Game, "DataForkNew", 0, Kind::Bool, 0},
    {Map::Game, "DataStoryUnlock", STAGE_ALL, Kind::Int, 0},
    {Map::Game, "DataOpeningUnlock", 0, Kind::Bool, 0},
    {Map::Game, "DataCompleteUnlock", 0, Kind::Int, 0},
    {Map::Game, "DataForkUnlock", 0, Kind::Bool, 0},
    {Map::Game, "DressUnlock", DRESS_CHARA_NUM, Kind::Int, 0},
    {Map::Game, "DressUnlockNew", DRESS_CHARA_NUM, Kind::Int, 0},
    {Map::Game, "DressChange", DRESS_CHARA_NUM, Kind::Int, 0},
    {Map::Game, "DressNow", DRESS_CHARA_NUM, Kind::Int, 1},
    {Map::Game, "GachaEnable", 0, Kind::Bool, 1},
    {Map::Game, "GachaMovieCount", 0, Kind::Int, COUNT_GACHA_MOVIE_REWARD},
    {Map::Game, "GachaStamp", 0, Kind::Int, 0},
    {Map::Game, "AppReview", 0, Kind::Bool, 0},
    {Map::Game, "Language", 0, Kind::Int, -1},
    {Map::Game, "VolumeBgm", 0, Kind::Int, 1},
    {Map::Game, "VolumeSe", 0, Kind::Int, 2},
    {Map::Game, "VolumeVoice", 0, Kind::Int, 2},
    {Map::Game, "NotifEnabled", 0, Kind::Bool, 1},
    {Map::Game, "LoginTimeT", 0, Kind::Time, 0},
    {Map::Game, "LoginDays", 0, Kind::Int, 0},
};

} // namespace

std::string GameDMKeys::indexed(const char* base, int index)
{
    // Two digits is a minimum width: index 7 gives "07" and 11 gives "11". Base and digits must
    // fit in 95 characters or snprintf cuts the key short.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s%02d", base, index);
    return buf;
}

std::string GameDMKeys::textOf(Kind kind, double value)
{
    // Bool shares the Int path, so true is stored as "1" and false as "0". Time goes through
    // int64_t to keep values beyond 32 bits.
    switch (kind) {
    case Kind::Double: return engine::formatFixed(value, 6);
    case Kind::Time: return std::to_string(static_cast<int64_t>(value));
    case Kind::Text: return {};
    case Kind::Int:
    case Kind::Bool: break;
    }
    return std::to_string(static_cast<int>(value));
}

const std::vector<GameDMKeys::Entry>& GameDMKeys::all()
{
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> out;
        for (const Row& row : ROWS) {
            // The text depends only on the row, so it is made once and copied to each member of a
            // family.
            std::string text = textOf(row.kind, row.value);
            if (row.count == 0) {
                out.push_back({row.map, row.base, row.kind, text});
                continue;
            }
            // Families count from 1, matching stage and character numbers; there is no "00" key.
            for (int i = 1; i <= row.count; ++i)
                out.push_back({row.map, indexed(row.base, i), row.kind, text});
        }
        return out;
    }();
    return entries;
}

const GameDMKeys::Entry* GameDMKeys::find(const std::string& key)
{
    static const std::unordered_map<std::string, const Entry*> index = [] {
        std::unordered_map<std::string, const Entry*> out;
        // Iterating over all() by reference matters: &e must point into the static list, not into
        // a copy that dies with this lambda. If a key came twice, emplace would keep the first.
        for (const Entry& e : all())
            out.emplace(e.key, &e);
        return out;
    }();
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

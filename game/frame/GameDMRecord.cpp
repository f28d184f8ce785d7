// The typed getters and setters of every key of the game state, one line
// each, kept in the order of the maps and their keys.
#include "game/frame/GameDM.h"

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"

#include <algorithm>
#include <cstdint>

// clang-format off
// ------------------------------------------------------------------ main map

int GameDM::getDBVersion() const { return getInt(Map::Main, "DBVersion"); }
void GameDM::setDBVersion(int v) { setInt(Map::Main, "DBVersion", v); }

int GameDM::getInitPlayBit() const { return getInt(Map::Main, "InitializePlay"); }
void GameDM::setInitPlayBit(int bits) { setInt(Map::Main, "InitializePlay", bits); }
// n counts from 1 while bits count from 0, so n = 1 is bit 0 and n = 3 is bit 2. Passing 0 would
// ask for bit -1. isInitPlay shifts the same way, and the two must stay in step.
void GameDM::setInitPlay(int n, bool on) { setBit(Map::Main, "InitializePlay", n - 1, on); }
bool GameDM::isInitPlay(int n) const { return isBit(Map::Main, "InitializePlay", n - 1); }
void GameDM::initInitPlay() { writeDefault("InitializePlay"); }

int GameDM::getShowAttentionBit() const { return getInt(Map::Main, "ShowAttention"); }
void GameDM::setShowAttentionBit(int bits) { setInt(Map::Main, "ShowAttention", bits); }
// Types are shifted down by one as in setInitPlay: type 1 sits in bit 0. A type of value 0 has no
// bit of its own.
void GameDM::setShowAttention(ATT_TYPE t, bool on) { setBit(Map::Main, "ShowAttention", t - 1, on); }
bool GameDM::isShowAttention(ATT_TYPE t) const { return isBit(Map::Main, "ShowAttention", t - 1); }
void GameDM::initShowAttention() { writeDefault("ShowAttention"); }

// Clamped on reading, so the result can be used as a stage number whatever the file holds: a
// stored 0 reads as 1. The stored text itself is not corrected.
int GameDM::getCharaStageNow() const { return std::clamp(getInt(Map::Main, "CharaStageNow"), 1, STAGE_ALL); }
void GameDM::setCharaStageNow(int stage) { setInt(Map::Main, "CharaStageNow", stage); }
void GameDM::initCharaStageNow() { writeDefault("CharaStageNow"); }

int GameDM::getUnlockStoryNowStageBit() const { return getInt(Map::Main, "UnlockStoryNow"); }
void GameDM::setUnlockStoryNowStageBit(int bits) { setInt(Map::Main, "UnlockStoryNow", bits); }
// Here n is the bit itself, counted from 0, unlike setInitPlay where it counts from 1.
void GameDM::setUnlockStoryNowStage(int n, bool on) { setBit(Map::Main, "UnlockStoryNow", n, on); }
bool GameDM::isUnlockStoryNowStage(int n) const { return isBit(Map::Main, "UnlockStoryNow", n); }
void GameDM::initUnlockStoryNowStage() { writeDefault("UnlockStoryNow"); }

// Each stage has its own stored int, whose key stageKey makes from the family name and the stage.
// Within it, n in the calls below is a bit counted from 0.
int GameDM::getUnlockStoryBit(int stage) const { return getInt(Map::Main, stageKey("UnlockStory", stage)); }
void GameDM::setUnlockStoryBit(int stage, int bits) { setInt(Map::Main, stageKey("UnlockStory", stage), bits); }
void GameDM::setUnlockStory(int stage, int n, bool on) { setBit(Map::Main, stageKey("UnlockStory", stage), n, on); }
bool GameDM::isUnlockStory(int stage, int n) const { return isBit(Map::Main, stageKey("UnlockStory", stage), n); }
void GameDM::initUnlockStory() { initFamily(Map::Main, "UnlockStory", STAGE_ALL); }

bool GameDM::isUnlockFork() const { return getBool(Map::Main, "UnlockForK"); }
// The capital K is part of the stored key. Lookups match the spelling exactly, so it has to agree
// with the key table and with files already saved.
void GameDM::setUnlockFork(bool on) { setBool(Map::Main, "UnlockForK", on); }
void GameDM::initUnlockFork() { writeDefault("UnlockForK"); }

int GameDM::getCharaCompleteBit() const { return getInt(Map::Main, "CharaComplete"); }
void GameDM::setCharaCompleteBit(int bits) { setInt(Map::Main, "CharaComplete", bits); }
// n is a bit counted from 0; getCmpPer reads bits 0 to MAX_ENDING - 1 as the finished endings.
void GameDM::setCharaComplete(int n, bool on) { setBit(Map::Main, "CharaComplete", n, on); }
bool GameDM::isCharaComplete(int n) const { return isBit(Map::Main, "CharaComplete", n); }
void GameDM::initCharaComplete() { writeDefault("CharaComplete"); }

int GameDM::getEvolutionCount() const { return getInt(Map::Main, "EvolutionCount"); }
void GameDM::setEvolutionCount(int count) { setInt(Map::Main, "EvolutionCount", count); }
void GameDM::initEvolutionCount() { writeDefault("EvolutionCount"); }

// Unlike CharaStageNow, 0 is a legal reading and the default, so callers must check for it before
// using the result as a stage.
int GameDM::getFirstStoryOwed() const { return std::clamp(getInt(Map::Main, "FirstStoryOwed"), 0, STAGE_ALL); }
void GameDM::setFirstStoryOwed(int stage) { setInt(Map::Main, "FirstStoryOwed", stage); }
void GameDM::initFirstStoryOwed() { writeDefault("FirstStoryOwed"); }

// Returns overall completion as a whole percentage. Each normal stage with its full set of stories
// counts one, and so does each completed ending; a stage with some stories missing counts nothing.
int GameDM::getCmpPer() const
{
    int count = 0;
    // Stages above STAGE_NORMAL are left out here and must stay out of the divisor below too, or
    // the result could no longer reach exactly 100.
    for (int stage = 1; stage <= STAGE_NORMAL; ++stage) {
        bool all = true;
        for (int b = 0; b < STAGE_STORY_NUM; ++b)
            all = all && isUnlockStory(stage, b);
        if (all) ++count;
    }
    for (int e = 0; e < MAX_ENDING; ++e)
        if (isCharaComplete(e)) ++count;
    // Dividing as floats is needed: with ints, the quotient would be 0 until everything was done.
    const float per = static_cast<float>(count) / static_cast<float>(STAGE_NORMAL + MAX_ENDING) * 100.0f;
    // The cast drops the fraction, so 2 goals out of 3 give 66, not 67. With everything done the
    // quotient is exactly 1 and the result 100.
    return static_cast<int>(per);
}

// ------------------------------------------------------------------ sub map

double GameDM::getFoodNormalTimer() const { return engine::parseDouble(text(Map::Sub, "FoodNormalTimer")); }
void GameDM::setFoodNormalTimer(double t)
{
    // Written straight to the map because setInt would lose the fraction. Using textOf keeps the
    // same six-decimal form as the default. This changes memory only; writing the file is a
    // separate step.
    subData_["FoodNormalTimer"] = engine::Value(GameDMKeys::textOf(Kind::Double, t));
}
void GameDM::initFoodNormalTimer() { writeDefault("FoodNormalTimer"); }

int GameDM::getFoodNormal() const { return getInt(Map::Sub, "FoodNormal"); }
void GameDM::setFoodNormal(int n) { setInt(Map::Sub, "FoodNormal", n); }
void GameDM::initFoodNormal() { writeDefault("FoodNormal"); }

// The default is MAX_FOOD_SPECIAL itself, so a fresh state starts at the upper limit.
int GameDM::getFoodSpecial() const { return std::clamp(getInt(Map::Sub, "FoodSpecial"), 0, MAX_FOOD_SPECIAL); }
void GameDM::setFoodSpecial(int n) { setInt(Map::Sub, "FoodSpecial", n); }
void GameDM::initFoodSpecial() { writeDefault("FoodSpecial"); }

int GameDM::getExp() const { return getInt(Map::Sub, "Experience"); }
// Stored and read back without a clamp, unlike the gem and medal counts, so any limit on
// experience has to be applied by the caller.
void GameDM::setExp(int exp) { setInt(Map::Sub, "Experience", exp); }
void GameDM::initExp() { writeDefault("Experience"); }

// Read within what play can reach: a file that says less than none or more
// than that gives neither a debt nor a fortune to spend.
int GameDM::getItemGem() const { return std::clamp(getInt(Map::Sub, "ItemGem"), 0, MAX_ITEM_HELD); }
// Stores n as given; the limits are applied by getItemGem on the next read.
void GameDM::setItemGem(int n) { setInt(Map::Sub, "ItemGem", n); }
// Adds to the clamped reading rather than the raw text, so a stored -50 counts as 0 and adding 10
// gives 10. A negative n takes gems away, but nothing here checks that enough are held.
void GameDM::addItemGem(int n) { setItemGem(addSaturated(getItemGem(), n)); }
void GameDM::initItemGem() { writeDefault("ItemGem"); }

int GameDM::getItemMedal() const { return std::clamp(getInt(Map::Sub, "ItemMedal"), 0, MAX_ITEM_HELD); }
void GameDM::setItemMedal(int n) { setInt(Map::Sub, "ItemMedal", n); }
// Works as addItemGem does, starting from the clamped count.
void GameDM::addItemMedal(int n) { setItemMedal(addSaturated(getItemMedal(), n)); }
void GameDM::initItemMedal() { writeDefault("ItemMedal"); }

int GameDM::getCharaTapCount() const { return getInt(Map::Sub, "CharaTapCount"); }
void GameDM::setCharaTapCount(int n) { setInt(Map::Sub, "CharaTapCount", n); }
void GameDM::addCharaTapCount()
{
    const int count = getCharaTapCount();
    // Stops counting at the maximum, which also keeps the addition from overflowing. A stored
    // count already above the maximum is left as it is.
    if (count < MAX_CHARA_TAP_COUNT) setCharaTapCount(count + 1);
}
void GameDM::initCharaTapCount() { writeDefault("CharaTapCount"); }

// The range reaches one past the endings on both sides, so -1 and MAX_ENDING + 1 come through
// unchanged. Do not use the result as an array index without a check.
int GameDM::getClearPending() const { return std::clamp(getInt(Map::Sub, "ClearPending"), -1, MAX_ENDING + 1); }
void GameDM::setClearPending(int ending) { setInt(Map::Sub, "ClearPending", ending); }
void GameDM::initClearPending() { writeDefault("ClearPending"); }

// Read back through PaidPurchaseIds, so whatever a damaged or edited file
// holds there is cut down to a short list of well-formed entries.
bool GameDM::isPurchasePaid(const std::string& purchaseId) const
{
    return PaidPurchaseIds::fromText(text(Map::Sub, "PurchasePaidIds")).contains(purchaseId);
}
void GameDM::setPurchasePaid(const std::string& purchaseId)
{
    // The whole list is parsed, extended and written back. Anything fromText rejects therefore
    // also disappears from the stored text at this point.
    PaidPurchaseIds paid = PaidPurchaseIds::fromText(text(Map::Sub, "PurchasePaidIds"));
    paid.add(purchaseId);
    subData_["PurchasePaidIds"] = engine::Value(paid.toText());
}
void GameDM::setPurchasesPaid(const PaidPurchaseIds& more)
{
    // Merges a batch with one parse and one write, keeping what is already recorded instead of
    // replacing the list.
    PaidPurchaseIds paid = PaidPurchaseIds::fromText(text(Map::Sub, "PurchasePaidIds"));
    paid.addAll(more);
    subData_["PurchasePaidIds"] = engine::Value(paid.toText());
}
void GameDM::initPurchasePaid() { writeDefault("PurchasePaidIds"); }

// ------------------------------------------------------------------ settings map

bool GameDM::isMovieAd01Enable() const { return getBool(Map::Game, "MovieAdEnable01"); }
void GameDM::setMovieAd01Enable(bool on) { setBool(Map::Game, "MovieAdEnable01", on); }
void GameDM::initMovieAd01Enable() { writeDefault("MovieAdEnable01"); }

bool GameDM::isInfoTimerLongFlg() const { return getBool(Map::Game, "InfoTimerLongFlg"); }
void GameDM::setInfoTimerLongFlg(bool on) { setBool(Map::Game, "InfoTimerLongFlg", on); }
void GameDM::initInfoTimerLongFlg() { writeDefault("InfoTimerLongFlg"); }

bool GameDM::isAdCharaTimerLongFlg() const { return getBool(Map::Game, "AdCharaTimerLongFlg"); }
void GameDM::setAdCharaTimerLongFlg(bool on) { setBool(Map::Game, "AdCharaTimerLongFlg", on); }
void GameDM::initAdCharaTimerLongFlg() { writeDefault("AdCharaTimerLongFlg"); }

// These per-stage bits sit in the settings map, separate from the UnlockStory bits in the main
// map. Setting one does not touch the other, so callers must update each themselves.
int GameDM::getDataStoryNewBit(int stage) const { return getInt(Map::Game, stageKey("DataStoryNew", stage)); }
void GameDM::setDataStoryNewBit(int stage, int bits) { setInt(Map::Game, stageKey("DataStoryNew", stage), bits); }
void GameDM::setDataStoryNew(int stage, int n, bool on) { setBit(Map::Game, stageKey("DataStoryNew", stage), n, on); }
bool GameDM::isDataStoryNew(int stage, int n) const { return isBit(Map::Game, stageKey("DataStoryNew", stage), n); }
void GameDM::initDataStoryNew() { initFamily(Map::Game, "DataStoryNew", STAGE_ALL); }

bool GameDM::isDataOpeningNew() const { return getBool(Map::Game, "DataOpeningNew"); }
void GameDM::setDataOpeningNew(bool on) { setBool(Map::Game, "DataOpeningNew", on); }
void GameDM::initDataOpeningNew() { writeDefault("DataOpeningNew"); }

int GameDM::getDataCompleteNewBit() const { return getInt(Map::Game, "DataCompleteNew"); }
void GameDM::setDataCompleteNewBit(int bits) { setInt(Map::Game, "DataCompleteNew", bits); }
// Same bit numbering as setDataCompleteUnlock, but a separate key: clearing a bit here leaves the
// unlock bit alone.
void GameDM::setDataCompleteNew(int n, bool on) { setBit(Map::Game, "DataCompleteNew", n, on); }
bool GameDM::isDataCompleteNew(int n) const { return isBit(Map::Game, "DataCompleteNew", n); }
void GameDM::initDataCompleteNew() { writeDefault("DataCompleteNew"); }

bool GameDM::isDataForkNew() const { return getBool(Map::Game, "DataForkNew"); }
void GameDM::setDataForkNew(bool on) { setBool(Map::Game, "DataForkNew", on); }
void GameDM::initDataForkNew() { writeDefault("DataForkNew"); }

int GameDM::getDataStoryUnlockBit(int stage) const { return getInt(Map::Game, stageKey("DataStoryUnlock", stage)); }
void GameDM::setDataStoryUnlockBit(int stage, int bits)
{
    setInt(Map::Game, stageKey("DataStoryUnlock", stage), bits);
}
// n picks a bit inside the int of this one stage; the other stages have their own keys.
void GameDM::setDataStoryUnlock(int stage, int n, bool on)
{
    setBit(Map::Game, stageKey("DataStoryUnlock", stage), n, on);
}
bool GameDM::isDataStoryUnlock(int stage, int n) const
{
    return isBit(Map::Game, stageKey("DataStoryUnlock", stage), n);
}
void GameDM::initDataStoryUnlock() { initFamily(Map::Game, "DataStoryUnlock", STAGE_ALL); }

bool GameDM::isDataOpeningUnlock() const { return getBool(Map::Game, "DataOpeningUnlock"); }
void GameDM::setDataOpeningUnlock(bool on) { setBool(Map::Game, "DataOpeningUnlock", on); }
void GameDM::initDataOpeningUnlock() { writeDefault("DataOpeningUnlock"); }

int GameDM::getDataCompleteUnlockBit() const { return getInt(Map::Game, "DataCompleteUnlock"); }
void GameDM::setDataCompleteUnlockBit(int bits) { setInt(Map::Game, "DataCompleteUnlock", bits); }
void GameDM::setDataCompleteUnlock(int n, bool on) { setBit(Map::Game, "DataCompleteUnlock", n, on); }
bool GameDM::isDataCompleteUnlock(int n) const { return isBit(Map::Game, "DataCompleteUnlock", n); }
void GameDM::initDataCompleteUnlock() { writeDefault("DataCompleteUnlock"); }

bool GameDM::isDataForkUnlock() const { return getBool(Map::Game, "DataForkUnlock"); }
void GameDM::setDataForkUnlock(bool on) { setBool(Map::Game, "DataForkUnlock", on); }
void GameDM::initDataForkUnlock() { writeDefault("DataForkUnlock"); }

// One stored int per character, keyed through charaKey, with n as a bit counted from 0.
// DressUnlock, DressUnlockNew and DressChange all follow this layout but are stored independently.
int GameDM::getDressUnlockBit(int chara) const { return getInt(Map::Game, charaKey("DressUnlock", chara)); }
void GameDM::setDressUnlockBit(int chara, int bits) { setInt(Map::Game, charaKey("DressUnlock", chara), bits); }
void GameDM::setDressUnlock(int chara, int n, bool on) { setBit(Map::Game, charaKey("DressUnlock", chara), n, on); }
bool GameDM::isDressUnlock(int chara, int n) const { return isBit(Map::Game, charaKey("DressUnlock", chara), n); }
void GameDM::initDressUnlock() { initFamily(Map::Game, "DressUnlock", DRESS_CHARA_NUM); }

int GameDM::getDressUnlockNewBit(int chara) const { return getInt(Map::Game, charaKey("DressUnlockNew", chara)); }
void GameDM::setDressUnlockNewBit(int chara, int bits)
{
    setInt(Map::Game, charaKey("DressUnlockNew", chara), bits);
}
// Changes only the "new" bit; the unlock itself is held under DressUnlock.
void GameDM::setDressUnlockNew(int chara, int n, bool on)
{
    setBit(Map::Game, charaKey("DressUnlockNew", chara), n, on);
}
bool GameDM::isDressUnlockNew(int chara, int n) const
{
    return isBit(Map::Game, charaKey("DressUnlockNew", chara), n);
}
void GameDM::initDressUnlockNew() { initFamily(Map::Game, "DressUnlockNew", DRESS_CHARA_NUM); }

int GameDM::getDressChangeBit(int chara) const { return getInt(Map::Game, charaKey("DressChange", chara)); }
void GameDM::setDressChangeBit(int chara, int bits) { setInt(Map::Game, charaKey("DressChange", chara), bits); }
// A bit set, not the dress being worn: that is a plain number under DressNow.
void GameDM::setDressChange(int chara, int n, bool on) { setBit(Map::Game, charaKey("DressChange", chara), n, on); }
bool GameDM::isDressChange(int chara, int n) const { return isBit(Map::Game, charaKey("DressChange", chara), n); }
void GameDM::initDressChange() { initFamily(Map::Game, "DressChange", DRESS_CHARA_NUM); }

int GameDM::getDressNow(int chara) const
{
    const std::string key = charaKey("DressNow", chara);
    // charaKey can return an empty key, which names no entry, so the lookup is skipped and the
    // answer is 1, the same as the table's default for DressNow.
    if (key.empty()) return 1;
    // Dresses count from 1. The upper limit is a member, not a constant, and must be at least 1,
    // since std::clamp is undefined when the upper bound lies below the lower.
    return std::clamp(getInt(Map::Game, key), 1, dressCount_);
}
// The number is stored unchecked; getDressNow brings it into range when it is read.
void GameDM::setDressNow(int chara, int dress) { setInt(Map::Game, charaKey("DressNow", chara), dress); }
void GameDM::initDressNow() { initFamily(Map::Game, "DressNow", DRESS_CHARA_NUM); }

// The gacha's plays are kept twice, like the login record: in the settings
// map, and in the sub map beside the gems and medals a play pays, so that a
// play spent and its prize are one save. Each change stamps both copies with
// a number above either; the copy with the higher stamp is the record (files
// from before the sub copy have both stamps at 0 and read the settings copy).
bool GameDM::gachaPaidNewer() const
{
    // Equal stamps go to the settings copy. That is the usual state, since setGachaRecord gives
    // both copies one stamp and the same contents.
    return getInt(Map::Sub, "GachaPaidStamp") > getInt(Map::Game, "GachaStamp");
}
// The one place that changes the plays: the setters and init functions below all come here, so the
// two copies cannot drift apart in memory. Nothing is saved here.
void GameDM::setGachaRecord(bool on, int count)
{
    // With stamps 7 and 5, both become 8. If only one file is then saved, its 8 beats the old
    // stamp in the other, whichever file it was.
    const int stamp =
        addSaturated(std::max(getInt(Map::Sub, "GachaPaidStamp"), getInt(Map::Game, "GachaStamp")), 1);
    setBool(Map::Game, "GachaEnable", on);
    setInt(Map::Game, "GachaMovieCount", count);
    setInt(Map::Game, "GachaStamp", stamp);
    setBool(Map::Sub, "GachaPaidEnable", on);
    setInt(Map::Sub, "GachaPaidMovieCount", count);
    setInt(Map::Sub, "GachaPaidStamp", stamp);
}

void GameDM::renumberGachaStamps()
{
    const int paid = getInt(Map::Sub, "GachaPaidStamp");
    const int settings = getInt(Map::Game, "GachaStamp");
    // A negative stamp counts as out of range as well as one that is too high.
    auto inRange = [](int stamp) { return stamp >= 0 && stamp <= GACHA_STAMP_MAX; };
    if (inRange(paid) && inRange(settings)) return;
    engine::Log::warn("GameDM", "the gacha's stamps are out of range; they are numbered afresh");
    // Which copy is newer and what it holds must be read before setGachaRecord runs. Afterwards
    // the stamps are equal, so gachaPaidNewer would return false and the save order below would be
    // chosen wrongly.
    const bool paidNewer = gachaPaidNewer();
    const bool on = isGachaEnable();
    const int count = getGachaMovieCount();
    // Called to put the winning plays into both copies; the stamps it assigns are replaced
    // straight away.
    setGachaRecord(on, count);
    // Both stamps return to 0, the table default, so the next change gives 1.
    setInt(Map::Game, "GachaStamp", 0);
    setInt(Map::Sub, "GachaPaidStamp", 0);
    // The older copy first: until the record's own file is written, its old
    // stamp still outranks it, and both now hold the same plays.
    if (paidNewer) {
        // Say the sub file holds GACHA_STAMP_MAX + 1 and the settings file 5. Saving settings
        // first leaves 0 against the old high stamp, so the sub file still wins after a kill.
        // Saving the sub file first would leave its 0 against 5, and the outdated settings would
        // win.
        saveGameData();
        saveSubData();
    } else {
        // The mirror case: the settings file holds the record, so it is written last.
        saveSubData();
        saveGameData();
    }
}

bool GameDM::isGachaEnable() const
{
    // Uses the same test as getGachaMovieCount, so the flag and the count are read from one copy
    // and never mixed.
    return gachaPaidNewer() ? getBool(Map::Sub, "GachaPaidEnable") : getBool(Map::Game, "GachaEnable");
}
// The count is read from the winning copy before setGachaRecord overwrites both, so changing the
// flag carries the current count along.
void GameDM::setGachaEnable(bool on) { setGachaRecord(on, getGachaMovieCount()); }
// Does not use writeDefault: resetting a single key would leave the stamps as they were, and the
// other copy might still win. The true here has to match the default in the key table.
void GameDM::initGachaEnable() { setGachaRecord(true, getGachaMovieCount()); }

int GameDM::getGachaMovieCount() const
{
    return gachaPaidNewer() ? getInt(Map::Sub, "GachaPaidMovieCount") : getInt(Map::Game, "GachaMovieCount");
}
void GameDM::setGachaMovieCount(int n) { setGachaRecord(isGachaEnable(), n); }
// Resets the count and keeps the flag, again through a new stamp so that the reset outranks any
// older saved copy.
void GameDM::initGachaMovieCount() { setGachaRecord(isGachaEnable(), COUNT_GACHA_MOVIE_REWARD); }

bool GameDM::isAppReview() const { return getBool(Map::Game, "AppReview"); }
void GameDM::setAppReview(bool on) { setBool(Map::Game, "AppReview", on); }
void GameDM::initAppReview() { writeDefault("AppReview"); }

// Can return -1, the default in the key table, and is not clamped, so check the value before
// indexing with it.
LOCALIZE_LANG GameDM::getLanguage() const { return getInt(Map::Game, "Language"); }
void GameDM::setLanguage(LOCALIZE_LANG lang) { setInt(Map::Game, "Language", lang); }
void GameDM::initLanguage() { writeDefault("Language"); }

// 0 is a valid level. The clamp keeps a stored value such as -3 from reaching the caller, which
// gets 0 instead.
int GameDM::getVolumeLevelBGM() const { return std::clamp(getInt(Map::Game, "VolumeBgm"), 0, VOLUME_LEVEL_MAX); }
void GameDM::setVolumeLevelBGM(int level) { setInt(Map::Game, "VolumeBgm", level); }
void GameDM::initVolumeLevelBGM() { writeDefault("VolumeBgm"); }
// Same range as the music level, though the table starts this one and the voice level at 2 and the
// music at 1.
int GameDM::getVolumeLevelSE() const { return std::clamp(getInt(Map::Game, "VolumeSe"), 0, VOLUME_LEVEL_MAX); }
void GameDM::setVolumeLevelSE(int level) { setInt(Map::Game, "VolumeSe", level); }
void GameDM::initVolumeLevelSE() { writeDefault("VolumeSe"); }
int GameDM::getVolumeLevelVOICE() const
{
    return std::clamp(getInt(Map::Game, "VolumeVoice"), 0, VOLUME_LEVEL_MAX);
}
void GameDM::setVolumeLevelVOICE(int level) { setInt(Map::Game, "VolumeVoice", level); }
void GameDM::initVolumeLevelVOICE() { writeDefault("VolumeVoice"); }

bool GameDM::isNotifEnabled() const { return getBool(Map::Game, "NotifEnabled"); }
void GameDM::setNotifEnabled(bool on) { setBool(Map::Game, "NotifEnabled", on); }
void GameDM::initNotifEnabled() { writeDefault("NotifEnabled"); }

// The login record is kept twice: in the settings map, and in the sub map
// beside the gems and medals its bonus paid, so that a bonus and its record
// are one save. The newer of the two is the record (the settings copy lags
// only when a kill came between the two saves of a grant).
time_t GameDM::getLoginTimeT() const
{
    // A copy left behind holds the smaller time, so the larger of the two is taken. Both are
    // parsed as 64-bit, because times after early 2038 do not fit in 32 bits.
    return static_cast<time_t>(std::max(engine::parseInt64(text(Map::Game, "LoginTimeT")),
                                        engine::parseInt64(text(Map::Sub, "LoginPaidTimeT"))));
}
void GameDM::setLoginTimeT(time_t t)
{
    // Written directly as 64-bit text, since setInt would cut the time to an int. Both copies get
    // the same value, so neither counts as newer afterwards.
    gameData_["LoginTimeT"] = engine::Value(std::to_string(static_cast<int64_t>(t)));
    subData_["LoginPaidTimeT"] = engine::Value(std::to_string(static_cast<int64_t>(t)));
}
// Both copies must be reset together; getLoginTimeT takes the larger, so one left alone would
// still be returned.
void GameDM::initLoginTimeT() { writeDefault("LoginTimeT"); writeDefault("LoginPaidTimeT"); }

int GameDM::getLoginDays() const
{
    // The day counts carry no stamp of their own, so the login times decide. With time 2000 and
    // day 3 in the sub map against 1000 and day 2 in settings, the answer is 3. Equal times read
    // the settings copy.
    const bool paidNewer = engine::parseInt64(text(Map::Sub, "LoginPaidTimeT")) >
                           engine::parseInt64(text(Map::Game, "LoginTimeT"));
    return std::clamp(getInt(paidNewer ? Map::Sub : Map::Game, paidNewer ? "LoginPaidDays" : "LoginDays"), 0,
                      LOGIN_BONUS_DAY_NUM);
}
// Sets both copies but not the login time. A change that should outlast a kill between the two
// saves therefore needs setLoginTimeT with a later time as well, before the saving starts.
void GameDM::setLoginDays(int day) { setInt(Map::Game, "LoginDays", day); setInt(Map::Sub, "LoginPaidDays", day); }
// Resets the days in both maps, so the result is the same whichever copy the times select.
void GameDM::initLoginDays() { writeDefault("LoginDays"); writeDefault("LoginPaidDays"); }
// clang-format on

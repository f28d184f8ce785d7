// The persistent game state: three string-keyed maps (main: progression,
// sub: resources that change often, settings: unlocks, badges, dress, gacha,
// language, volumes, login), each saved whole to its own file in the
// writable directory, plus the debug-log map. Every value is decimal text;
// the keys, kinds and defaults are in GameDMKeys.
//
// Setters only change the map in memory; the caller saves the map it
// changed. Getters never fail: a key a file lacks reads as its default, and
// values the game uses as indices (stage, worn dress, volume levels, login
// day, special food) are clamped to their range when read.
//
// Loading never takes a damaged file for a new player: a file that is
// missing, empty, unreadable or holds no readable version (main file) is
// replaced by its backup when that reads. Defaults are written for one map
// without touching the others, and for all three only when no file and no
// backup of any of them exists. A damaged file stays in place until its
// replacement is written and is then kept aside as "<file>.corrupt-<time>"
// (the last three); start-up never writes over a backup. Numbers stored as
// <integer> or <real> are taken whole and clamped to what their key holds.
//
// The store is an engine node so that it can carry schedules; it is never
// added to the scene graph.
#pragma once

#include "engine/base/Value.h"
#include "engine/scene/Node.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDMKeys.h"
#include "game/frame/PaidPurchaseIds.h"

#include <ctime>
#include <string>

class GameDM : public engine::Node {
public:
    // The one-time attention marks of the "ShowAttention" family.
    enum ATT_TYPE : int { ATT_TYPE_CHARA = 1, ATT_TYPE_EMOTION_POP = 2 };

    static constexpr const char* FILE_MAIN = "CV_data_main";
    static constexpr const char* FILE_SUB = "CV_data_sub";
    static constexpr const char* FILE_GAME = "CV_data_game";
    static constexpr const char* FILE_DEBUG = "CV_data_debug";
    // The format of the state files; older or unreadable versions start over.
    static constexpr int DB_VERSION = 1;

    // The store with its engine node set up; the start-up check is init().
    static engine::RefPtr<GameDM> create();
    GameDM();

    // Start-up check: reads the state files, or writes every default when
    // there is no usable main file or its version is below DB_VERSION.
    // Always true.
    bool init() override;

    // Visitors offer a rewarded video rather than a share. Never stored.
    bool infoMovieFlg = true;
    // Switches of the debug menu. Never stored.
    bool debugExpUnit = false;
    bool debugMenuHidden = false;
    bool debugGachaEven = false;

    // --- files
    // The map in the writable directory's file `name`; its backup when the
    // file is missing, empty or damaged; else an empty map. Writes nothing.
    engine::ValueMap load(const std::string& name);
    // Writes `map` whole, atomically, keeping the previous file as "<name>.bak".
    bool save(const engine::ValueMap& map, const std::string& name);
    bool loadMainData();
    void loadSubData();
    void loadGameData();
    void loadDebugData();
    void loadDataAll();
    void saveMainData();
    void saveSubData();
    void saveGameData();
    void saveDebugData();
    // Main, sub and settings maps; not the debug map.
    void saveDataAll();
    engine::ValueMap LoadBundlePlist(const std::string& name);
    void setDebug() {}

    // --- defaults (none of these saves, except setInitDataAll)
    void setInitDataAll();
    void setInitMainData();
    void setInitSubData();
    void setInitGameData();
    void setInitDebugData() { clearDebugLog(); }

    // The worn dress is clamped to 1..count when read; DRESS_NUM until the
    // dress table tells the real count (counts below 1 are ignored).
    void setDressCount(int count);

    // --- bit flags: bit n of bits; n outside 0..30 sets nothing and tests false.
    static int setBitFlag(int bits, int n, bool on);
    static bool checkBitFlag(int bits, int n);
    // a + b, held at the int limits instead of overflowing.
    static int addSaturated(int a, int b);

    // --- main map
    int getDBVersion() const;
    void setDBVersion(int v);

    int getInitPlayBit() const;
    void setInitPlayBit(int bits);
    void setInitPlay(int n, bool on);
    bool isInitPlay(int n) const;
    void initInitPlay();

    int getShowAttentionBit() const;
    void setShowAttentionBit(int bits);
    void setShowAttention(ATT_TYPE t, bool on);
    bool isShowAttention(ATT_TYPE t) const;
    void initShowAttention();

    // 1..STAGE_ALL.
    int getCharaStageNow() const;
    void setCharaStageNow(int stage);
    void initCharaStageNow();

    int getUnlockStoryNowStageBit() const;
    void setUnlockStoryNowStageBit(int bits);
    void setUnlockStoryNowStage(int n, bool on);
    bool isUnlockStoryNowStage(int n) const;
    void initUnlockStoryNowStage();

    // Stages 1..STAGE_ALL; another stage reads 0 and is not stored.
    int getUnlockStoryBit(int stage) const;
    void setUnlockStoryBit(int stage, int bits);
    void setUnlockStory(int stage, int n, bool on);
    bool isUnlockStory(int stage, int n) const;
    void initUnlockStory();

    bool isUnlockFork() const;
    void setUnlockFork(bool on);
    void initUnlockFork();

    int getCharaCompleteBit() const;
    void setCharaCompleteBit(int bits);
    void setCharaComplete(int n, bool on);
    bool isCharaComplete(int n) const;
    void initCharaComplete();

    int getEvolutionCount() const;
    void setEvolutionCount(int count);
    void initEvolutionCount();

    // The stage whose first story an evolution still owes (0: none): saved
    // with the new stage, cleared in the save that records the story and its
    // evolution count, so that a start between the two takes the story up.
    int getFirstStoryOwed() const;
    void setFirstStoryOwed(int stage);
    void initFirstStoryOwed();

    // Completion in percent: the normal stages with both stories reached and
    // the normal endings seen, out of STAGE_NORMAL + MAX_ENDING.
    int getCmpPer() const;

    // --- sub map
    double getFoodNormalTimer() const;
    void setFoodNormalTimer(double t);
    void initFoodNormalTimer();

    int getFoodNormal() const;
    void setFoodNormal(int n);
    void initFoodNormal();

    // 0..MAX_FOOD_SPECIAL.
    int getFoodSpecial() const;
    void setFoodSpecial(int n);
    void initFoodSpecial();

    int getExp() const;
    void setExp(int exp);
    void initExp();

    int getItemGem() const;
    void setItemGem(int n);
    // Adds n (may be negative), held at the int limits.
    void addItemGem(int n);
    void initItemGem();

    int getItemMedal() const;
    void setItemMedal(int n);
    void addItemMedal(int n);
    void initItemMedal();

    int getCharaTapCount() const;
    void setCharaTapCount(int n);
    // One more, up to MAX_CHARA_TAP_COUNT.
    void addCharaTapCount();
    void initCharaTapCount();

    // The end of a run not yet settled: the ending (1..MAX_ENDING + 1) whose
    // run reset is saved but whose clear reward is not paid, -1 once paid
    // until the new run's opening begins, 0 none. It sits beside the medals
    // so that the payment and its mark are one save.
    int getClearPending() const;
    void setClearPending(int ending);
    void initClearPending();

    // The store purchases whose gems are credited, by purchase id (the
    // newest MAX_PURCHASE_PAID_IDS, see PaidPurchaseIds). They sit beside the
    // gems so that a credit and its mark are one save. An empty id is never paid.
    bool isPurchasePaid(const std::string& purchaseId) const;
    void setPurchasePaid(const std::string& purchaseId);
    void setPurchasesPaid(const PaidPurchaseIds& paid);
    void initPurchasePaid();

    // --- settings map
    bool isMovieAd01Enable() const;
    void setMovieAd01Enable(bool on);
    void initMovieAd01Enable();

    bool isInfoTimerLongFlg() const;
    void setInfoTimerLongFlg(bool on);
    void initInfoTimerLongFlg();

    bool isAdCharaTimerLongFlg() const;
    void setAdCharaTimerLongFlg(bool on);
    void initAdCharaTimerLongFlg();

    int getDataStoryNewBit(int stage) const;
    void setDataStoryNewBit(int stage, int bits);
    void setDataStoryNew(int stage, int n, bool on);
    bool isDataStoryNew(int stage, int n) const;
    void initDataStoryNew();

    bool isDataOpeningNew() const;
    void setDataOpeningNew(bool on);
    void initDataOpeningNew();

    int getDataCompleteNewBit() const;
    void setDataCompleteNewBit(int bits);
    void setDataCompleteNew(int n, bool on);
    bool isDataCompleteNew(int n) const;
    void initDataCompleteNew();

    bool isDataForkNew() const;
    void setDataForkNew(bool on);
    void initDataForkNew();

    int getDataStoryUnlockBit(int stage) const;
    void setDataStoryUnlockBit(int stage, int bits);
    void setDataStoryUnlock(int stage, int n, bool on);
    bool isDataStoryUnlock(int stage, int n) const;
    void initDataStoryUnlock();

    bool isDataOpeningUnlock() const;
    void setDataOpeningUnlock(bool on);
    void initDataOpeningUnlock();

    int getDataCompleteUnlockBit() const;
    void setDataCompleteUnlockBit(int bits);
    void setDataCompleteUnlock(int n, bool on);
    bool isDataCompleteUnlock(int n) const;
    void initDataCompleteUnlock();

    bool isDataForkUnlock() const;
    void setDataForkUnlock(bool on);
    void initDataForkUnlock();

    // Characters 1..DRESS_CHARA_NUM; another character reads 0 and is not stored.
    int getDressUnlockBit(int chara) const;
    void setDressUnlockBit(int chara, int bits);
    void setDressUnlock(int chara, int n, bool on);
    bool isDressUnlock(int chara, int n) const;
    void initDressUnlock();

    int getDressUnlockNewBit(int chara) const;
    void setDressUnlockNewBit(int chara, int bits);
    void setDressUnlockNew(int chara, int n, bool on);
    bool isDressUnlockNew(int chara, int n) const;
    void initDressUnlockNew();

    int getDressChangeBit(int chara) const;
    void setDressChangeBit(int chara, int bits);
    void setDressChange(int chara, int n, bool on);
    bool isDressChange(int chara, int n) const;
    void initDressChange();

    // The worn dress id, 1..the dress count; 1 for an unknown character.
    int getDressNow(int chara) const;
    void setDressNow(int chara, int dress);
    void initDressNow();

    bool isGachaEnable() const;
    void setGachaEnable(bool on);
    void initGachaEnable();

    int getGachaMovieCount() const;
    void setGachaMovieCount(int n);
    void initGachaMovieCount();
    // Sets both copies of the gacha's plays (see GameDMRecord.cpp); the
    // caller saves the sub map first when a prize goes with the change.
    void setGachaRecord(bool on, int count);

    bool isAppReview() const;
    void setAppReview(bool on);
    void initAppReview();

    // The stored language id as it is; -1 when none was chosen.
    LOCALIZE_LANG getLanguage() const;
    void setLanguage(LOCALIZE_LANG lang);
    void initLanguage();

    // Levels 0..VOLUME_LEVEL_MAX.
    int getVolumeLevelBGM() const;
    void setVolumeLevelBGM(int level);
    void initVolumeLevelBGM();
    int getVolumeLevelSE() const;
    void setVolumeLevelSE(int level);
    void initVolumeLevelSE();
    int getVolumeLevelVOICE() const;
    void setVolumeLevelVOICE(int level);
    void initVolumeLevelVOICE();

    bool isNotifEnabled() const;
    void setNotifEnabled(bool on);
    void initNotifEnabled();

    time_t getLoginTimeT() const;
    void setLoginTimeT(time_t t);
    void initLoginTimeT();

    // 0..LOGIN_BONUS_DAY_NUM.
    int getLoginDays() const;
    void setLoginDays(int day);
    void initLoginDays();

    // --- debug log (recorded only when DEBUG_LOG_ENABLED)
    void clearDebugLog();
    void addDebugLog(const std::string& line);
    engine::ValueVector getDebugLog() const;
    void initDebugLog() { clearDebugLog(); }

    // --- cloud backup; there is no cloud on this platform, so these report failure.
    bool saveICloud();
    bool loadUCloud();
    // 0 not available, 1 no backup yet, 2 a backup exists.
    int checkICloudData();

private:
    using Map = GameDMKeys::Map;
    using Kind = GameDMKeys::Kind;

    // Missing: no file, no usable backup. Empty: an empty dictionary and no
    // usable backup. Lost: damaged, no usable backup.
    enum class FileState { Missing, Empty, Good, FromBackup, Lost };

    FileState loadInto(engine::ValueMap& target, const std::string& name);
    // A map read from file `name` that can be used as it is.
    static bool usable(const std::string& name, const engine::ValueMap& map);
    // Numbers of other kinds as the text of their key's kind.
    static void normalize(engine::ValueMap& map);
    static std::string textOfValue(Kind kind, const engine::Value& v);
    // Completes a loaded map and writes back what start-up found wanting.
    void settle(Map m, const std::string& name, FileState state);
    engine::ValueMap& mapOf(Map m);
    const engine::ValueMap& mapOf(Map m) const;
    // Writes every default of one map, in table order.
    void writeDefaults(Map m);
    // Adds the default of every key the map lacks; true when it added any.
    bool fillMissing(Map m);
    void writeDefault(const std::string& key);
    // The sub map's copy of the gacha's plays is the newer one.
    bool gachaPaidNewer() const;
    // Stamps outside 0..GACHA_STAMP_MAX are numbered afresh, in saves that
    // keep the record the newer copy whenever a kill falls between them.
    void renumberGachaStamps();

    // The stored text of a key: the map's value, else the key's default.
    std::string text(Map m, const std::string& key) const;
    int getInt(Map m, const std::string& key) const;
    bool getBool(Map m, const std::string& key) const { return getInt(m, key) > 0; }
    void setInt(Map m, const std::string& key, int v);
    void setBool(Map m, const std::string& key, bool on) { setInt(m, key, on ? 1 : 0); }
    void setBit(Map m, const std::string& key, int n, bool on);
    bool isBit(Map m, const std::string& key, int n) const;
    // Indexed keys; empty for an index outside the family (reads 0, never stored).
    static std::string stageKey(const char* base, int stage);
    static std::string charaKey(const char* base, int chara);
    void initFamily(Map m, const char* base, int count);

    engine::ValueMap mainData_;
    engine::ValueMap subData_;
    engine::ValueMap gameData_;
    engine::ValueMap debugData_;
    engine::ValueVector debugLog_;
    int dressCount_;
};

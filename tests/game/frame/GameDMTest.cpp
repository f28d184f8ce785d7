// The game-state store: first start, the version check, the flag families,
// clamped and saturated values, and what happens to damaged or incomplete
// state files. Every test runs in its own empty data directory.
#include "game/frame/GameDM.h"

#include "engine/base/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::Value;
using engine::ValueMap;

namespace {

using Texts = std::map<std::string, std::string>;

// Numbers start at 1 and are padded to two digits, so base "UnlockStory" with count 11 gives
// UnlockStory01 to UnlockStory09, then UnlockStory10 and UnlockStory11. The padding must match the
// store's own keys, because the tests compare whole maps by key.
std::vector<std::string> indexedKeys(const std::string& base, int count)
{
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(base + (i < 10 ? "0" : "") + std::to_string(i));
    return out;
}

// The defaults of a first start, written out by hand so that a slip in the
// store's own table shows here.
Texts expectedMain()
{
    // Nine single keys here and eleven story keys from the loop make the 20 keys that several
    // tests count after a save. A key added to the main map has to be added here and in those
    // counts.
    Texts t = {{"DBVersion", "1"},     {"InitializePlay", "0"}, {"ShowAttention", "0"},
               {"CharaStageNow", "1"}, {"UnlockStoryNow", "0"}, {"UnlockForK", "0"},
               {"CharaComplete", "0"}, {"EvolutionCount", "0"}, {"FirstStoryOwed", "0"}};
    for (const auto& k : indexedKeys("UnlockStory", 11))
        t[k] = "0";
    return t;
}

// The sub map has no numbered family, so all 14 keys stand in the list. The timer carries six
// decimals because the comparison is on the stored text: "9999999999" would be the same number but
// would fail the test.
Texts expectedSub()
{
    return {{"FoodNormalTimer", "9999999999.000000"},
            {"FoodNormal", "0"},
            {"FoodSpecial", "3"},
            {"Experience", "0"},
            {"ItemGem", "5"},
            {"ItemMedal", "0"},
            {"CharaTapCount", "0"},
            {"ClearPending", "0"},
            {"LoginPaidTimeT", "0"},
            {"LoginPaidDays", "0"},
            {"GachaPaidStamp", "0"},
            {"GachaPaidEnable", "1"},
            {"GachaPaidMovieCount", "2"},
            {"PurchasePaidIds", ""}};
}

// The 24 single keys and two families of eleven stage keys make 46. DressNow01 starts at 1 and
// Language at -1, so a test that looks for "back to default" in this map cannot simply expect
// zero.
Texts expectedGame()
{
    Texts t = {{"MovieAdEnable01", "1"},   {"InfoTimerLongFlg", "0"},   {"AdCharaTimerLongFlg", "0"},
               {"DataOpeningNew", "1"},    {"DataCompleteNew", "0"},    {"DataForkNew", "0"},
               {"DataOpeningUnlock", "0"}, {"DataCompleteUnlock", "0"}, {"DataForkUnlock", "0"},
               {"DressUnlock01", "0"},     {"DressUnlockNew01", "0"},   {"DressChange01", "0"},
               {"DressNow01", "1"},        {"GachaEnable", "1"},        {"GachaMovieCount", "2"},
               {"GachaStamp", "0"},        {"AppReview", "0"},          {"Language", "-1"},
               {"VolumeBgm", "1"},         {"VolumeSe", "2"},           {"VolumeVoice", "2"},
               {"NotifEnabled", "1"},      {"LoginTimeT", "0"},         {"LoginDays", "0"}};
    for (const auto& k : indexedKeys("DataStoryNew", 11))
        t[k] = "0";
    for (const auto& k : indexedKeys("DataStoryUnlock", 11))
        t[k] = "0";
    return t;
}

// Shared ground for the store's tests: a scratch directory set as the writable path, a log sink
// that collects warnings, and helpers that plant, damage and read the state files. A typical test
// calls firstStart(), changes files with patch() or writeRaw(), then calls start() and compares
// both the getters and the files. patch() goes through the plist writer, which moves the earlier
// file to ".bak", while writeRaw() leaves the backup as it was. That difference decides what a
// damaged file can be restored from.
class GameDMTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT ends SetUp at once when there is no scratch directory, so the writable path is
        // not pointed at a directory that could not be made.
        ASSERT_TRUE(scratchDir_.ok());
        engine::FileUtils::getInstance().setWritablePath(dir_);
        // The sink holds a raw pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed. Messages below Warn are dropped, which lets a test take the first
        // collected entry as the first problem reported.
        engine::Log::setSink([this](engine::LogLevel level, const std::string&, const std::string& msg) {
            if (level >= engine::LogLevel::Warn) logged_.push_back(msg);
        });
    }

    void TearDown() override
    {
        // Both settings are process-wide. Left in place, the sink would write into a destroyed
        // logged_ and the next user of FileUtils would still point at this test's directory.
        engine::Log::setSink({});
        engine::FileUtils::getInstance().setWritablePath("");
    }

    // Plain concatenation works because dir_ already ends in a slash.
    std::string path(const std::string& name) const { return dir_ + name; }
    bool exists(const std::string& name) const { return fs::exists(path(name)); }

    // The store after its start-up check over whatever the directory holds.
    engine::RefPtr<GameDM> start()
    {
        // The checks are EXPECT and not ASSERT because a gtest ASSERT can't be used in a function
        // that returns a value. A failed create() therefore comes back as a null pointer, and the
        // caller's next use of it would crash after the failure has been recorded.
        auto dm = GameDM::create();
        EXPECT_TRUE(dm);
        if (dm) {
            EXPECT_TRUE(dm->init());
        }
        return dm;
    }

    // A state file as text values, or nullopt when it does not read.
    std::optional<Texts> readTexts(const std::string& name) const
    {
        // nullopt keeps "missing or unreadable" apart from "readable but empty". Comparing the
        // result with a Texts value is false for nullopt, so such a check also proves that the
        // file could be read.
        auto map = engine::plist::readMapFile(path(name));
        if (!map) return std::nullopt;
        Texts out;
        for (const auto& [k, v] : *map)
            out[k] = v.asString();
        return out;
    }

    // Every value goes out as a string element, and the write moves the file it replaces to
    // ".bak". A failed ASSERT in here leaves this helper but not the calling test.
    void writeTexts(const std::string& name, const Texts& texts)
    {
        ValueMap map;
        for (const auto& [k, v] : texts)
            map[k] = Value(v);
        ASSERT_TRUE(engine::plist::writeFile(path(name), Value(map)));
    }

    // Changes some keys of a state file as it stands on disk.
    void patch(const std::string& name, const Texts& changes, const std::vector<std::string>& removed = {})
    {
        auto texts = readTexts(name);
        ASSERT_TRUE(texts);
        for (const auto& [k, v] : changes)
            (*texts)[k] = v;
        for (const auto& k : removed)
            texts->erase(k);
        writeTexts(name, *texts);
    }

    // Writes the bytes directly, past the plist writer, so that contents which are no property
    // list can be planted and the existing ".bak" stays untouched.
    void writeRaw(const std::string& name, const std::string& contents)
    {
        std::ofstream(path(name), std::ios::binary | std::ios::trunc) << contents;
    }

    std::string readRaw(const std::string& name) const { return slurpPath(path(name)); }

    // Takes a full path, as corruptCopies() returns them, where readRaw() takes a bare file name.
    // A file that can't be opened gives an empty string and no error, so a missing file and an
    // empty one look alike here.
    static std::string slurpPath(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Removes backups and set-aside damaged copies as well as the state files, so a loop that
    // counts copies starts each case from none.
    void clearDir()
    {
        for (const auto& entry : fs::directory_iterator(dir_))
            fs::remove_all(entry.path());
    }

    // An empty directory and a first start, so that the three files hold the defaults.
    void firstStart()
    {
        clearDir();
        // The returned store is dropped at once; what the caller needs are the three files it
        // wrote.
        start();
    }

    // The store of a first start.
    engine::RefPtr<GameDM> fresh()
    {
        clearDir();
        return start();
    }

    testsupport::ScratchDir scratchDir_{"gamedm"};
    // Must stay below scratchDir_: members are initialised in the order of their declaration, and
    // this one reads the finished scratch directory.
    const std::string dir_ = scratchDir_.pathWithSlash();
    std::vector<std::string> logged_;
};

TEST_F(GameDMTest, FirstStartWritesExactlyTheDefaultsOfEachFile)
{
    auto dm = start();

    // Whole maps are compared, so a missing key, an extra key and a wrong default each fail here.
    EXPECT_EQ(readTexts("CV_data_main"), expectedMain());
    EXPECT_EQ(readTexts("CV_data_sub"), expectedSub());
    EXPECT_EQ(readTexts("CV_data_game"), expectedGame());
    // These sizes pin the hand-written tables themselves. A key forgotten both in the store and in
    // the table would pass the map comparison but not the count.
    EXPECT_EQ(expectedMain().size(), 20u);
    EXPECT_EQ(expectedSub().size(), 14u);
    EXPECT_EQ(expectedGame().size(), 46u);
    // The debug file is written by the story check, not at start-up.
    EXPECT_FALSE(exists("CV_data_debug"));

    EXPECT_DOUBLE_EQ(dm->getFoodNormalTimer(), 9999999999.0);
    EXPECT_EQ(dm->getLanguage(), -1);
    EXPECT_TRUE(dm->infoMovieFlg);
    EXPECT_FALSE(dm->debugExpUnit || dm->debugMenuHidden || dm->debugGachaEven);
}

TEST_F(GameDMTest, DebugFileHoldsAnEmptyDictionaryAndIsLeftOutOfSaveAll)
{
    auto dm = start();
    // The added line does not show up in the log, which is why the file saved below holds no
    // entries.
    dm->addDebugLog("story check");
    EXPECT_TRUE(dm->getDebugLog().empty());

    dm->saveDataAll();
    EXPECT_FALSE(exists("CV_data_debug"));

    dm->saveDebugData();
    // An unreadable or missing file would give nullopt here and not an empty map, so this also
    // shows that saveDebugData() really wrote the file.
    EXPECT_EQ(readTexts("CV_data_debug"), Texts{});
}

TEST_F(GameDMTest, StoredVersionDecidesBetweenKeepingAndStartingOver)
{
    // A version the store never writes (below 1 or not a number) means a
    // damaged main file: its backup is used, and without one only the
    // progression starts over. Gems and settings are never reset by it.
    struct Case {
        const char* version;
        bool kept;
        bool backup;
    };
    // Each case ends in one of three stages, which tell where the progress came from: 4 is the
    // file itself, 3 its backup, 1 the defaults. "2" is kept although a first start writes "1", so
    // a version above the default is no sign of damage.
    for (const Case& c : {Case{"0", false, true}, Case{"abc", false, true}, Case{"-3", false, false},
                          Case{"", false, false}, Case{"1", true, true}, Case{"2", true, false}}) {
        SCOPED_TRACE(std::string("DBVersion \"") + c.version + "\"" + (c.backup ? " with a backup" : ""));
        firstStart();
        patch("CV_data_main", {{"CharaStageNow", "3"}});
        patch("CV_data_main", {{"CharaStageNow", "3"}}); // the backup holds stage 3 too
        if (!c.backup) fs::remove(path("CV_data_main.bak"));
        // Taken after the optional removal. In a case without a backup this is empty, and the
        // comparison at the end then also fails if start-up produced a backup with contents.
        const std::string backup = readRaw("CV_data_main.bak");
        auto texts = readTexts("CV_data_main");
        (*texts)["DBVersion"] = c.version;
        (*texts)["CharaStageNow"] = "4";
        // Serialised and written raw on purpose. patch() would move the stage 3 file to ".bak",
        // which would give the cases without a backup one after all.
        ValueMap map;
        for (const auto& [k, v] : *texts)
            map[k] = Value(v);
        writeRaw("CV_data_main", engine::plist::serialize(Value(map)));
        patch("CV_data_sub", {{"ItemGem", "77"}});
        patch("CV_data_game", {{"Language", "3"}});

        auto dm = start();
        EXPECT_EQ(dm->getCharaStageNow(), c.kept ? 4 : c.backup ? 3 : 1);
        // The gems and the language live in the other two files, so they must come through
        // whatever the main file's version says.
        EXPECT_EQ(dm->getItemGem(), 77);
        EXPECT_EQ(dm->getLanguage(), 3);
        EXPECT_GE(dm->getDBVersion(), 1);
        EXPECT_EQ(readTexts("CV_data_main")->at("CharaStageNow"), c.kept ? "4" : c.backup ? "3" : "1");
        // A rejected main file is set aside as one damaged copy, while an accepted one leaves
        // none. The directory was cleared for this case, so earlier cases can't add to the count.
        EXPECT_EQ(engine::atomicfile::corruptCopies(path("CV_data_main")).size(), c.kept ? 0u : 1u);
        EXPECT_EQ(readRaw("CV_data_main.bak"), backup) << "start-up leaves the backup alone";
    }
}

TEST_F(GameDMTest, MissingOrEmptyMainFileIsRestoredFromItsBackupAndNothingElseIsReset)
{
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
    };
    // Three ways to have no usable main file: no directory entry, a file that parses but holds no
    // keys, and an entry that exists but can't be opened. The second one matters because a check
    // for parse errors alone would accept it.
    const std::vector<Case> cases = {
        {"deleted", [](const std::string& p) { fs::remove(p); }},
        {"an empty dictionary",
         [](const std::string& p) {
             std::ofstream(p, std::ios::trunc)
                 << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>";
         }},
        {"a link to itself",
         [](const std::string& p) {
             // The file has to go first, since a link can't be created under a name that is taken.
             // Opening a link that points to itself fails because the system gives up following
             // it.
             fs::remove(p);
             fs::create_symlink(p, p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firstStart();
        // Patched twice so that the main backup holds stage 6. The other two files are patched
        // once and stay intact, so their values are read from the files and their backups are not
        // needed.
        patch("CV_data_main", {{"CharaStageNow", "6"}});
        patch("CV_data_main", {{"CharaStageNow", "6"}});
        patch("CV_data_sub", {{"ItemGem", "420"}});
        patch("CV_data_game", {{"Language", "2"}, {"VolumeSe", "0"}});
        std::map<std::string, std::string> backups;
        // The backups are recorded after all patches and just before the damage, so any later
        // difference comes from the start-up being tested.
        for (const char* f : {"CV_data_main.bak", "CV_data_sub.bak", "CV_data_game.bak"})
            backups[f] = readRaw(f);
        c.spoil(path("CV_data_main"));

        // Stage 6 can only come from the backup here, because a first start would give stage 1.
        // The gems, language and volume show that the loss of the main file did not make the store
        // treat the player as new.
        auto dm = start();
        EXPECT_EQ(dm->getCharaStageNow(), 6);
        EXPECT_EQ(dm->getItemGem(), 420);
        EXPECT_EQ(dm->getLanguage(), 2);
        EXPECT_EQ(dm->getVolumeLevelSE(), 0);
        ASSERT_TRUE(readTexts("CV_data_main"));
        EXPECT_EQ(readTexts("CV_data_main")->at("CharaStageNow"), "6");
        for (const auto& [f, text] : backups)
            EXPECT_EQ(readRaw(f), text) << f << " is the only good copy until the next save";
    }
}

TEST_F(GameDMTest, LostProgressNeverResetsGemsOrSettingsAndOnlyNothingAtAllIsANewPlayer)
{
    firstStart();
    // One patch is enough, because the main file and its backup are both deleted below.
    patch("CV_data_main", {{"CharaStageNow", "6"}});
    for (int i = 0; i < 2; ++i) { // the backups hold the same
        patch("CV_data_sub", {{"ItemGem", "420"}});
        patch("CV_data_game", {{"Language", "2"}});
    }
    fs::remove(path("CV_data_main"));
    fs::remove(path("CV_data_main.bak"));

    // With the main file and its backup gone, the progress falls back to stage 1, but the other
    // files show that a player was here. Their 420 gems and language 2 must survive in memory and
    // on disk.
    auto dm = start();
    EXPECT_EQ(dm->getCharaStageNow(), 1);
    EXPECT_EQ(dm->getItemGem(), 420);
    EXPECT_EQ(dm->getLanguage(), 2);
    EXPECT_EQ(readTexts("CV_data_main"), expectedMain());
    EXPECT_EQ(readTexts("CV_data_sub")->at("ItemGem"), "420");

    // Only backups left of the other two: they are used, not the defaults.
    for (const char* f : {"CV_data_sub", "CV_data_game"})
        fs::remove(path(f));
    // The first start wrote a new main file, so it is removed again. The backups of the sub and
    // settings files are now what is left to show that this is not a new player.
    fs::remove(path("CV_data_main"));
    dm = start();
    EXPECT_EQ(dm->getItemGem(), 420);
    EXPECT_EQ(dm->getLanguage(), 2);
}

TEST_F(GameDMTest, FailedRestoreLeavesTheDamagedFileAndTheBackupInPlace)
{
    firstStart();
    patch("CV_data_main", {{"CharaStageNow", "5"}});
    patch("CV_data_main", {{"CharaStageNow", "5"}});
    // The exact bytes are kept, because a backup rewritten with the same values would still be a
    // change to the one good copy.
    const std::string backup = readRaw("CV_data_main.bak");
    writeRaw("CV_data_main", "<plist><dict><key>DB");

    // The disk is full, or the game is killed, before the restored copy is in.
    engine::atomicfile::setCrashHookForTests([](const std::string&) { return false; });
    // The hook returns false at the write step it is called for, so the restore can't finish.
    // Start-up must still succeed, with the backup's values in memory.
    auto dm = start();
    // Cleared right after the start, as the hook is global: the save and the second start below
    // need working writes.
    engine::atomicfile::setCrashHookForTests({});
    EXPECT_EQ(dm->getCharaStageNow(), 5) << "the game plays on with the backup";
    EXPECT_EQ(readRaw("CV_data_main"), "<plist><dict><key>DB");
    EXPECT_EQ(readRaw("CV_data_main.bak"), backup);
    // No damaged copy yet: the file is not set aside until the restored one can take its place.
    // Moved away earlier, a failed restore would leave no main file at all.
    EXPECT_TRUE(engine::atomicfile::corruptCopies(path("CV_data_main")).empty());
    // A save in that state still keeps the good backup.
    dm->saveMainData();
    // A normal save moves the file it replaces to ".bak". Here that file is the damaged one, and
    // moving it would overwrite the last good copy of the progress.
    EXPECT_EQ(readRaw("CV_data_main.bak"), backup);

    // The save above repaired the main file, so it is damaged once more, this time with working
    // writes. Now the restore completes: stage 5 is on disk and exactly one damaged copy is set
    // aside.
    writeRaw("CV_data_main", "<plist><dict><key>DB");
    auto again = start();
    EXPECT_EQ(again->getCharaStageNow(), 5);
    EXPECT_EQ(readTexts("CV_data_main")->at("CharaStageNow"), "5");
    EXPECT_EQ(engine::atomicfile::corruptCopies(path("CV_data_main")).size(), 1u);
}

TEST_F(GameDMTest, BigNumbersOfOtherElementKindsAreClampedAndWrittenBackAsText)
{
    // The getter's result and the saved text are given separately because they may differ. A BGM
    // volume of 99999999999999999999 reads as 2, the top level, but is saved as 2147483647: the
    // number is cut to the int range when loaded, and the getter then limits it to the levels.
    struct Case {
        const char* file;
        const char* key;
        const char* element; // as it stands in the file
        // Returns long long so that one table can hold both int getters and the login time, whose
        // values go past the int range.
        std::function<long long(const GameDM&)> get;
        long long expected;
        const char* written;
    };
    auto gems = [](const GameDM& d) { return static_cast<long long>(d.getItemGem()); };
    auto exp = [](const GameDM& d) { return static_cast<long long>(d.getExp()); };
    auto bgm = [](const GameDM& d) { return static_cast<long long>(d.getVolumeLevelBGM()); };
    auto login = [](const GameDM& d) { return static_cast<long long>(d.getLoginTimeT()); };
    const std::vector<Case> cases = {
        {"CV_data_sub", "Experience", "<integer>3000000000</integer>", exp, INT_MAX, "2147483647"},
        {"CV_data_sub", "Experience", "<integer>-99999999999999999999</integer>", exp, INT_MIN,
         "-2147483648"},
        {"CV_data_sub", "Experience", "<real>1e300</real>", exp, INT_MAX, "2147483647"},
        {"CV_data_sub", "ItemGem", "<integer>12</integer>", gems, 12, "12"},
        {"CV_data_sub", "ItemGem", "<string>3000000000</string>", gems, MAX_ITEM_HELD, "3000000000"},
        {"CV_data_game", "VolumeBgm", "<integer>99999999999999999999</integer>", bgm, 2, "2147483647"},
        {"CV_data_game", "VolumeBgm", "<real>1.9</real>", bgm, 1, "1"},
        {"CV_data_game", "VolumeBgm", "<true/>", bgm, 1, "1"},
        {"CV_data_game", "LoginTimeT", "<integer>4102444800</integer>", login, 4102444800LL, "4102444800"},
        {"CV_data_game", "LoginTimeT", "<real>1e300</real>", login, INT64_MAX, "9223372036854775807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.element);
        firstStart();
        // patch() can write string elements but no integer, real or boolean ones. It therefore
        // plants a marker, and the raw text is edited to put the wanted element in the marker's
        // place.
        patch(c.file, {{c.key, "@"}});
        std::string raw = readRaw(c.file);
        const std::string placeholder = "<string>@</string>";
        // If the marker were missing, find() would return npos and replace() would throw, so a
        // case can't silently run on an unchanged file.
        raw.replace(raw.find(placeholder), placeholder.size(), c.element);
        writeRaw(c.file, raw);

        auto dm = start();
        EXPECT_EQ(c.get(*dm), c.expected);
        // Saving without a setter call shows what the load itself made of the element. A string is
        // kept as it stands, so gems of "3000000000" are saved unchanged although the getter
        // reports MAX_ITEM_HELD.
        dm->saveDataAll();
        const std::string saved = readRaw(c.file);
        // Searches for the key together with the line after it, so the value must belong to this
        // key and must be a string element. The layout, a newline and one tab, is that of the
        // plist writer.
        EXPECT_NE(saved.find("<key>" + std::string(c.key) + "</key>\n\t<string>" + c.written + "</string>"),
                  std::string::npos)
            << saved;
        // No number anywhere in the file may be written with an exponent, as 1e300 would be if its
        // text were passed through.
        EXPECT_EQ(saved.find("e+"), std::string::npos);
    }
}

TEST_F(GameDMTest, PaidPurchasesAreSavedBesideTheGemsAndReadWithCare)
{
    firstStart();
    {
        // The inner scope releases the first store before the next start, so the checks that
        // follow rest on what was saved.
        auto dm = start();
        EXPECT_FALSE(dm->isPurchasePaid("order-1"));
        dm->setItemGem(30);
        dm->setPurchasePaid("order-1");
        // An empty order id is ignored and must not count as paid afterwards. Otherwise one
        // purchase without an id would mark every later one without an id as already credited.
        dm->setPurchasePaid("");
        dm->saveSubData(); // the one save of the sub map: gems and mark together
    }
    auto again = start();
    EXPECT_EQ(again->getItemGem(), 30);
    EXPECT_TRUE(again->isPurchasePaid("order-1"));
    EXPECT_FALSE(again->isPurchasePaid("order-2"));
    EXPECT_FALSE(again->isPurchasePaid(""));

    // What a damaged or edited file holds in the key's place.
    const std::string kept = PaidPurchaseIds::digest("order-1");
    // The saved list holds digests and not the order ids themselves, which is why the literal text
    // "order-1" in one of the cases does not read as paid. Entries that are no digest are skipped,
    // and a valid one behind them still counts.
    struct Case {
        std::string element;
        bool paid; // order-1 still reads as paid
    };
    const Case cases[] = {
        {"<integer>12</integer>", false},
        {"<real>1e300</real>", false},
        {"<true/>", false},
        {"<dict><key>a</key><string>b</string></dict>", false},
        {"<array><string>x</string></array>", false},
        {"<string>;;&lt;junk&gt;,order-1</string>", false},
        {"<string>junk,ffff," + kept + "</string>", true},
    };
    // The cases share one directory: each starts from the file the previous one saved. That works
    // because the marker replaces the whole list and the 30 gems are never changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        patch("CV_data_sub", {{"PurchasePaidIds", "@"}});
        std::string raw = readRaw("CV_data_sub");
        const std::string placeholder = "<string>@</string>";
        raw.replace(raw.find(placeholder), placeholder.size(), c.element);
        writeRaw("CV_data_sub", raw);

        auto dm = start();
        EXPECT_EQ(dm->getItemGem(), 30) << "the rest of the map is untouched";
        EXPECT_EQ(dm->isPurchasePaid("order-1"), c.paid);
        dm->setPurchasePaid("order-2");
        dm->saveSubData();
        const std::string written = readTexts("CV_data_sub")->at("PurchasePaidIds");
        // The next save cleans the list: junk entries are gone, a valid digest keeps its place,
        // and the new one follows after a comma. Where nothing valid was stored, the list is just
        // the digest of order-2, with no leading comma.
        EXPECT_EQ(written, (c.paid ? kept + "," : std::string()) + PaidPurchaseIds::digest("order-2"));
    }
}

TEST_F(GameDMTest, OnlyTheLastThreeDamagedCopiesAreKept)
{
    firstStart();
    // Each start sets the damaged file aside and puts a good one in its place, so the next round
    // damages a fresh file. Numbered contents show which of the five copies survive.
    for (int i = 1; i <= 5; ++i) {
        writeRaw("CV_data_sub", "damaged " + std::to_string(i));
        start();
    }
    const auto copies = engine::atomicfile::corruptCopies(path("CV_data_sub"));
    // The list runs from oldest to newest, so with 1 and 2 dropped the first entry is 3 and the
    // last is 5. ASSERT stops the test before a shorter list is indexed.
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(slurpPath(copies[0]), "damaged 3");
    EXPECT_EQ(slurpPath(copies[2]), "damaged 5");
    // rfind() with position 0 can match only at the start of the name, which makes this a prefix
    // test.
    for (const auto& c : copies)
        EXPECT_EQ(fs::path(c).filename().string().rfind("CV_data_sub.corrupt-20", 0), 0u) << c;
}

TEST_F(GameDMTest, BitFamiliesSetAndTestTheirBits)
{
    struct Case {
        const char* what;
        std::function<void(GameDM&)> act;
        std::function<int(const GameDM&)> bits;
        int expected;
    };
    // Stages count from 1 but stories from 0, so story index 1 of stage 3 is the value 1 << 1 = 2.
    // Play flags and attention types count from 1: flag 1 is the value 1, type 2 the value 2. Bit
    // 30 is the highest allowed, because bit 31 is the sign of an int.
    const std::vector<Case> cases = {
        {"story 2 of stage 3", [](GameDM& d) { d.setUnlockStory(3, 1, true); },
         [](const GameDM& d) { return d.getUnlockStoryBit(3); }, 2},
        {"first play flag (1-based)", [](GameDM& d) { d.setInitPlay(1, true); },
         [](const GameDM& d) { return d.getInitPlayBit(); }, 1},
        {"play flag 0 does nothing", [](GameDM& d) { d.setInitPlay(0, true); },
         [](const GameDM& d) { return d.getInitPlayBit(); }, 0},
        {"attention popup (type 2)",
         [](GameDM& d) { d.setShowAttention(GameDM::ATT_TYPE_EMOTION_POP, true); },
         [](const GameDM& d) { return d.getShowAttentionBit(); }, 2},
        {"negative bit does nothing", [](GameDM& d) { d.setCharaComplete(-1, true); },
         [](const GameDM& d) { return d.getCharaCompleteBit(); }, 0},
        {"bit 31 does nothing", [](GameDM& d) { d.setCharaComplete(31, true); },
         [](const GameDM& d) { return d.getCharaCompleteBit(); }, 0},
        {"bit 30 is the highest", [](GameDM& d) { d.setDataCompleteNew(30, true); },
         [](const GameDM& d) { return d.getDataCompleteNewBit(); }, 1 << 30},
        {"clearing keeps the other bits",
         [](GameDM& d) {
             // 0b1011 without bit 1 is 0b1001. The setter must clear just that bit, since the
             // others record different dresses of the same character.
             d.setDressChangeBit(1, 0b1011);
             d.setDressChange(1, 1, false);
         },
         [](const GameDM& d) { return d.getDressChangeBit(1); }, 0b1001},
        {"stage 0 is not a stage", [](GameDM& d) { d.setDataStoryNew(0, 0, true); },
         [](const GameDM& d) { return d.getDataStoryNewBit(0); }, 0},
        {"stage 12 is not a stage", [](GameDM& d) { d.setDataStoryUnlockBit(12, 3); },
         [](const GameDM& d) { return d.getDataStoryUnlockBit(12); }, 0},
        {"character 2 does not exist", [](GameDM& d) { d.setDressUnlock(2, 0, true); },
         [](const GameDM& d) { return d.getDressUnlockBit(2); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dm = fresh();
        c.act(*dm);
        EXPECT_EQ(c.bits(*dm), c.expected);
        // Nothing outside the families' keys is ever stored.
        dm->saveDataAll();
        // An index outside a family must not create a key. Had stage 12 been stored, the settings
        // file would hold 47 entries and not 46, even if the getter still returned 0.
        EXPECT_EQ(readTexts("CV_data_main")->size(), 20u);
        EXPECT_EQ(readTexts("CV_data_game")->size(), 46u);
    }

    auto dm = fresh();
    dm->setUnlockStory(3, 1, true);
    EXPECT_TRUE(dm->isUnlockStory(3, 1));
    EXPECT_FALSE(dm->isUnlockStory(3, 0));
    dm->setInitPlay(1, true);
    EXPECT_TRUE(dm->isInitPlay(1));
    EXPECT_FALSE(dm->isInitPlay(2));
    EXPECT_FALSE(dm->isInitPlay(0));
    // With -1 even bit 31 is set, so a plain bit test would report 31 as complete. The false
    // results below must come from the range check, while bit 30 still reads as set.
    dm->setCharaCompleteBit(-1); // every bit set
    EXPECT_FALSE(dm->isCharaComplete(-1));
    EXPECT_FALSE(dm->isCharaComplete(31));
    EXPECT_TRUE(dm->isCharaComplete(30));
    dm->saveMainData();
    EXPECT_EQ(readTexts("CV_data_main")->at("UnlockStory03"), "2");
}

// Eight normal stages and three normal endings make 11 parts, and the result is the whole
// percentage of those reached. Four stages and one ending are 5 of 11, or 45.45, which is reported
// as 45.
TEST_F(GameDMTest, CompletionCountsNormalStagesWithBothStoriesAndNormalEndings)
{
    struct Case {
        const char* what;
        int stagesComplete; // stages 1..n with both stories
        int endingBits;
        std::function<void(GameDM&)> extra;
        int expected;
    };
    // Ending bits 0 to 2 count and bits 3 and 4 do not, so 0b11000 adds nothing. Stages 9 to 11
    // add nothing either, even with both of their stories unlocked.
    const std::vector<Case> cases = {
        {"fresh", 0, 0, nullptr, 0},
        {"four stages and one ending", 4, 0b1, nullptr, 45},
        {"everything", 8, 0b111, nullptr, 100},
        {"one story of a stage is not enough", 0, 0, [](GameDM& d) { d.setUnlockStory(1, 0, true); }, 0},
        {"extra stages and the true ending do not count", 0, 0b11000,
         [](GameDM& d) {
             for (int s = 9; s <= 11; ++s)
                 d.setUnlockStoryBit(s, 0b11);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dm = fresh();
        for (int s = 1; s <= c.stagesComplete; ++s)
            dm->setUnlockStoryBit(s, 0b11);
        dm->setCharaCompleteBit(c.endingBits);
        // Cases without an extra step hold an empty std::function, and calling one of those
        // throws.
        if (c.extra) c.extra(*dm);
        EXPECT_EQ(dm->getCmpPer(), c.expected);
    }
}

TEST_F(GameDMTest, StoredTextIsReadLeniently)
{
    struct Case {
        const char* stored;
        int asInt;
        bool asBool;
    };
    // A number is read from the front of the text and whatever follows is ignored, so " 12x" is
    // 12; text without a number is 0, and one too large stops at INT_MAX. As a flag, a value is
    // true only above zero, which is why "-1" is false although it is not 0.
    for (const Case& c : {Case{"2", 2, true}, Case{"-1", -1, false}, Case{"abc", 0, false},
                          Case{"", 0, false}, Case{" 12x", 12, true}, Case{"99999999999", INT_MAX, true}}) {
        SCOPED_TRACE(std::string("\"") + c.stored + "\"");
        firstStart();
        // The same text goes into a key read as a flag and one read as a number, so one start
        // covers both conversions.
        patch("CV_data_main", {{"UnlockForK", c.stored}, {"EvolutionCount", c.stored}});
        auto dm = start();
        EXPECT_EQ(dm->isUnlockFork(), c.asBool);
        EXPECT_EQ(dm->getEvolutionCount(), c.asInt);
    }
}

TEST_F(GameDMTest, ValuesUsedAsIndicesAreClampedWhenRead)
{
    struct Case {
        const char* file;
        const char* key;
        const char* stored;
        std::function<int(const GameDM&)> get;
        int expected;
    };
    auto bgm = [](const GameDM& d) { return d.getVolumeLevelBGM(); };
    auto se = [](const GameDM& d) { return d.getVolumeLevelSE(); };
    auto voice = [](const GameDM& d) { return d.getVolumeLevelVOICE(); };
    auto stage = [](const GameDM& d) { return d.getCharaStageNow(); };
    auto dress = [](const GameDM& d) { return d.getDressNow(1); };
    auto days = [](const GameDM& d) { return d.getLoginDays(); };
    auto special = [](const GameDM& d) { return d.getFoodSpecial(); };
    auto gems = [](const GameDM& d) { return d.getItemGem(); };
    auto medals = [](const GameDM& d) { return d.getItemMedal(); };
    // Each limited value is tried just outside its range, and some also at or inside its edge. The
    // ranges are 0 to 2 for volumes, 1 to 11 for the stage, 1 to 6 for the dress, 0 to 7 for login
    // days and 0 to 3 for special food. "2147483648" is one more than an int can hold, so it also
    // checks that the text does not wrap to a negative number.
    const std::vector<Case> cases = {
        // Gems and medals: never a debt, never more than the game can hold.
        {"CV_data_sub", "ItemGem", "-5", gems, 0},
        {"CV_data_sub", "ItemGem", "2147483648", gems, MAX_ITEM_HELD},
        {"CV_data_sub", "ItemGem", "12000", gems, 12000}, // rewards pass the shop's cap
        {"CV_data_sub", "ItemMedal", "-1", medals, 0},
        {"CV_data_sub", "ItemMedal", "2147483648", medals, MAX_ITEM_HELD},
        {"CV_data_sub", "ItemMedal", "100000", medals, 100000},
        {"CV_data_game", "VolumeBgm", "7", bgm, 2},
        {"CV_data_game", "VolumeBgm", "-1", bgm, 0},
        {"CV_data_game", "VolumeSe", "3", se, 2},
        {"CV_data_game", "VolumeSe", "-1", se, 0},
        {"CV_data_game", "VolumeVoice", "-5", voice, 0},
        {"CV_data_game", "VolumeVoice", "1", voice, 1},
        {"CV_data_main", "CharaStageNow", "0", stage, 1},
        {"CV_data_main", "CharaStageNow", "12", stage, 11},
        {"CV_data_main", "CharaStageNow", "11", stage, 11},
        {"CV_data_game", "DressNow01", "0", dress, 1},
        {"CV_data_game", "DressNow01", "99", dress, 6},
        {"CV_data_game", "DressNow01", "6", dress, 6},
        {"CV_data_game", "LoginDays", "8", days, 7},
        {"CV_data_game", "LoginDays", "-2", days, 0},
        {"CV_data_sub", "FoodSpecial", "4", special, 3},
        {"CV_data_sub", "FoodSpecial", "-1", special, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " \"" + c.stored + "\"");
        firstStart();
        patch(c.file, {{c.key, c.stored}});
        auto dm = start();
        EXPECT_EQ(c.get(*dm), c.expected);
    }

    auto dm = fresh();
    dm->setDressNow(1, 5);
    // A smaller number of dresses lowers the upper limit, so the dress set to 5 now reads as 3. A
    // count of 0 would leave no valid dress at all and is ignored. Character 2 does not exist and
    // gets dress 1, which is still a usable number.
    dm->setDressCount(3);
    EXPECT_EQ(dm->getDressNow(1), 3);
    dm->setDressCount(0); // ignored
    EXPECT_EQ(dm->getDressNow(1), 3);
    EXPECT_EQ(dm->getDressNow(2), 1);
}

TEST_F(GameDMTest, AdditionsStopAtTheirLimits)
{
    auto dm = start();
    // One below the limit plus 5 stops at the limit and the excess is lost: taking 10 away
    // afterwards gives the limit minus 10, not minus 6.
    dm->setItemGem(MAX_ITEM_HELD - 1);
    dm->addItemGem(5);
    EXPECT_EQ(dm->getItemGem(), MAX_ITEM_HELD);
    dm->addItemGem(-10);
    EXPECT_EQ(dm->getItemGem(), MAX_ITEM_HELD - 10);
    // INT_MIN + 1 with 2 taken away would overflow an int. The result has to be 0, as with any
    // other count below zero.
    dm->setItemGem(INT_MIN + 1);
    dm->addItemGem(-2);
    EXPECT_EQ(dm->getItemGem(), 0);
    // A walk from a negative stored count stays at none.
    dm->setItemGem(-5);
    // The addition starts from the limited count and not from the stored one: 0 + 1 is 1, where -5
    // + 1 would be -4 and read as 0.
    dm->addItemGem(1);
    EXPECT_EQ(dm->getItemGem(), 1);

    // INT_MAX is itself above the limit and adding it again would overflow, so both the stored
    // value and the sum have to be limited.
    dm->setItemMedal(INT_MAX);
    dm->addItemMedal(INT_MAX);
    EXPECT_EQ(dm->getItemMedal(), MAX_ITEM_HELD);

    // The tap counter has its own ceiling of 999999999. The tap that reaches it counts, and the
    // one after it changes nothing.
    dm->setCharaTapCount(999999998);
    dm->addCharaTapCount();
    EXPECT_EQ(dm->getCharaTapCount(), 999999999);
    dm->addCharaTapCount();
    EXPECT_EQ(dm->getCharaTapCount(), 999999999);

    // The helper stops at the ends of the int range, in both directions, and knows nothing of the
    // item limits. In between it is ordinary addition.
    EXPECT_EQ(GameDM::addSaturated(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(GameDM::addSaturated(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(GameDM::addSaturated(2, 3), 5);
}

TEST_F(GameDMTest, DamagedMainFileIsReplacedByItsBackup)
{
    auto first = start();
    first->setCharaStageNow(5);
    first->saveMainData();
    first->saveMainData(); // the backup now holds stage 5 too
    const std::string good = readRaw("CV_data_main");
    // Half of the text ends in the middle of the dictionary, as an interrupted write could leave
    // it, so it no longer parses.
    writeRaw("CV_data_main", good.substr(0, good.size() / 2));

    auto dm = start();
    EXPECT_EQ(dm->getCharaStageNow(), 5);
    const auto copies = engine::atomicfile::corruptCopies(path("CV_data_main"));
    ASSERT_EQ(copies.size(), 1u);
    // The damaged bytes are kept exactly as found, not a cleaned or rewritten form of them.
    EXPECT_EQ(slurpPath(copies[0]), good.substr(0, good.size() / 2));
    // The main file is whole again at once.
    ASSERT_TRUE(readTexts("CV_data_main"));
    EXPECT_EQ(readTexts("CV_data_main")->at("CharaStageNow"), "5");
}

TEST_F(GameDMTest, FileRestoredFromItsBackupIsWrittenBackForTheNextStart)
{
    struct Case {
        const char* damaged;
        Texts kept;
    };
    // None of the kept values equals its default (5 gems, 0 medals, effects volume 2, language
    // -1), so a map that started over can't pass for a restored one.
    for (const Case& c : {Case{"CV_data_sub", {{"ItemGem", "42"}, {"ItemMedal", "3"}}},
                          Case{"CV_data_game", {{"VolumeSe", "0"}, {"Language", "1"}}}}) {
        SCOPED_TRACE(c.damaged);
        firstStart();
        patch(c.damaged, c.kept);
        patch(c.damaged, {}); // the backup now holds the player's values too
        const std::string good = readRaw(c.damaged);
        writeRaw(c.damaged, good.substr(0, good.size() / 2));

        start();
        // A second start with no save in between: the damaged file was kept
        // aside, so only what the first start wrote back can bring the values.
        auto dm = start();
        // Just one file is damaged per case, and the other still holds its defaults. Whether a key
        // is among the kept ones therefore decides which of the two values to expect.
        EXPECT_EQ(dm->getItemGem(), c.kept.count("ItemGem") ? 42 : 5);
        EXPECT_EQ(dm->getItemMedal(), c.kept.count("ItemMedal") ? 3 : 0);
        EXPECT_EQ(dm->getVolumeLevelSE(), c.kept.count("VolumeSe") ? 0 : 2);
        EXPECT_EQ(dm->getLanguage(), c.kept.count("Language") ? 1 : -1);
        auto onDisk = readTexts(c.damaged);
        ASSERT_TRUE(onDisk);
        for (const auto& [k, v] : c.kept)
            EXPECT_EQ(onDisk->at(k), v) << k;
    }
}

TEST_F(GameDMTest, UnreadableFileWithoutBackupIsKeptAsideAndOnlyItsMapStartsOver)
{
    struct Case {
        const char* damaged;
        const char* contents;
    };
    // Covers an empty file, a dictionary cut short and text that is no property list, with each of
    // the three files damaged at least once.
    for (const Case& c : {Case{"CV_data_main", ""}, Case{"CV_data_main", "<plist><dict><key>DB"},
                          Case{"CV_data_sub", ""}, Case{"CV_data_game", "not a property list"}}) {
        SCOPED_TRACE(std::string(c.damaged) + " \"" + c.contents + "\"");
        firstStart();
        patch("CV_data_main", {{"CharaStageNow", "4"}});
        patch("CV_data_sub", {{"ItemGem", "42"}});
        patch("CV_data_game", {{"Language", "1"}});
        writeRaw(c.damaged, c.contents);
        // The patches above left a backup, and with it the file would be restored instead of
        // starting over.
        fs::remove(path(std::string(c.damaged) + ".bak"));
        // Drops whatever was logged while the files were prepared, so the first entry checked
        // below belongs to the start under test.
        logged_.clear();

        auto dm = start();
        const std::string damaged = c.damaged;
        ASSERT_FALSE(logged_.empty());
        EXPECT_NE(logged_.front().find(damaged), std::string::npos) << logged_.front();
        const auto copies = engine::atomicfile::corruptCopies(path(damaged));
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(slurpPath(copies[0]), c.contents);
        // The damaged file's value falls back to its default (stage 1, 5 gems, language -1), while
        // the other two keep the patched ones.
        EXPECT_EQ(dm->getCharaStageNow(), damaged == "CV_data_main" ? 1 : 4);
        EXPECT_EQ(dm->getItemGem(), damaged == "CV_data_sub" ? 5 : 42);
        EXPECT_EQ(dm->getLanguage(), damaged == "CV_data_game" ? -1 : 1);
        // The damaged map's file holds its defaults again.
        const Texts expected = damaged == "CV_data_main"  ? expectedMain()
                               : damaged == "CV_data_sub" ? expectedSub()
                                                          : expectedGame();
        EXPECT_EQ(readTexts(damaged), expected);
    }
}

TEST_F(GameDMTest, MissingFileOrKeyBesideAGoodMainFileGetsItsDefaults)
{
    firstStart();
    // The removed keys come from a file that is otherwise good, so they must be filled in one by
    // one without touching stage 6.
    patch("CV_data_main", {{"CharaStageNow", "6"}}, {"UnlockStory05", "EvolutionCount"});
    patch("CV_data_game", {{"VolumeBgm", "0"}}, {"DressNow01", "Language"});
    // Both the file and its backup go, since a remaining backup would be used before the defaults.
    fs::remove(path("CV_data_sub"));
    fs::remove(path("CV_data_sub.bak"));

    auto dm = start();
    EXPECT_EQ(dm->getCharaStageNow(), 6);
    EXPECT_EQ(dm->getUnlockStoryBit(5), 0);
    EXPECT_EQ(dm->getVolumeLevelBGM(), 0);
    EXPECT_EQ(dm->getDressNow(1), 1);
    EXPECT_EQ(dm->getLanguage(), -1);
    EXPECT_EQ(dm->getItemGem(), 5);

    // Every file is complete again, the kept values with it.
    auto main = readTexts("CV_data_main");
    auto game = readTexts("CV_data_game");
    ASSERT_TRUE(main && game);
    // Back to 20 and 46 keys: the filled-in defaults were written to disk at start-up, with no
    // save call from the test.
    EXPECT_EQ(main->size(), 20u);
    EXPECT_EQ(main->at("CharaStageNow"), "6");
    EXPECT_EQ(game->size(), 46u);
    EXPECT_EQ(game->at("VolumeBgm"), "0");
    EXPECT_EQ(game->at("Language"), "-1");
    EXPECT_EQ(readTexts("CV_data_sub"), expectedSub());
}

// The gacha's plays are read from the copy with the higher stamp; files from
// before the sub map's copy (no stamps) read the settings map.
TEST_F(GameDMTest, GachaPlaysReadTheNewerOfTheirTwoCopies)
{
    struct Case {
        const char* what;
        Texts game, sub;
        std::vector<std::string> gameRemoved, subRemoved;
        bool enable;
        int count;
    };
    // With no stamps the settings map is read, giving 1 play. Stamps 3 and 4 pick the sub copy and
    // its 1 play; stamps 5 and 4 pick the settings copy and its 2. The two copies always hold
    // different plays where both are given, so reading the wrong one shows.
    const std::vector<Case> cases = {
        {"older files",
         {{"GachaEnable", "0"}, {"GachaMovieCount", "1"}},
         {},
         {"GachaStamp"},
         {"GachaPaidStamp", "GachaPaidEnable", "GachaPaidMovieCount"},
         false,
         1},
        {"the sub copy is newer (a kill before the settings map's save)",
         {{"GachaEnable", "0"}, {"GachaMovieCount", "2"}, {"GachaStamp", "3"}},
         {{"GachaPaidEnable", "0"}, {"GachaPaidMovieCount", "1"}, {"GachaPaidStamp", "4"}},
         {},
         {},
         false,
         1},
        {"the settings copy is newer",
         {{"GachaEnable", "1"}, {"GachaMovieCount", "2"}, {"GachaStamp", "5"}},
         {{"GachaPaidEnable", "0"}, {"GachaPaidMovieCount", "0"}, {"GachaPaidStamp", "4"}},
         {},
         {},
         true,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        firstStart();
        patch("CV_data_game", c.game, c.gameRemoved);
        patch("CV_data_sub", c.sub, c.subRemoved);
        auto dm = start();
        EXPECT_EQ(dm->isGachaEnable(), c.enable);
        EXPECT_EQ(dm->getGachaMovieCount(), c.count);
        // A change writes both copies with a stamp above either: the sub
        // map's save alone carries it.
        dm->setGachaMovieCount(0);
        // The settings file stays as it was, as after a kill between the two saves. The reload
        // must still find 0 plays, which needs a stamp in the sub map above the one left in the
        // settings file.
        dm->saveSubData();
        auto reloaded = start();
        // The change touched the count alone, yet the enable flag must have travelled with it,
        // because flag and count are read from the same copy.
        EXPECT_EQ(reloaded->isGachaEnable(), c.enable);
        EXPECT_EQ(reloaded->getGachaMovieCount(), 0);
    }
}

TEST_F(GameDMTest, GachaStampsAtAnyStoredValueKeepAChangeAboveTheCopyItReplaces)
{
    struct Case {
        const char* gameStamp;
        const char* subStamp;
        int count; // the plays of the copy that is the record
    };
    // The settings copy holds 2 plays, the sub copy 1.
    const std::vector<Case> cases = {
        {"2147483647", "5", 2},           {"5", "2147483647", 1},  {"2147483647", "2147483647", 2},
        {"2147483648", "7", 2},           {"-2147483648", "0", 1}, {"-9223372036854775808", "-1", 1},
        {"9223372036854775807", "-3", 2},
    };
    // The higher stamp wins over the whole 64-bit range, so 2147483648 beats 7 and -1 beats the
    // lowest value. On a tie, as with 2147483647 in both, the settings copy and its 2 plays are
    // the record.
    for (const auto& c : cases) {
        // Either save may be the last one to reach the disk, so each order is tried. The copy that
        // was saved has to win over the one that was not, whichever of them held the record
        // before.
        for (const bool subSavedFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.gameStamp) + " / " + c.subStamp +
                         (subSavedFirst ? ", sub" : ", settings"));
            firstStart();
            patch("CV_data_game",
                  {{"GachaEnable", "0"}, {"GachaMovieCount", "2"}, {"GachaStamp", c.gameStamp}});
            patch("CV_data_sub",
                  {{"GachaPaidEnable", "0"}, {"GachaPaidMovieCount", "1"}, {"GachaPaidStamp", c.subStamp}});
            auto dm = start();
            EXPECT_EQ(dm->getGachaMovieCount(), c.count);
            EXPECT_EQ(start()->getGachaMovieCount(), c.count) << "the start-up renumbering kept the record";
            // A play changes both copies; a kill leaves only the first save.
            dm = start();
            // The new stamp must be above both stored ones. Counting on from 9223372036854775807
            // is impossible, as it is the largest 64-bit value, so the stamps have to be brought
            // back to small numbers before this change.
            dm->setGachaMovieCount(0);
            if (subSavedFirst) {
                dm->saveSubData();
            } else {
                dm->saveGameData();
            }
            EXPECT_EQ(start()->getGachaMovieCount(), 0) << "the older copy won";
        }
    }
}

// A locale whose decimal point is a comma, as a player's system may have.
struct CommaDecimal : std::numpunct<char> {
    // With this facet, a stream in the global locale would print 1234567 as "1.234.567" and 0.25
    // as "0,25". Neither form may reach a state file.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string is a list of group sizes held as character values, so "\3" means groups of three
    // digits. The character '3' would mean groups of 51.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(GameDMTest, NumbersAreWrittenAndReadTheSameWhateverTheLocale)
{
    const std::locale saved;
    // Called with nullptr, setlocale() only reports the current setting. The text is copied
    // because the next setlocale() call may overwrite it.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    // The new locale owns the facet and deletes it, so there is no delete here. A locale built
    // this way has no name and does not set the C library's locale, which is why setlocale() is
    // called separately.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // where installed; the facet above stands in otherwise

    auto dm = start();
    dm->setFoodNormalTimer(1767225600.25);
    dm->setLoginTimeT(static_cast<time_t>(4102444800)); // past 2038
    dm->setExp(1234567);
    dm->saveDataAll();
    auto sub = readTexts("CV_data_sub");
    auto game = readTexts("CV_data_game");
    // The second start runs while the comma locale is still active, so reading is tested under it
    // as well as writing.
    auto again = start();

    // Both locales are put back before the first check that can end the test early. Otherwise a
    // failure here would leave the comma locale on for every test that follows.
    std::locale::global(saved);
    std::setlocale(LC_ALL, savedC.c_str());

    ASSERT_TRUE(sub && game);
    // A point and six decimals, with no grouping: the same form as the timer's default on a first
    // start.
    EXPECT_EQ(sub->at("FoodNormalTimer"), "1767225600.250000");
    EXPECT_EQ(sub->at("Experience"), "1234567");
    EXPECT_EQ(game->at("LoginTimeT"), "4102444800");
    EXPECT_DOUBLE_EQ(again->getFoodNormalTimer(), 1767225600.25);
    EXPECT_EQ(again->getLoginTimeT(), static_cast<time_t>(4102444800));
    EXPECT_EQ(again->getExp(), 1234567);
}

TEST_F(GameDMTest, UnwritableDataDirectoryStillGivesAPlayableStore)
{
    // A data directory below a plain file can be neither made nor written,
    // whoever runs the test.
    writeRaw("blocker", "");
    engine::FileUtils::getInstance().setWritablePath(dir_ + "blocker/data");

    // start() also expects init() to succeed here, so failing to write the defaults must not count
    // as a failed start-up.
    auto dm = start();
    EXPECT_EQ(dm->getItemGem(), 5);
    EXPECT_EQ(dm->getCharaStageNow(), 1);
    dm->setItemGem(9);
    dm->saveSubData(); // fails, logged; the value stays in memory
    EXPECT_EQ(dm->getItemGem(), 9);
    EXPECT_FALSE(fs::exists(dir_ + "blocker/data/CV_data_sub"));
}

TEST_F(GameDMTest, CloudStubsReportFailureAndLeaveTheStateAlone)
{
    auto dm = start();
    // 31 differs from the default of 5 and was never saved, so a cloud call that reloaded or reset
    // the store would show in the last check.
    dm->setItemGem(31);
    EXPECT_EQ(dm->checkICloudData(), 0);
    EXPECT_FALSE(dm->saveICloud());
    EXPECT_FALSE(dm->loadUCloud());
    EXPECT_EQ(dm->getItemGem(), 31);
}

TEST_F(GameDMTest, DefaultWritersResetOnlyTheirOwnMap)
{
    auto dm = start();
    dm->setCharaStageNow(7);
    dm->setItemGem(50);
    dm->setVolumeLevelSE(0);
    dm->setUnlockStory(2, 0, true);
    dm->setDressNow(1, 4);

    // These two reset one family each. The stage set to 7 and the 50 gems stay as they are until
    // the wider resets below.
    dm->initUnlockStory();
    dm->initDressNow();
    EXPECT_EQ(dm->getUnlockStoryBit(2), 0);
    EXPECT_EQ(dm->getDressNow(1), 1);

    // Resets the sub map alone: the gems return to 5, while stage 7 of the main map and volume 0
    // of the settings map are still in place.
    dm->setInitSubData();
    EXPECT_EQ(dm->getItemGem(), 5);
    EXPECT_EQ(dm->getCharaStageNow(), 7);
    EXPECT_EQ(dm->getVolumeLevelSE(), 0);

    dm->setInitDataAll();
    EXPECT_EQ(dm->getCharaStageNow(), 1);
    EXPECT_EQ(dm->getVolumeLevelSE(), 2);
    EXPECT_EQ(readTexts("CV_data_main"), expectedMain());
}

} // namespace

TEST_F(GameDMTest, LoginRecordSavedBesideItsBonusSurvivesALaggingSettingsFile)
{
    // A grant saves the sub map (bonus and record) first; a kill before the
    // settings map follows leaves only the sub copy new.
    auto dm = start();
    // The two times are 86400 seconds apart, one day. Day 2 is saved to both files and day 3 to
    // the sub file alone, so the files disagree as they would after a kill between the two saves.
    dm->setLoginTimeT(static_cast<time_t>(1767225600));
    dm->setLoginDays(2);
    dm->saveDataAll();
    dm->setLoginTimeT(static_cast<time_t>(1767312000));
    dm->setLoginDays(3);
    dm->saveSubData();
    // Time and day count must come from the same copy, the one with the later time. Mixing them
    // could pair the new time with the old count of 2.
    auto again = start();
    EXPECT_EQ(again->getLoginTimeT(), static_cast<time_t>(1767312000));
    EXPECT_EQ(again->getLoginDays(), 3);

    // A settings file newer than the copy (one written before the copy
    // existed) is the record.
    writeTexts("CV_data_sub", expectedSub());
    // The sub copy now holds time 0, so the settings file has the later time, and it still holds
    // day 2 from the full save. Trusting the sub copy in every case would reset the player's login
    // days to 0.
    auto older = start();
    EXPECT_EQ(older->getLoginTimeT(), static_cast<time_t>(1767225600));
    EXPECT_EQ(older->getLoginDays(), 2);
}

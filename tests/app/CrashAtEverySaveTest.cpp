// A kill at any save: a scenario runs once to learn its saves, then again
// for each chosen save k, stopped hard at k (before the rename, or just
// after it). The program then starts again on what the kill left, goes to
// the main screen and ends, and the state files must hold a state the
// uninterrupted run went through at the end of one of its frames: every map
// loads, none is reset, and the rewards (gems, medals, login days, the clear
// reward, special food, outfits) and the progression (stage, experience,
// endings) are neither lost nor paid twice.
//
// Each run is a child process of this test (fork, then the program's own
// entry), so that the test can install the save hooks in it. By default a
// sample of the saves of each scenario is covered: every frame that saves
// more than one file (where a kill can tear a step apart), killed just after
// its first save, and an even spread over the other kills;
// AMBREVALE_CRASH_ALL=1 covers every save.
#include "app/CommandLine.h"
#include "app/Program.h"
#include "engine/base/Clock.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Plist.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kScenarios = fs::path(AMBREVALE_SOURCE_DIR) / "tests" / "scenarios";
const fs::path kProgram = fs::path(AMBREVALE_BINARY_DIR) / "ambrevale";
const fs::path kAssets = fs::path(AMBREVALE_BINARY_DIR) / "assets";
constexpr const char* kStart = "1767225600";
constexpr int kKilled = 86;
// Kill points per scenario in the default sample (each is one kill and one
// restart, about a second of the debug build), and the fewest of them spread
// over the saves when the frames that save several files take most of it.
constexpr size_t kSampledPoints = 14;
constexpr size_t kSpreadPoints = 4;

const std::vector<std::string> kMaps = {"CV_data_main", "CV_data_sub", "CV_data_game"};
// The keys that carry what was earned, spent or reached.
const std::vector<std::string> kLedgerKeys = {
    "CharaStageNow",   "CharaComplete",   "EvolutionCount",      "Experience",     "ItemGem",
    "ItemMedal",       "FoodSpecial",     "ClearPending",        "LoginTimeT",     "LoginDays",
    "GachaMovieCount", "LoginPaidTimeT",  "LoginPaidDays",       "GachaEnable",    "GachaStamp",
    "GachaPaidStamp",  "GachaPaidEnable", "GachaPaidMovieCount", "PurchasePaidIds"};
const std::vector<std::string> kLedgerFamilies = {"DressUnlock", "UnlockStory"};

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// One save of the uninterrupted run.
struct Save {
    std::string file;    // the state file's name
    std::string frame;   // the monotonic clock when it was made: saves of one frame share it
    std::string content; // the file's bytes once saved
};

struct Scenario {
    fs::path script;
    std::vector<std::string> options;
    std::vector<fs::path> dataFolders;
};

Scenario readScenario(const std::string& name)
{
    Scenario s;
    s.script = kScenarios / (name + ".txt");
    std::ifstream in(s.script);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# data: ", 0) == 0) s.dataFolders.push_back(kScenarios / line.substr(8));
        if (line.rfind("# options: ", 0) == 0) {
            std::istringstream words(line.substr(11));
            std::string w;
            while (words >> w)
                s.options.push_back(w);
        }
    }
    return s;
}

void freshData(const Scenario& s, const fs::path& data)
{
    fs::remove_all(data);
    fs::create_directories(data);
    for (const auto& folder : s.dataFolders)
        for (const auto& entry : fs::directory_iterator(folder))
            fs::copy(entry.path(), data / entry.path().filename(), fs::copy_options::overwrite_existing);
}

std::string baseName(const std::string& path)
{
    return fs::path(path).filename().string();
}

// Runs the program headless in a child process; `hooks` runs in the child
// first. Returns the child's exit status, -1 when it died otherwise.
template <typename Hooks>
int runChild(const fs::path& work, const fs::path& data, const fs::path& script, const std::string& time,
             const std::vector<std::string>& options, Hooks hooks)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(work.c_str()) != 0) ::_exit(120);
        const int log = ::open((work / "log.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        hooks();
        std::vector<std::string> args = {
            "--headless", "--script", script.string(), "--data", data.string(), "--assets", kAssets.string(),
            "--time",     time,       "--tz",          "UTC",    "--seed",      "1"};
        args.insert(args.end(), options.begin(), options.end());
        const auto parsed = app::CommandLine::parse(args);
        if (!parsed.options) ::_exit(121);
        const int status = app::Program::run(*parsed.options, kProgram.string());
        std::fflush(nullptr);
        ::_exit(status);
    }
    int raw = 0;
    if (pid < 0 || ::waitpid(pid, &raw, 0) != pid) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

using Ledger = std::map<std::string, std::string>;

std::string flatText(const engine::plist::FlatValue& v)
{
    if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    return std::get<std::string>(v);
}

bool isLedgerKey(const std::string& key)
{
    if (std::find(kLedgerKeys.begin(), kLedgerKeys.end(), key) != kLedgerKeys.end()) return true;
    for (const auto& family : kLedgerFamilies)
        if (key.rfind(family, 0) == 0 && key.size() == family.size() + 2) return true;
    return false;
}

// The ledger keys of the three maps as the files hold them; a key a file
// lacks reads as "-".
Ledger ledgerOf(const std::map<std::string, std::string>& files)
{
    Ledger out;
    for (const auto& [name, content] : files) {
        auto map = engine::plist::parseFlat(content);
        if (!map) continue;
        for (const auto& [key, value] : *map)
            if (isLedgerKey(key)) out[key] = flatText(value);
    }
    // The login record as the game reads it: the newer of its two copies.
    auto number = [&](const std::string& key) { return out.count(key) ? std::atoll(out[key].c_str()) : 0; };
    if (number("LoginPaidTimeT") > number("LoginTimeT")) {
        out["LoginTimeT"] = out["LoginPaidTimeT"];
        out["LoginDays"] = out["LoginPaidDays"];
    }
    // A restart may take a day that was due with its own clock: the game day
    // (from 05:00, the runs keep UTC) is what must match, not the second.
    if (out.count("LoginTimeT") && number("LoginTimeT") > 0)
        out["LoginTimeT"] = "day " + std::to_string((number("LoginTimeT") - 5 * 3600) / 86400);
    out.erase("LoginPaidTimeT");
    out.erase("LoginPaidDays");
    // The gacha's plays likewise: the copy with the higher stamp.
    if (number("GachaPaidStamp") > number("GachaStamp")) {
        out["GachaEnable"] = out["GachaPaidEnable"];
        out["GachaMovieCount"] = out["GachaPaidMovieCount"];
    }
    for (const char* key : {"GachaStamp", "GachaPaidStamp", "GachaPaidEnable", "GachaPaidMovieCount"})
        out.erase(key);
    return out;
}

std::string describe(const Ledger& l)
{
    std::string out;
    for (const auto& [k, v] : l)
        out += k + "=" + v + " ";
    return out;
}

class CrashAtEverySave : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    void sweep();
    testsupport::ScratchDir dir{"crash"};
};

void CrashAtEverySave::sweep()
{
    const Scenario scenario = readScenario(GetParam());
    const fs::path work = dir.path(), data = work / "data", saves = work / "saves";
    fs::create_directories(saves);

    // The uninterrupted run, every save kept.
    freshData(scenario, data);
    std::map<std::string, std::string> initial;
    for (const auto& name : kMaps)
        if (fs::exists(data / name)) initial[name] = readText(data / name);
    const int refStatus = runChild(work, data, scenario.script, kStart, scenario.options, [&] {
        engine::atomicfile::setSavedHookForTests([saves,
                                                  n = std::make_shared<int>(0)](const std::string& path) {
            ++*n;
            const auto stem = saves / std::to_string(*n);
            std::error_code ec;
            fs::copy_file(path, fs::path(stem.string() + ".content"), ec);
            writeText(fs::path(stem.string() + ".meta"),
                      baseName(path) + "\n" + std::to_string(engine::Clock::instance().monotonic()) + "\n");
        });
    });
    ASSERT_EQ(refStatus, 0) << readText(work / "log.txt");
    std::vector<Save> run;
    for (int n = 1; fs::exists(saves / (std::to_string(n) + ".meta")); ++n) {
        std::istringstream meta(readText(saves / (std::to_string(n) + ".meta")));
        Save s;
        std::getline(meta, s.file);
        std::getline(meta, s.frame);
        s.content = readText(saves / (std::to_string(n) + ".content"));
        run.push_back(s);
    }
    ASSERT_FALSE(run.empty());

    // The files after j saves (j = 0: before the run), and the ledgers of the
    // states at the end of a frame, from the first one at or after each j.
    std::vector<std::map<std::string, std::string>> after(run.size() + 1);
    after[0] = initial;
    for (size_t j = 1; j <= run.size(); ++j) {
        after[j] = after[j - 1];
        if (std::find(kMaps.begin(), kMaps.end(), run[j - 1].file) != kMaps.end())
            after[j][run[j - 1].file] = run[j - 1].content;
    }
    auto frameEnds = [&](size_t j) {
        // j saves made; is the frame of the last one over?
        return j == 0 || j == run.size() || run[j].frame != run[j - 1].frame;
    };

    // The kill points: (save, after the rename?).
    std::vector<std::pair<size_t, bool>> points;
    for (size_t k = 1; k <= run.size(); ++k)
        for (bool renamed : {false, true})
            points.push_back({k, renamed});
    // The frames that save several files, each by the kill just after its
    // first save: what is owed or paid is on disk, the rest of the step not.
    std::vector<std::pair<size_t, bool>> tearing;
    for (size_t k = 1; k < run.size(); ++k)
        if (!frameEnds(k) && (k == 1 || frameEnds(k - 1))) tearing.push_back({k, true});
    const char* all = std::getenv("AMBREVALE_CRASH_ALL");
    if (!(all && std::string(all) == "1") && points.size() > kSampledPoints) {
        // Every frame that saves several files, then an even spread over the
        // other kills up to the sample's size (and at least a few of them).
        std::vector<std::pair<size_t, bool>> rest, chosen = tearing;
        for (const auto& p : points)
            if (std::find(tearing.begin(), tearing.end(), p) == tearing.end()) rest.push_back(p);
        const size_t room = std::max(kSampledPoints - std::min(kSampledPoints, chosen.size()), kSpreadPoints);
        for (size_t i = 0; i < room && i < rest.size(); ++i)
            chosen.push_back(rest[i * rest.size() / std::min(rest.size(), room)]);
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        points = chosen;
    }

    const fs::path restart = work / "restart.txt";
    // The title, into the main screen (a login day or a clear reward due is
    // settled there), a few seconds of play.
    writeText(restart, "frames 2\nwait 6\ntap 375 700\nwait 6\n");
    int covered = 0;
    for (const auto& [k, renamed] : points) {
        SCOPED_TRACE("save " + std::to_string(k) + " (" + run[k - 1].file + ") " +
                     (renamed ? "after the rename" : "before the rename"));
        freshData(scenario, data);
        const fs::path killedAt = work / "killed.txt";
        fs::remove(killedAt);
        const int status = runChild(work, data, scenario.script, kStart, scenario.options, [&] {
            // The hooks are copied at each call: the count lives outside them.
            auto stop = [killedAt, k, n = std::make_shared<int>(0)](const std::string& path) {
                if (++*n != static_cast<int>(k)) return;
                writeText(killedAt, baseName(path) + "\n" +
                                        std::to_string(engine::Clock::instance().wallSecondsInt()) + "\n");
                ::_exit(kKilled);
            };
            if (renamed)
                engine::atomicfile::setSavedHookForTests([stop](const std::string& path) { stop(path); });
            else
                engine::atomicfile::setCrashHookForTests([stop](const std::string& temp) {
                    // ".NAME.tmp-XXXXXX" beside NAME
                    std::string name = baseName(temp).substr(1);
                    name = name.substr(0, name.rfind(".tmp-"));
                    stop(name);
                    return true;
                });
        });
        ASSERT_EQ(status, kKilled) << "the run did not reach save " << k;
        std::istringstream killed(readText(killedAt));
        std::string file, wall;
        std::getline(killed, file);
        std::getline(killed, wall);
        ASSERT_EQ(file, run[k - 1].file) << "the run saved in another order than before";

        // What the kill left: each map as the save before, or the save itself.
        const size_t j = renamed ? k : k - 1;
        for (const auto& name : kMaps) {
            const auto it = after[j].find(name);
            if (it == after[j].end())
                EXPECT_FALSE(fs::exists(data / name)) << name;
            else
                EXPECT_EQ(readText(data / name), it->second)
                    << name << " is neither the old nor the new save";
        }

        // The restart, at the time of the kill.
        fs::remove(work / "log.txt");
        const int again = runChild(work, data, restart, wall, scenario.options, [] {});
        ASSERT_EQ(again, 0) << readText(work / "log.txt");
        std::map<std::string, std::string> files;
        for (const auto& name : kMaps) {
            ASSERT_TRUE(fs::exists(data / name)) << name << " is missing after the restart";
            files[name] = readText(data / name);
            auto map = engine::plist::parseFlat(files[name]);
            ASSERT_TRUE(map) << name << " does not load after the restart";
            EXPECT_TRUE(map->count("DBVersion") || name != "CV_data_main") << "the main map was reset";
        }
        // No map that held a state is back at a new player's: its ledger keys
        // are those of a state at the end of a frame from the kill's frame on.
        const Ledger now = ledgerOf(files);
        std::set<Ledger> reached;
        std::string seen;
        size_t from = j;
        while (!frameEnds(from))
            --from;
        for (size_t e = from; e <= run.size(); ++e)
            if (frameEnds(e) && reached.insert(ledgerOf(after[e])).second)
                seen += "\n  " + describe(ledgerOf(after[e]));
        EXPECT_TRUE(reached.count(now))
            << "after the restart: " << describe(now) << "\nthe run went through:" << seen;
        ++covered;
    }
    std::printf("[ crash ] %s: %zu saves, %zu frames saving several files, %d kill points covered%s\n",
                GetParam().c_str(), run.size(), tearing.size(), covered,
                static_cast<size_t>(covered) < 2 * run.size() ? " (a sample; AMBREVALE_CRASH_ALL=1 for all)"
                                                              : "");
}

TEST_P(CrashAtEverySave, LeavesAStateTheRunWentThrough)
{
    sweep();
}
INSTANTIATE_TEST_SUITE_P(Scenarios, CrashAtEverySave,
                         ::testing::Values("login_bonus", "visitors", "databook", "true_ending",
                                           "special_food_shop", "gacha"));

} // namespace

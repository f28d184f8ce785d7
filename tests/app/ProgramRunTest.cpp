// The program as a player or a script author starts it, run as its own
// process: usage errors, no display for a window, a headless run that keeps
// its state in a temporary folder of its own, and play.sh run from another
// folder taking paths from there.
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(AMBREVALE_BINARY_DIR) / "ambrevale";
const fs::path kPlay = fs::path(AMBREVALE_SOURCE_DIR) / "play.sh";

std::string quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }

    // Runs `command` (already quoted) in `cwd` under `env` (arguments of
    // env(1)), with a minute at most so that a run that never ends fails.
    Outcome run(const std::string& env, const std::string& command, const fs::path& cwd)
    {
        const fs::path out = dir.path() + "/out.txt", err = dir.path() + "/err.txt";
        const std::string line = "cd " + quoted(cwd.string()) + " && env " + env + " timeout 60 " + command +
                                 " >" + quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
        const int raw = std::system(line.c_str());
        Outcome r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readAll(out);
        r.err = readAll(err);
        return r;
    }

    testsupport::ScratchDir dir{"program"};
};

TEST_F(ProgramRun, UsageErrorsExitTwoWithTheUsage)
{
    struct Case {
        const char* args;
        int status;
        const char* message; // on stderr, "" for none
        bool usageOnStderr;
    };
    const Case cases[] = {
        {"--assets /nonexistent", 2, "--assets: no directory '/nonexistent'", true},
        {"--assets . --assets /nonexistent", 2, "--assets: no directory '/nonexistent'", true},
        {"--bogus", 2, "unknown option '--bogus'", true},
        {"--help", 0, "", false},
    };
    for (const auto& c : cases) {
        const Outcome r = run("-u SDL_VIDEODRIVER", quoted(kProgram.string()) + " " + c.args, dir.path());
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err.find("usage: ambrevale") != std::string::npos, c.usageOnStderr) << c.args;
    }
    // --help says what the README says about the defaults.
    const Outcome help = run("", quoted(kProgram.string()) + " --help", dir.path());
    for (const char* text :
         {"[--assets DIR]...", "may be repeated", "default 1080x1920", "~/.local/share/ambrevale/",
          "temporary folder headless", "in a window it then", "F11"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
}

TEST_F(ProgramRun, WithoutADisplayAWindowedRunSaysSoAndExitsTwo)
{
    const std::string data = dir.path() + "/data";
    struct Case {
        const char* what;
        std::string env;
    };
    const Case cases[] = {
        {"nothing to show a window on", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"},
        {"the display driver asked for fails", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.env, quoted(kProgram.string()) + " --data " + quoted(data), dir.path());
        EXPECT_EQ(r.status, 2) << c.what << "\n" << r.err;
        EXPECT_NE(r.err.find("ambrevale: no display; use --headless"), std::string::npos) << c.what << "\n"
                                                                                          << r.err;
        EXPECT_FALSE(fs::exists(data)) << c.what << ": the game never started, so nothing was saved";
    }
}

TEST_F(ProgramRun, AHeadlessRunWithoutDataKeepsItsStateInAFreshFolderItRemoves)
{
    const std::string home = dir.path() + "/home", xdg = dir.path() + "/xdg", tmp = dir.path() + "/tmp";
    fs::create_directories(home);
    fs::create_directories(tmp);
    const std::string env =
        "HOME=" + quoted(home) + " XDG_DATA_HOME=" + quoted(xdg) + " TMPDIR=" + quoted(tmp);
    const Outcome r = run(env, quoted(kProgram.string()) + " --headless", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;

    // The log names the folder, under the temporary directory.
    std::smatch m;
    const std::regex said("no --data: this run keeps its state in (\\S+), removed at the end");
    ASSERT_TRUE(std::regex_search(r.err, m, said)) << r.err;
    EXPECT_EQ(fs::path(m[1].str()).parent_path(), fs::path(tmp));
    EXPECT_FALSE(fs::exists(m[1].str())) << "removed at the end";
    EXPECT_TRUE(fs::is_empty(tmp));
    // The player's own data folder was never made, let alone written.
    EXPECT_FALSE(fs::exists(xdg));
    EXPECT_FALSE(fs::exists(home + "/.local"));
}

TEST_F(ProgramRun, PlayShTakesPathsFromTheFolderItIsCalledFrom)
{
    const fs::path caller = dir.path() + "/caller";
    fs::create_directories(caller);
    std::ofstream(caller / "my.txt") << "frames 2\ndump tree t.json\n";
    const Outcome r = run("AMBREVALE_PROGRAM=" + quoted(kProgram.string()),
                          quoted(kPlay.string()) + " --headless --script my.txt --data d", caller);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(caller / "t.json")) << "the dump lands where play.sh was called";
    EXPECT_FALSE(fs::is_empty(caller / "d")) << "so does the data folder";
    EXPECT_FALSE(fs::exists(fs::path(AMBREVALE_SOURCE_DIR) / "t.json"));
    // The assets were found beside the program, with none named.
    EXPECT_EQ(r.err.find("no assets directory"), std::string::npos) << r.err;
}

} // namespace

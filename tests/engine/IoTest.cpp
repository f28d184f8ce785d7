/*
 * Exercises the engine's file layer on a real disk: property lists, saves through a temporary file
 * with a backup, the data folder lock, asset lookup and the key-value store. The fixture points
 * the process-wide singletons, the log sink and the test hooks at a scratch folder before a test
 * and puts them back afterwards, so tests must not leave such state changed by other means. Many
 * tests run a table of cases, then check the bytes on disk with helpers that bypass the engine. A
 * restart is played by resetting the store, which makes it read its file again. Crashes are played
 * by a hook that stops a save just before the rename, or by planting the files a killed save would
 * leave.
 */
#include "engine/base/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolderLock.h"
#include "engine/io/FileStamp.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/io/UserDefault.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Reads raw bytes without going through the engine, so a check does not depend on the code it
// checks. A missing file gives an empty string, the same as an empty file.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void spit(const std::string& path, const std::string& text)
{
    // The stream is a temporary, so it is flushed and closed by the end of this statement and the
    // bytes can be read back at once. An existing file is truncated and rewritten in place: it
    // keeps its inode, unlike a file replaced by a rename.
    std::ofstream(path, std::ios::binary) << text;
}

std::string wrap(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// Builds a document of `depth` arrays one inside the other; nested(2) gives
// <array><array></array></array> inside the plist element.
std::string nested(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<array>";
    for (int i = 0; i < depth; ++i)
        s += "</array>";
    return wrap(s);
}

// Every test gets its own empty folder as assets root and data folder.
class Io : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test writes into a folder
        // that was not made.
        ASSERT_TRUE(scratchDir_.ok());
        savedRoots_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({dir_});
        FileUtils::getInstance().setWritablePath(dir_ + "data");
        // The store outlives a single test. It is reset after the data folder is set, so that
        // values of an earlier test are dropped and the next read comes from this test's folder.
        UserDefault::getInstance().resetForTests();
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed; a later log line would otherwise write into a dead vector.
        Log::setSink([this](LogLevel, const std::string& tag, const std::string& msg) {
            logged_.push_back(tag + ": " + msg);
        });
    }
    void TearDown() override
    {
        Log::setSink({});
        atomicfile::setCrashHookForTests({});
        setFileStampsPastForTests(false);
        UserDefault::getInstance().resetForTests();
        FileUtils::getInstance().setSearchPaths(savedRoots_);
        // An empty path returns FileUtils to its default folder, the one worked out from
        // XDG_DATA_HOME and HOME.
        FileUtils::getInstance().setWritablePath("");
    }
    // Lists every entry, hidden ones included, so a forgotten temporary file shows up. The names
    // are sorted because a directory iterator gives them in no fixed order.
    std::vector<std::string> listDir(const std::string& d) const
    {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(d))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must be declared before dir_, which is initialised from it: members are built in the order
    // of their declaration.
    testsupport::ScratchDir scratchDir_{"io"};
    const std::string dir_ = scratchDir_.pathWithSlash();
    std::vector<std::string> savedRoots_;
    std::vector<std::string> logged_;
};

} // namespace

TEST_F(Io, PlistRoundTripKeepsEveryKind)
{
    // The values are picked for what a text format easily loses: a number held as a string must
    // stay a string, 7 must not turn into true, and empty containers must keep their kind. The
    // "\r\n" matters because XML readers turn a bare one into "\n", and \x01 is not a legal XML
    // 1.0 character, so both need special care when written.
    ValueMap stage{{"name", "ステージ 3"}, {"flags", ValueVector{true, false, 7}}};
    ValueMap root{
        {"FoodNormalTimer", "9999999999.000000"},
        {"japanese", "ごはんをあげる、もう一回！"},
        {"escapes", "a < b && c > \"d\" 'e'"},
        {"controls", std::string("line\r\nnext\ttab\x01")},
        {"empty", ""},
        {"intMax", INT_MAX},
        {"intMin", INT_MIN},
        {"real", 0.1},
        {"huge", 1e300},
        {"infinite", -HUGE_VAL},
        {"list", ValueVector{"one", 2, 3.5, ValueVector{}, ValueMap{}}},
        {"stage", stage},
        {"deep", ValueMap{{"a", ValueMap{{"b", ValueVector{ValueMap{{"c", "d"}}}}}}}},
    };
    auto back = plist::parse(plist::serialize(Value(root)));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Value(root));

    // A float is written short and reads back as the same float.
    auto f = plist::parse(plist::serialize(Value(ValueMap{{"f", 0.1f}})));
    ASSERT_TRUE(f);
    // 0.1f widened to double is about 0.10000000149, which would be written with a long tail. The
    // short text 0.1 reads back as a double that rounds to the same float, so nothing is lost.
    EXPECT_EQ(f->asValueMap().at("f").asFloat(), 0.1f);
    EXPECT_NE(plist::serialize(Value(0.1f)).find("<real>0.1</real>"), std::string::npos);
}

TEST_F(Io, PlistWritesTheStandardLayout)
{
    // The keys are given as b, a, c but expected as a, b, c: the output order is fixed, so equal
    // maps give equal bytes. That matters to the save code, which compares contents to skip
    // needless writes.
    ValueMap root{{"b", 2}, {"a", ValueVector{"x&y", 1.5, true}}, {"c", ValueMap{}}};
    EXPECT_EQ(plist::serialize(Value(root)), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                             "<plist version=\"1.0\">\n"
                                             "<dict>\n"
                                             "\t<key>a</key>\n"
                                             "\t<array>\n"
                                             "\t\t<string>x&amp;y</string>\n"
                                             "\t\t<real>1.5</real>\n"
                                             "\t\t<true/>\n"
                                             "\t</array>\n"
                                             "\t<key>b</key>\n"
                                             "\t<integer>2</integer>\n"
                                             "\t<key>c</key>\n"
                                             "\t<dict/>\n"
                                             "</dict>\n"
                                             "</plist>\n");
}

TEST_F(Io, PlistReadsWhatOtherWritersProduce)
{
    // Each body is put inside a plist element and must parse to exactly this value, kind included.
    // Space around a number is dropped while space in a string is kept. An integer too large for
    // int becomes a double, so 1767225600000 is kept exactly and twenty nines round to 1e20. Dates
    // and data stay text, with the data not decoded, and of two equal keys the last one wins.
    struct Case {
        const char* body;
        Value expected;
    } cases[] = {
        {"<string>  spaced  </string>", Value("  spaced  ")},
        {"<string/>", Value("")},
        {"<string>a<![CDATA[<b>&]]>c</string>", Value("a<b>&c")},
        {"<string>&#x3042;&amp;&lt;</string>", Value("あ&<")},
        // Only the builtin entities exist; anything else stays as written.
        {"<string>&custom;</string>", Value("&custom;")},
        {"<!-- note --><integer> -42 </integer>", Value(-42)},
        {"<integer>+7</integer>", Value(7)},
        {"<integer>1767225600000</integer>", Value(1767225600000.0)},
        {"<integer>99999999999999999999</integer>", Value(1e20)},
        {"<real>+infinity</real>", Value(HUGE_VAL)},
        {"<real>1e-999</real>", Value(0.0)},
        {"<real>\n2.5\n</real>", Value(2.5)},
        {"<date>2026-01-01T00:00:00Z</date>", Value("2026-01-01T00:00:00Z")},
        {"<data>\n\tAAEC\n</data>", Value("AAEC")},
        {"<dict>\n\t<key>k</key><false/>\n\t<key>k</key><true/>\n</dict>", Value(ValueMap{{"k", true}})},
        {"<array>\n</array>", Value(ValueVector{})},
    };
    for (const auto& c : cases) {
        auto v = plist::parse(wrap(c.body));
        ASSERT_TRUE(v) << c.body;
        EXPECT_EQ(*v, c.expected) << c.body;
    }
    // The three bytes are the UTF-8 byte order mark, which some editors put before the XML
    // declaration.
    auto bom = plist::parse("\xEF\xBB\xBF" + wrap("<string>x</string>"));
    ASSERT_TRUE(bom);
    EXPECT_EQ(bom->asString(), "x");
}

TEST_F(Io, PlistRefusesMalformedInput)
{
    // Fully expanded, lol3 would be nine times lol2, and lol2 ten times "lol": 90 copies from a
    // few lines, and each further level would multiply that again. The document must be refused,
    // not expanded.
    const std::string laughs = "<?xml version=\"1.0\"?>\n"
                               "<!DOCTYPE plist [\n"
                               " <!ENTITY lol \"lol\">\n"
                               " <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
                               " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
                               "]>\n<plist version=\"1.0\"><string>&lol3;</string></plist>";
    // An entity that names a local file: a parser that resolved it would copy that file's text
    // into the value.
    const std::string external = "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                 "<plist><string>&x;</string></plist>";
    // Each entry breaks one rule of the format, and parse must return no value for it rather than
    // a partial one. In "truncated", the XML line takes 39 bytes and the opening plist tag 21, so
    // a cut at 60 leaves just those two. The 200000 levels check that depth is limited while
    // parsing, since unbounded recursion would run out of stack. The last string alone fills
    // MAX_BYTES, so its tags push the document over.
    struct Case {
        const char* what;
        std::string xml;
    } cases[] = {
        {"empty", ""},
        {"garbage", "\x01\x02 not xml at all"},
        {"truncated", wrap("<dict><key>a</key><string>b</string>").substr(0, 60)},
        {"unclosed dict", wrap("<dict><key>a</key><string>b</string>")},
        {"mismatched tags", wrap("<dict><key>a</key><string>b</integer></dict>")},
        {"key without value", wrap("<dict><key>a</key></dict>")},
        {"two keys in a row", wrap("<dict><key>a</key><key>b</key><string>c</string></dict>")},
        {"value without key", wrap("<dict><string>c</string></dict>")},
        {"element inside a key", wrap("<dict><key><b/></key><string>c</string></dict>")},
        {"wrong root", "<dict><key>a</key><string>b</string></dict>"},
        {"two roots", wrap("<dict/>") + "<plist><dict/></plist>"},
        {"empty plist", wrap("")},
        {"two values", wrap("<dict/><dict/>")},
        {"unknown element", wrap("<dict><key>a</key><blob>b</blob></dict>")},
        {"text inside a dict", wrap("<dict>stray<key>a</key><string>b</string></dict>")},
        {"element inside a string", wrap("<string>a<b/>c</string>")},
        {"letters in an integer", wrap("<integer>12a</integer>")},
        {"empty integer", wrap("<integer></integer>")},
        {"letters in a real", wrap("<real>1.5x</real>")},
        {"content in true", wrap("<true>1</true>")},
        {"nested too deep", nested(65)},
        {"nested very deep", nested(200000)},
        {"entity expansion", laughs},
        {"external entity", external},
        {"over the size limit", wrap("<string>" + std::string(plist::MAX_BYTES, 'x') + "</string>")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(plist::parse(c.xml)) << c.what;
    // Pins the other side of the limit: 64 levels pass and the 65 of the table fail, so moving the
    // bound by one either way breaks this test.
    EXPECT_TRUE(plist::parse(nested(64))) << "64 levels are allowed";
}

TEST_F(Io, PlistFilesReadOnlyDictionariesAsMaps)
{
    spit(dir_ + "list.plist", wrap("<array><integer>1</integer></array>"));
    spit(dir_ + "map.plist", wrap("<dict><key>k</key><string>v</string></dict>"));
    // The same file is refused here and accepted by readFile below: it is well formed, but its top
    // value is an array, and callers of readMapFile rely on getting a dictionary or nothing.
    EXPECT_FALSE(plist::readMapFile(dir_ + "list.plist"));
    EXPECT_FALSE(plist::readMapFile(dir_ + "missing.plist"));
    EXPECT_TRUE(plist::readFile(dir_ + "list.plist"));
    auto map = plist::readMapFile("map.plist"); // found under the asset root
    ASSERT_TRUE(map);
    EXPECT_EQ(map->at("k").asString(), "v");

    ASSERT_TRUE(plist::writeFile(dir_ + "state", Value(ValueMap{{"DBVersion", "1"}})));
    auto again = plist::readMapFile(dir_ + "state");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->at("DBVersion").asString(), "1");
}

TEST_F(Io, AtomicWriteKeepsTheOldFileWhenInterruptedBeforeTheRename)
{
    const std::string path = dir_ + "CV_data_sub";
    ASSERT_TRUE(atomicfile::write(path, "first"));
    // The second save turns the first contents into the backup, which gives the interrupted save
    // below two files that it must leave alone.
    ASSERT_TRUE(atomicfile::write(path, "second"));
    EXPECT_EQ(slurp(path), "second");
    EXPECT_EQ(slurp(atomicfile::backupPath(path)), "first");

    std::string seenTemp;
    // The hook is called with the temporary file's path once that file is written and before it
    // takes the real name. Returning false makes the save stop there, as a crash would, and write
    // reports failure.
    atomicfile::setCrashHookForTests([&](const std::string& temp) {
        seenTemp = temp;
        EXPECT_EQ(slurp(temp), "third") << "the temporary file is complete before the rename";
        return false;
    });
    EXPECT_FALSE(atomicfile::write(path, "third"));
    // The temporary file must sit in the folder of its target, because a rename is atomic only
    // within one file system.
    EXPECT_EQ(fs::path(seenTemp).parent_path(), fs::path(path).parent_path());
    EXPECT_EQ(slurp(path), "second");
    // The backup is still "first", so a save that fails at this point must not have moved "second"
    // into the backup.
    EXPECT_EQ(slurp(atomicfile::backupPath(path)), "first");
    // The listing also has no "data" entry: setting the writable path in SetUp must not create
    // that folder by itself, or this check would fail.
    EXPECT_EQ(listDir(dir_), (std::vector<std::string>{"CV_data_sub", "CV_data_sub.bak"}))
        << "no temporary file is left behind";

    atomicfile::setCrashHookForTests({});
    EXPECT_TRUE(atomicfile::write(path, "third"));
    EXPECT_EQ(slurp(path), "third");
    EXPECT_EQ(slurp(atomicfile::backupPath(path)), "second");
}

// A save of what the file and its backup already hold leaves the disk as a
// full write would, without writing; anything that touched either file since
// makes it a real write again.
TEST_F(Io, SavingTheSameContentsAgainLeavesWhatAFullWriteWould)
{
    const std::string path = dir_ + "CV_data_debug", bak = atomicfile::backupPath(path);
    // Gives the inode number of the name itself, without following a link, or 0 if it does not
    // exist. A rename over a file brings in a new inode, so an unchanged number shows that the
    // file was not replaced.
    auto ino = [](const std::string& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? uint64_t(st.st_ino) : 0;
    };
    int hooks = 0;
    // Counts real writes: the hook runs once for a save that reaches the rename and not at all for
    // a skipped one. Returning true lets the save go on.
    atomicfile::setCrashHookForTests([&](const std::string&) {
        ++hooks;
        return true;
    });
    ASSERT_TRUE(atomicfile::write(path, "same"));
    // This second save may not be skipped though the contents are equal: no backup exists yet, and
    // a full write would make one. Hence two hook calls so far.
    ASSERT_TRUE(atomicfile::write(path, "same"));
    EXPECT_EQ(slurp(bak), "same");
    EXPECT_EQ(hooks, 2);
    const uint64_t file = ino(path), backup = ino(bak);
    atomicfile::resetTallyForTests();
    ASSERT_TRUE(atomicfile::write(path, "same"));
    // A skipped save still counts as written in the tally, so a caller asking whether anything was
    // saved gets the same answer either way.
    EXPECT_EQ(atomicfile::tally().written, 1u) << "still a save";
    EXPECT_EQ(hooks, 2) << "nothing written, so no hook";
    EXPECT_EQ(ino(path), file);
    EXPECT_EQ(ino(bak), backup);

    // Rewrites `p` in place with `text`, its write time then set to `second`
    // past a fixed moment (0: put back as it was).
    auto rewrite = [&](const std::string& p, const std::string& text, int second) {
        struct stat st {};
        ASSERT_EQ(::lstat(p.c_str(), &st), 0);
        spit(p, text);
        // The times read before the rewrite are used again, so with `second` 0 the access and
        // modification times look as if nothing had happened.
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (second > 0) times[0] = times[1] = {1700000000 + second, 0};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    // Each case disturbs the file or its backup after saves that would otherwise allow a skip.
    // "sane" has as many bytes as "same", so the size gives nothing away, while "other" is one
    // byte longer. stampShowsIt is false where size, inode and modification time may all stay as
    // they were, so that only reading the bytes can show the change.
    struct Case {
        const char* what;
        std::function<void()> touch;
        bool stampShowsIt; // whatever the file system's clock did meanwhile
    } cases[] = {
        {"the backup removed", [&] { fs::remove(bak); }, true},
        {"the backup rewritten", [&] { spit(bak, "other"); }, true},
        {"the backup rewritten in place, same size, later", [&] { rewrite(bak, "sane", 1); }, true},
        {"the file rewritten in place", [&] { spit(path, "sane"); }, false},
        {"the file rewritten in place, its times put back", [&] { rewrite(path, "sane", 0); }, false},
        {"the file rewritten in place, same size, later", [&] { rewrite(path, "sane", 2); }, true},
        {"the file replaced by another of the same size and times",
         [&] {
             struct stat st {};
             ASSERT_EQ(::lstat(path.c_str(), &st), 0);
             // The new file exists beside the old one before the rename, so it must have another
             // inode. With size and modification time made equal, that number is what gives the
             // replacement away.
             spit(path + ".new", "sane");
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, (path + ".new").c_str(), times, 0), 0);
             fs::rename(path + ".new", path);
         },
         true},
        {"the file removed", [&] { fs::remove(path); }, true},
    };
    // Twice: with the file system's clock as it is (right after a write only
    // the bytes can tell), and as if it had moved on at once, where the files'
    // stamps alone must show every change that leaves a mark on them.
    for (const bool past : {false, true}) {
        setFileStampsPastForTests(past);
        for (const auto& c : cases) {
            // With the clock treated as past, the stamps are all there is to go by, so a change
            // that they may miss cannot be expected to cause a write.
            if (past && !c.stampShowsIt) continue;
            SCOPED_TRACE(std::string(c.what) + (past ? ", the clock moved on" : ""));
            ASSERT_TRUE(atomicfile::write(path, "same")); // two writes: file and backup both "same"
            ASSERT_TRUE(atomicfile::write(path, "same"));
            ASSERT_TRUE(atomicfile::write(path, "same")); // nothing written; the stamps settle
            c.touch();
            const int before = hooks;
            // Two saves follow the change because one may not be enough: if "sane" was in the
            // file, the first save may move it into the backup, and the second then replaces it
            // there.
            ASSERT_TRUE(atomicfile::write(path, "same"));
            ASSERT_TRUE(atomicfile::write(path, "same"));
            // One write or two are both right, depending on the case. With only the backup
            // removed, the first save restores it and the second may be skipped.
            EXPECT_GE(hooks, before + 1) << "written again";
            EXPECT_EQ(slurp(path), "same");
            EXPECT_EQ(slurp(bak), "same");
        }
    }
    setFileStampsPastForTests(false);
    // New contents after skipped saves: the backup is the file before them.
    ASSERT_TRUE(atomicfile::write(path, "new"));
    EXPECT_EQ(slurp(path), "new");
    EXPECT_EQ(slurp(bak), "same");
    // Without a backup kept, nothing is skipped.
    ASSERT_TRUE(atomicfile::write(path, "new"));
    const int before = hooks;
    ASSERT_TRUE(atomicfile::write(path, "new", false));
    EXPECT_EQ(hooks, before + 1);
}

// Checks that a save which cannot be made returns false, logs exactly one line, and leaves no
// change on disk: targets keep their contents, and no temporary file or backup appears.
TEST_F(Io, AtomicWriteFailsCleanlyWhereItCannotWrite)
{
    spit(dir_ + "plain", "x");
    fs::create_directory(dir_ + "folder");
    fs::create_directory(dir_ + "full");
    spit(dir_ + "full/state", "old");

    struct Case {
        const char* what;
        std::string path;
        bool diskRefuses;
    } cases[] = {
        {"parent is a regular file", dir_ + "plain/state", false},
        {"missing parent folder", dir_ + "nowhere/state", false},
        {"target is a folder", dir_ + "folder", false},
        {"the disk refuses the write", dir_ + "full/state", true},
        {"empty name", "", false},
    };
    for (const auto& c : cases) {
        logged_.clear();
        // A file-size limit of one byte makes every write past it fail, as a
        // full disk would, whoever runs the test (root included).
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the file-size limit sends SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write call fails with an error instead, and the save code can
        // handle it.
        auto savedSignal = signal(SIGXFSZ, SIG_IGN);
        if (c.diskRefuses) {
            rlimit tiny = saved;
            // Only the soft limit is lowered. The hard limit stays as it was, so the process may
            // raise the soft one again without special rights.
            tiny.rlim_cur = 1;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        }
        const bool wrote = atomicfile::write(c.path, "new");
        // Counted before the plist save below, which may log lines of its own, so the number
        // belongs to the first save alone.
        const size_t lines = logged_.size();
        const bool wrotePlist = plist::writeFile(c.path, Value(ValueMap{{"k", "v"}}));
        // The limit holds for the whole process, so it is lifted before the checks: gtest's own
        // output may go to a file and would fail under it too.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, savedSignal);

        EXPECT_FALSE(wrote) << c.what;
        EXPECT_EQ(lines, 1u) << c.what << ": one line for one failed save";
        EXPECT_FALSE(wrotePlist) << c.what;
    }
    EXPECT_EQ(slurp(dir_ + "plain"), "x");
    EXPECT_TRUE(fs::is_directory(dir_ + "folder"));
    EXPECT_TRUE(fs::is_empty(dir_ + "folder"));
    EXPECT_EQ(slurp(dir_ + "full/state"), "old");
    EXPECT_EQ(listDir(dir_ + "full"), std::vector<std::string>{"state"})
        << "no temporary file is left behind";
}

TEST_F(Io, InterruptedSavesLeaveNothingBehindAfterTheNextStart)
{
    const std::string path = dir_ + "CV_data_sub";
    ASSERT_TRUE(atomicfile::write(path, "first"));
    // A crash between the two renames of the backup step leaves the backup
    // as a second name of the file itself.
    fs::remove(atomicfile::backupPath(path));
    fs::create_hard_link(path, atomicfile::backupPath(path));
    // A rename between two names of the same file does nothing and leaves both in place. A backup
    // step that counts on the rename to use up its extra link would leave that link behind here,
    // which the listing below would show.
    ASSERT_TRUE(atomicfile::write(path, "second"));
    ASSERT_TRUE(atomicfile::write(path, "third"));
    EXPECT_EQ(slurp(path), "third");
    EXPECT_EQ(slurp(atomicfile::backupPath(path)), "second");
    EXPECT_EQ(listDir(dir_), (std::vector<std::string>{"CV_data_sub", "CV_data_sub.bak"}));

    // What a killed save leaves: its temporary file and its backup link.
    spit(dir_ + ".CV_data_sub.tmp-a1B2c3", "half");
    spit(dir_ + ".CV_data_main.bak-4242-7", "link");
    spit(dir_ + ".hidden-but-ours", "keep");
    spit(dir_ + "CV_data_game.tmp-a1B2c3", "not hidden: not a temporary of ours");
    // Two entries go: the .tmp- file and the .bak- link, which both start with a dot and carry
    // such a marker. One of the files kept is hidden but has no marker, the other has the marker
    // but no leading dot, so both signs are required.
    EXPECT_EQ(atomicfile::removeStrays(dir_), 2);
    EXPECT_EQ(listDir(dir_), (std::vector<std::string>{".hidden-but-ours", "CV_data_game.tmp-a1B2c3",
                                                       "CV_data_sub", "CV_data_sub.bak"}));
}

TEST_F(Io, OneGameAtATimeOnADataFolder)
{
    // Both locks live in one process, yet the second must fail. A lock that belongs to the
    // process, such as a plain fcntl record lock, would not by itself keep them apart.
    DataFolderLock first;
    ASSERT_TRUE(first.acquire(dir_));
    DataFolderLock second;
    EXPECT_FALSE(second.acquire(dir_));
    EXPECT_NE(second.error().find(dir_), std::string::npos) << second.error();
    first.release();
    EXPECT_TRUE(second.acquire(dir_));
}

TEST_F(Io, AFolderThatCannotBeLockedIsRefusedUnlessNothingCanBeWrittenThere)
{
    // ".lock" made a folder: the lock cannot be taken on a folder that takes
    // files well, so a second copy could write beside this one.
    fs::create_directory(dir_ + DataFolderLock::FILE_NAME);
    DataFolderLock lock;
    EXPECT_FALSE(lock.acquire(dir_));
    // Tells the two kinds of trouble apart: here acquire fails and the folder counts as writable,
    // while further down acquire succeeds and unwritable() is true.
    EXPECT_FALSE(lock.unwritable());
    EXPECT_NE(lock.error().find("cannot lock the data folder " + dir_), std::string::npos) << lock.error();
    fs::remove(dir_ + DataFolderLock::FILE_NAME);
    // The same object is used again after its failure, so a successful acquire must also clear the
    // old error text.
    EXPECT_TRUE(lock.acquire(dir_));
    EXPECT_TRUE(lock.error().empty());
    lock.release();

    // A folder nothing can be written in, even by root (whom the permission
    // bits do not stop): the kernel's own.
    testsupport::ScratchDir readOnly("io-readonly");
    std::string unwritable = "/sys";
    if (geteuid() != 0) {
        unwritable = readOnly.path();
        // Without write permission no entry can be made in the folder, while read and execute
        // still let it be listed and entered.
        fs::permissions(unwritable, fs::perms::owner_read | fs::perms::owner_exec);
    }
    // True here does not mean that a lock is held, only that the game may go on: where nothing can
    // be written, two copies cannot spoil each other's saves. Callers must ask unwritable() to
    // know which case they have, and error() still holds a message.
    EXPECT_TRUE(lock.acquire(unwritable));
    EXPECT_TRUE(lock.unwritable());
    EXPECT_NE(lock.error().find("the data folder " + unwritable + " cannot be written"), std::string::npos)
        << lock.error();
    if (geteuid() != 0) fs::permissions(unwritable, fs::perms::owner_all);
}

TEST_F(Io, SavesAreTalliedSoThatARunKnowsWhetherItSavedAnything)
{
    // The tally is shared by the whole process and earlier tests have saved files too, so it
    // starts from zero here and is cleared again at the end.
    atomicfile::resetTallyForTests();
    EXPECT_TRUE(atomicfile::write(dir_ + "a", "x"));
    EXPECT_FALSE(atomicfile::write(dir_ + "nowhere/a", "x"));
    const auto t = atomicfile::tally();
    EXPECT_EQ(t.written, 1u);
    EXPECT_EQ(t.failed, 1u);
    // The failure text must name the path, so that whoever reports it can say which save was lost.
    EXPECT_NE(t.lastFailure.find("nowhere/a"), std::string::npos) << t.lastFailure;
    atomicfile::resetTallyForTests();
}

TEST_F(Io, DamagedStateFileNeverReplacesTheGoodBackup)
{
    const std::string path = dir_ + "CV_data_main";
    ASSERT_TRUE(plist::writeFile(path, Value(ValueMap{{"v", "1"}})));
    // After these two saves the file holds 2 and the backup 1. The file is then damaged, so the
    // backup is the only good copy left.
    ASSERT_TRUE(plist::writeFile(path, Value(ValueMap{{"v", "2"}})));
    spit(path, "<plist><dict><key>v</key>"); // cut off mid-write by something else

    ASSERT_TRUE(plist::writeFile(path, Value(ValueMap{{"v", "3"}})));
    EXPECT_EQ(plist::readMapFile(path)->at("v").asString(), "3");
    // Still 1: the usual step of turning the current file into the backup must be left out when
    // that file does not parse. Otherwise the damaged bytes would take the place of the last good
    // state.
    EXPECT_EQ(plist::readMapFile(atomicfile::backupPath(path))->at("v").asString(), "1");
}

TEST_F(Io, FileUtilsKeepsNamesInsideTheAssetRoots)
{
    fs::create_directories(dir_ + "sub");
    fs::create_directories(dir_ + "second");
    spit(dir_ + "sub/x.txt", "under root");
    spit(dir_ + "second/x.txt", "second root");
    spit(dir_ + "second/only.txt", "only here");
    auto& files = FileUtils::getInstance();
    // Added after the scratch root, and roots are tried in order, so "second" serves only names
    // that the first root lacks.
    files.addSearchPath(dir_ + "second");

    // An empty expected path means not found. A ".." part is refused wherever it stands, even in
    // "second/../sub/x.txt", which would end inside the root. A leading "./" is allowed and stays
    // in the result, so returned paths are not normalised.
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"sub/x.txt", dir_ + "sub/x.txt"},
        {"./sub/x.txt", dir_ + "./sub/x.txt"},
        {"x.txt", dir_ + "second/x.txt"}, // the first root lacks it, the second has it
        {"only.txt", dir_ + "second/only.txt"},
        {dir_ + "sub/x.txt", dir_ + "sub/x.txt"}, // an absolute file given on purpose
        {"../x.txt", ""},
        {"sub/../../x.txt", ""},
        {"sub/..", ""},
        {"..", ""},
        {"second/../sub/x.txt", ""},
        {dir_ + "sub/missing.txt", ""},
        {dir_ + "sub", ""}, // a folder is not a file
        {"sub", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected) << c.name;
        EXPECT_EQ(files.isFileExist(c.name), !c.expected.empty()) << c.name;
    }
    EXPECT_EQ(files.getStringFromFile("sub/x.txt"), "under root");
    EXPECT_EQ(files.getDataFromFile("only.txt"),
              (std::vector<uint8_t>{'o', 'n', 'l', 'y', ' ', 'h', 'e', 'r', 'e'}));
    EXPECT_FALSE(files.getStringFromFile("../sub/x.txt"));
    // "under root" has 10 bytes, over the limit of 4. The read gives no value at all, not the
    // first four bytes.
    EXPECT_FALSE(files.getStringFromFile("sub/x.txt", 4)) << "larger than the limit";
    EXPECT_FALSE(files.getStringFromFile("/dev/zero")) << "not a regular file";
    spit(dir_ + "empty.txt", "");
    // An empty file gives an empty string, which differs from the missing value of a failed read;
    // callers can tell the two apart.
    EXPECT_EQ(files.getStringFromFile("empty.txt"), "");
}

TEST_F(Io, AssetNamesThatLeaveTheAssetFoldersAreRefused)
{
    // Something outside the asset folder that a table, a particle file or
    // the font table might name.
    testsupport::ScratchDir outside("outside");
    ASSERT_TRUE(outside.ok());
    const std::string secret = outside.pathWithSlash() + "secret.png";
    spit(secret, "not for the game");
    fs::create_directories(dir_ + "pics");
    spit(dir_ + "pics/ok.png", "ours");
    fs::create_symlink(secret, dir_ + "pics/away.png");
    fs::create_symlink(outside.path(), dir_ + "elsewhere");
    // A relative link target is resolved from the folder of the link, so this one leads to
    // pics/ok.png.
    fs::create_symlink("ok.png", dir_ + "pics/alias.png"); // stays inside: fine

    auto& files = FileUtils::getInstance();
    // Links are judged by where they lead, not by their own place: alias.png and away.png lie in
    // the same folder, but only the first ends inside the root. "elsewhere" tests a linked folder
    // in the middle of a path. Lookup and both readers must agree on each name, so that none of
    // them is a way around the others.
    struct Case {
        std::string name;
        bool found;
    } cases[] = {
        {"pics/ok.png", true},
        {"pics/alias.png", true},
        {dir_ + "pics/ok.png", true}, // a path this class handed out
        {secret, false},
        {"/etc/hostname", false},
        {"pics/away.png", false},
        {"elsewhere/secret.png", false},
        {"pics/../../outside/secret.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!files.fullPathForFilename(c.name).empty(), c.found);
        EXPECT_EQ(files.getStringFromFile(c.name).has_value(), c.found);
        EXPECT_EQ(files.getDataFromFile(c.name).has_value(), c.found);
    }

    // Names found once are remembered, but a link turned outside since,
    // or a file gone, is not taken from the memory.
    fs::remove(dir_ + "pics/alias.png");
    // The name was found by the loop above and may be remembered, so a remembered answer has to be
    // checked again before it is given out.
    fs::create_symlink(secret, dir_ + "pics/alias.png");
    EXPECT_EQ(files.fullPathForFilename("pics/alias.png"), "");
    EXPECT_FALSE(files.getStringFromFile("pics/alias.png"));
    fs::remove(dir_ + "pics/ok.png");
    EXPECT_FALSE(files.isFileExist("pics/ok.png"));

    // The same for an absolute name inside the folder.
    spit(dir_ + "pics/abs.png", "ours");
    EXPECT_EQ(files.fullPathForFilename(dir_ + "pics/abs.png"), dir_ + "pics/abs.png");
    // Asked a second time so that the answer can come from memory, before the file is swapped for
    // a link that leads outside.
    EXPECT_EQ(files.fullPathForFilename(dir_ + "pics/abs.png"), dir_ + "pics/abs.png");
    fs::remove(dir_ + "pics/abs.png");
    fs::create_symlink(secret, dir_ + "pics/abs.png");
    EXPECT_EQ(files.fullPathForFilename(dir_ + "pics/abs.png"), "");
    EXPECT_FALSE(files.getStringFromFile(dir_ + "pics/abs.png"));
    fs::remove(dir_ + "pics/abs.png");
    EXPECT_FALSE(files.isFileExist(dir_ + "pics/abs.png"));
}

TEST_F(Io, AbsoluteNamesOutsideTheAssetFoldersAreRefusedWhateverIsThere)
{
    testsupport::ScratchDir outside("outside");
    ASSERT_TRUE(outside.ok());
    spit(outside.pathWithSlash() + "there.png", "not for the game");
    auto& files = FileUtils::getInstance();
    // Lets warnings through to the sink, since the checks below count the line logged for a
    // refusal.
    Log::setMinLevel(LogLevel::Warn);
    // The same refusal whether or not something is there: the answer is
    // given before the disk is asked.
    for (const std::string& name :
         {outside.pathWithSlash() + "there.png", outside.pathWithSlash() + "not-there.png",
          outside.pathWithSlash() + "no/such/folder.png", dir_ + "../outside/there.png"}) {
        SCOPED_TRACE(name);
        logged_.clear();
        EXPECT_TRUE(files.fullPathForFilename(name).empty());
        // Exactly one line for each name, whether or not the file exists, so neither the result
        // nor the log tells what lies outside the folders.
        ASSERT_EQ(logged_.size(), 1u);
        EXPECT_NE(logged_[0].find("refused a name outside the asset folders"), std::string::npos);
    }
    // Inside a folder, a missing file is only missing.
    logged_.clear();
    EXPECT_TRUE(files.fullPathForFilename(dir_ + "not-there.png").empty());
    // A missing file inside the roots is an ordinary event and must log nothing at this level,
    // which separates it from a refused name.
    EXPECT_TRUE(logged_.empty());
    Log::setMinLevel(LogLevel::Error);
}

TEST_F(Io, WritablePathEndsWithASlashAndIsCreated)
{
    auto& files = FileUtils::getInstance();
    files.setWritablePath(dir_ + "save/slot");
    // Callers append file names directly to this path, so the slash is added when the given path
    // lacks it. Both "save" and "slot" are missing beforehand and have to be created.
    EXPECT_EQ(files.getWritablePath(), dir_ + "save/slot/");
    EXPECT_TRUE(fs::is_directory(dir_ + "save/slot"));

    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate the pointers that getenv returned. From
    // here on the old pointers serve only to tell whether a variable was set.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    // An empty or relative XDG_DATA_HOME is treated like an unset one, and the folder then comes
    // from HOME. The entry "xdg" is a marker that the loop replaces with an absolute folder inside
    // the scratch folder.
    struct Case {
        const char* xdg; // nullptr: unset
        std::string expected;
    } cases[] = {
        {"xdg", dir_ + "xdg/ambrevale/"},
        {"", dir_ + "home/.local/share/ambrevale/"},
        {"relative/dir", dir_ + "home/.local/share/ambrevale/"}, // only absolute ones count
        {nullptr, dir_ + "home/.local/share/ambrevale/"},
    };
    // HOME points into the scratch folder, so the default folders created below do not end up in
    // the real home of whoever runs the test.
    setenv("HOME", (dir_ + "home").c_str(), 1);
    for (const auto& c : cases) {
        if (c.xdg == nullptr) {
            unsetenv("XDG_DATA_HOME");
        } else {
            std::string v = c.xdg;
            if (v == "xdg") v = dir_ + "xdg";
            setenv("XDG_DATA_HOME", v.c_str(), 1);
        }
        // An empty path makes FileUtils work out the default again, which is needed in each round
        // because the environment has just changed.
        files.setWritablePath("");
        EXPECT_EQ(files.getWritablePath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    if (oldXdg) {
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(Io, UserDefaultPersistsAcrossRestarts)
{
    auto& store = UserDefault::getInstance();
    EXPECT_EQ(store.getIntegerForKey("TimeNo6"), 0);
    EXPECT_EQ(store.getIntegerForKey("TimeNo6", -1), -1);
    EXPECT_EQ(store.getFilePath(), dir_ + "data/UserDefault.plist");

    store.setIntegerForKey("TimeNo6", 1767225600);
    store.setIntegerForKey("TimeNo7", INT_MIN);
    // The extremes of 64 bits do not fit a double exactly, so the store must keep them as integers
    // all the way to the file and back.
    store.setInt64ForKey("big", INT64_MAX);
    store.setInt64ForKey("small", INT64_MIN);
    store.setInt64ForKey("millis", 1767225600123);
    store.setStringForKey("name", "<ステラ & \"友\">");
    store.setIntegerForKey("gone", 5);
    // The key is deleted before the flush and so must not reach the file; after the restart the
    // caller's default of 9 comes back for it.
    store.deleteValueForKey("gone");
    ASSERT_TRUE(store.flush());

    store.setIntegerForKey("unsaved", 1); // never flushed: lost at the restart
    // Drops what is in memory without saving it, so the reads below can only be answered from the
    // file.
    store.resetForTests();

    EXPECT_EQ(store.getIntegerForKey("TimeNo6"), 1767225600);
    EXPECT_EQ(store.getIntegerForKey("TimeNo7"), INT_MIN);
    EXPECT_EQ(store.getInt64ForKey("big"), INT64_MAX);
    EXPECT_EQ(store.getInt64ForKey("small"), INT64_MIN);
    EXPECT_EQ(store.getInt64ForKey("millis"), 1767225600123);
    // 1767225600123 is far above INT_MAX, 2147483647. The result is that bound, where a plain cast
    // would keep the low bits and give an unrelated number.
    EXPECT_EQ(store.getIntegerForKey("millis"), INT_MAX) << "a 64-bit value asked as an int saturates";
    EXPECT_EQ(store.getStringForKey("name"), "<ステラ & \"友\">");
    EXPECT_EQ(store.getStringForKey("TimeNo6"), "1767225600");
    EXPECT_EQ(store.getIntegerForKey("gone", 9), 9);
    EXPECT_EQ(store.getIntegerForKey("unsaved", 9), 9);

    // On disk it is a property list of integers that the general reader takes too.
    auto map = plist::readMapFile(store.getFilePath());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->at("TimeNo6"), Value(1767225600));
    // Looked up as text, because the general reader turns an integer beyond int into a double,
    // which cannot hold this one exactly.
    EXPECT_NE(slurp(store.getFilePath()).find("<integer>9223372036854775807</integer>"), std::string::npos);
}

TEST_F(Io, UserDefaultFallsBackToItsBackupWhenTheFileIsDamaged)
{
    auto& store = UserDefault::getInstance();
    store.setIntegerForKey("TimeNo12", 100);
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("TimeNo12", 200);
    // The file now holds 200 and the backup 100, so the value read after the damage tells which of
    // the two was used.
    ASSERT_TRUE(store.flush());
    const std::string path = store.getFilePath();
    spit(path, "<plist><dict><key>TimeNo12</key><integer>2");

    store.resetForTests();
    EXPECT_EQ(store.getIntegerForKey("TimeNo12"), 100);
    // Nothing was set since the reload, yet this flush has to write: loading from the backup must
    // count as a change, or the damaged file would stay in place.
    ASSERT_TRUE(store.flush()) << "the recovered values are written back";
    EXPECT_EQ(plist::readMapFile(path)->at("TimeNo12"), Value(100));

    spit(path, "junk");
    spit(atomicfile::backupPath(path), "junk");
    store.resetForTests();
    // With both copies unreadable the store starts empty and the caller's default is returned.
    EXPECT_EQ(store.getIntegerForKey("TimeNo12", -1), -1);
}

TEST_F(Io, UserDefaultFlushFailureKeepsChangesForTheNextTry)
{
    auto& store = UserDefault::getInstance();
    store.setIntegerForKey("TimeNo20", 1);
    // Makes the save stop before its rename, so the flush fails after the value was set in memory.
    atomicfile::setCrashHookForTests([](const std::string&) { return false; });
    EXPECT_FALSE(store.flush());
    atomicfile::setCrashHookForTests({});
    // No key is set between the two tries, so this flush has something to write only if the failed
    // one left the change marked as unsaved. The restart below then shows that the value really
    // reached the disk.
    EXPECT_TRUE(store.flush());
    store.resetForTests();
    EXPECT_EQ(store.getIntegerForKey("TimeNo20"), 1);
}

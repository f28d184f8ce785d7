/*
 * Feeds script lines to a headless backend showing the sample scene and checks what they change:
 * frames run, the two clocks, touches, host answers and the files dumped. A single line goes
 * through execute, which returns an empty string or the error; a whole text goes through run or
 * runFile, which stop at the first error and name its line. State such as a finger held down lasts
 * from one line to the next in the same runner. The director, main queue, host services, call log
 * and clock belong to the process, so the fixture resets them around each test.
 */
#include "app/ScriptRunner.h"
#include "app/SampleApplication.h"
#include "app/SampleScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/backend/GLView.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/ImageIO.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "host/CallLog.h"
#include "host/Services.h"
#include "tests/support/ImageFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance()->resetForTests();
        engine::MainQueue::instance().clear();
        host::Services::useScripted();
        host::CallLog::instance().clear();
        // Scripts may move the wall clock by thousands of years, so its value is kept here and
        // TearDown sets it back for the tests that follow.
        wallAtStart = engine::Clock::instance().wallSeconds();
        ASSERT_TRUE(backend.start(application));
        backend.runFrame(); // the sample scene comes on screen
        ASSERT_NE(sample(), nullptr);
        dir = fs::temp_directory_path() /
              ("ambrevale_runner_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The folder is named after the test alone, so one left behind by an interrupted run is
        // emptied before use.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // The director is reset while the audio engine and the view are still there. The current
        // view is cleared here because the backend, a member of the fixture, is destroyed only
        // after TearDown.
        engine::Director::getInstance()->resetForTests();
        engine::AudioEngine::end();
        engine::GLView::setCurrent(nullptr);
        engine::MainQueue::instance().clear();
        host::Services::useScripted();
        host::CallLog::instance().clear();
        engine::Clock::instance().setWall(wallAtStart);
        fs::remove_all(dir);
    }

    std::string file(const std::string& name) const { return (dir / name).string(); }
    // A file that is missing or is not JSON makes parse throw, which fails the test.
    json readJson(const std::string& name) const
    {
        std::ifstream in(file(name));
        return json::parse(in);
    }
    // Null when no scene runs or the running one is of another class. SetUp asserts that it is not
    // null, which is why the tests use the result unchecked.
    app::SampleScene* sample() const
    {
        return dynamic_cast<app::SampleScene*>(engine::Director::getInstance()->getRunningScene());
    }
    std::string status() const
    {
        auto* l = dynamic_cast<engine::Label*>(sample()->getChildByTag(app::SampleScene::TAG_STATUS));
        return l ? l->getString() : "";
    }

    engine::HeadlessBackend backend;
    app::SampleApplication application;
    // Built from the backend, so it has to be declared after it.
    app::ScriptRunner runner{backend};
    double wallAtStart = 0;
    fs::path dir;
};

TEST_F(ScriptRunnerTest, RefusesBadLinesWithAClearMessage)
{
    struct Case {
        const char* line;
        std::string error;
    };
    // Both ends are allowed: 253402300799 is 23:59:59 UTC on 31 December 9999 and is accepted
    // below, while 253402300800, one second more, is refused.
    const std::string kRange = "epoch seconds from 0 to 253402300799 (the end of the year 9999)";
    const std::string kClockSet = "clock set wants " + kRange + ": clock set EPOCH";
    // The rows share one runner and run in order. No press among them succeeds, so move and
    // release still find no finger down. 1e300 is a readable number, so it is refused for its
    // size: with set the error repeats the usage, with a sign it quotes the change asked for. A
    // tapnode path that is badly written and one that leads to no node get different errors.
    const Case cases[] = {
        {"", ""},
        {"   # only a comment", ""},
        {"frames 0 # trailing comment", ""},
        {"wait 0", ""},
        {"jump 1 2", "unknown command 'jump'"},
        {"wait", "wait wants seconds from 0 to a week: wait S"},
        {"wait -1", "wait wants seconds from 0 to a week: wait S"},
        {"wait soon", "wait wants seconds from 0 to a week: wait S"},
        {"wait 1e9", "wait wants seconds from 0 to a week: wait S"},
        {"frames 1.5", "frames wants a whole number of frames: frames N"},
        {"tap 10", "tap wants design coordinates: tap X Y"},
        {"press 1 y", "press wants design coordinates: press X Y"},
        {"move 1 2", "move needs a finger down; press first"},
        {"release 1 2", "release needs a finger down; press first"},
        {"tapnode 5", "tapnode wants a path of tags like /2/1, not '5'"},
        {"tapnode /5/x", "tapnode wants a path of tags like /2/1, not '/5/x'"},
        {"tapnode /99", "no node at /99"},
        {"tapnode /5/99", "no node at /5/99"},
        {"key home", "key wants the key: key back"},
        {"accel 1 2", "accel wants three readings in g: accel X Y Z"},
        {"shake twice", "shake takes nothing after it"},
        {"clock 60", "clock wants +S, -S or set EPOCH"},
        {"clock set later", kClockSet},
        {"clock set 1e300", kClockSet},
        {"clock set 99999999999999999999", kClockSet},
        {"clock set -99999999999", kClockSet},
        {"clock set 253402300800", kClockSet},
        {"clock set 253402300799", ""},
        {"clock set 1767225600", ""},
        {"clock +1e300", "clock +1e300 leaves the clock's range, " + kRange},
        {"clock -1e300", "clock -1e300 leaves the clock's range, " + kRange},
        {"host", "host wants video, native, post or purchase"},
        {"host video maybe", "host video wants ready, unready, complete or cancel"},
        {"host native gone", "host native wants loaded"},
        {"host post yes", "host post wants ok or fail"},
        {"host purchase ok gems extra",
         "host purchase wants ok, fail or cancel, then an optional product name, or again"},
        {"host purchase again", "host purchase again: the store has not answered yet"},
        {"dump tree", "dump wants tree FILE, calls FILE, missing FILE or state FILE"},
        {"dump missing", "dump wants tree FILE, calls FILE, missing FILE or state FILE"},
        {"dump forest x.json", "dump wants tree FILE, calls FILE, missing FILE or state FILE"},
        {"screenshot", "screenshot wants a file: screenshot FILE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runner.execute(c.line), c.error) << c.line;
}

TEST_F(ScriptRunnerTest, StopsAtTheFirstBadLineAndNamesIt)
{
    const uint64_t before = backend.framesRun();
    const auto r = runner.run("frames 1\n\n# a comment\nbogus\nframes 10\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "script:4: unknown command 'bogus'");
    EXPECT_EQ(backend.framesRun(), before + 1);

    // A new runner on the same backend adds its 2 frames to the 1 already run, giving before + 3.
    // Had quit not ended the script, the 100 frames after it would show in the count.
    app::ScriptRunner second(backend);
    const auto q = second.run("frames 2\nquit\nframes 100\n");
    EXPECT_TRUE(q.ok);
    EXPECT_TRUE(q.quit);
    EXPECT_EQ(backend.framesRun(), before + 3);
}

TEST_F(ScriptRunnerTest, WaitRunsFramesOnTheVirtualClockAndClockMovesOnlyTheWall)
{
    auto& clock = engine::Clock::instance();
    const double wall = clock.wallSeconds(), mono = clock.monotonic();
    const uint64_t frames = backend.framesRun();
    ASSERT_EQ(runner.run("wait 2\nframes 3\n").error, "");
    // A virtual second is 60 frames, so wait 2 runs 120 and frames 3 makes it 123, which moves
    // both clocks by 123 / 60 = 2.05 seconds.
    EXPECT_EQ(backend.framesRun(), frames + 123);
    EXPECT_NEAR(clock.wallSeconds() - wall, 123.0 / 60, 1e-4);
    EXPECT_NEAR(clock.monotonic() - mono, 123.0 / 60, 1e-4);

    ASSERT_EQ(runner.run("clock +3600\nclock -600\n").error, "");
    // 3600 - 600 leaves the wall clock 3000 seconds further on, 3002.05 in all, while the
    // monotonic clock stays at 2.05 and no frame is run.
    EXPECT_NEAR(clock.wallSeconds() - wall, 3000 + 123.0 / 60, 1e-4);
    EXPECT_NEAR(clock.monotonic() - mono, 123.0 / 60, 1e-4);
    EXPECT_EQ(backend.framesRun(), frames + 123);
    ASSERT_EQ(runner.execute("clock set 1800000000"), "");
    EXPECT_DOUBLE_EQ(clock.wallSeconds(), 1800000000.0);
}

TEST_F(ScriptRunnerTest, TapsAtDesignCoordinatesAndByPath)
{
    ASSERT_EQ(runner.execute("tap 160 880"), ""); // the button's centre
    EXPECT_EQ(sample()->taps(), 1);
    // Two more taps, this time by path, bring the count from 1 to 3.
    ASSERT_EQ(runner.run("tapnode /5\ntapnode /5\n").error, "");
    EXPECT_EQ(sample()->taps(), 3);
    // Inside the list a path names the items, as the scene added them.
    ASSERT_EQ(runner.execute("tapnode /6/2"), "");
    EXPECT_EQ(status(), "Picked item 2");
    // A press that becomes a long drag scrolls the list and picks nothing.
    ASSERT_EQ(runner.run("press 375 600\nmove 375 640\nframes 1\nmove 375 700\nrelease 375 700\n").error, "");
    EXPECT_EQ(status(), "Picked item 2");
    // The finger is left down on purpose: tap needs to press one of its own, so it is refused
    // until a release.
    EXPECT_EQ(runner.execute("press 1 1"), "");
    EXPECT_EQ(runner.execute("tap 1 1"), "a finger is already down; release it first");
}

TEST_F(ScriptRunnerTest, AFingerMovesWhereEachMoveLineSays)
{
    std::vector<engine::Vec2> moves;
    auto listener = engine::EventListenerTouchOneByOne::create();
    // Answering true claims the touch, so that its moves are then reported to onTouchMoved.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchMoved = [&](engine::Touch* t, engine::Event*) { moves.push_back(t->getLocation()); };
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->addEventListenerWithFixedPriority(listener.get(), -1);
    ASSERT_EQ(runner.execute("press 10 10"), "");
    const std::string wants = "move wants design coordinates: move X Y";
    // Signs, exponents and a bare leading point are read as numbers, but inf is not a coordinate.
    // A # opens a comment only at the start of a word: "32   # and on" is fine, while "2#x" is one
    // word and no number. A command has to match as a whole, so moved is not taken for move.
    struct Case {
        const char* line;
        std::string error;
        engine::Vec2 at;
    } cases[] = {
        {"move 20 30", "", {20, 30}},
        {"move\t21.5\t31.25", "", {21.5f, 31.25f}},
        {"  move 22 32   # and on", "", {22, 32}},
        {"move +23 -33.0", "", {23, -33}},
        {"move 1e3 .5", "", {1000, 0.5f}},
        {"move 1 2 3", wants, {}},
        {"move 1", wants, {}},
        {"move x 2", wants, {}},
        {"move 1 inf", wants, {}},
        {"move 1 2#x", wants, {}},
        {"moved 1 2", "unknown command 'moved'", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared for each row, so a good line must report exactly one move, at its own point, and
        // a refused line none. The refused lines leave the finger down, or the release after the
        // loop would fail.
        moves.clear();
        EXPECT_EQ(runner.execute(c.line), c.error);
        if (c.error.empty())
            EXPECT_EQ(moves, std::vector<engine::Vec2>{c.at});
        else
            EXPECT_TRUE(moves.empty());
    }
    ASSERT_EQ(runner.execute("release 1 1"), "");
    EXPECT_EQ(runner.execute("move 1 2"), "move needs a finger down; press first");
    // The listener writes into moves, a local of this test, so it must be gone before the test
    // returns.
    events->removeEventListener(listener.get());
}

TEST_F(ScriptRunnerTest, DumpsShowTheTapAndTheScreenshotIsNotBlank)
{
    // One script takes a tree before and after the tap. The wait of 0.25 seconds gives the scene
    // 15 frames to react before the second dump and the screenshot.
    const std::string script = "dump tree " + file("before.json") +
                               "\n"
                               "tapnode /5\n"
                               "wait 0.25\n"
                               "dump tree " +
                               file("after.json") +
                               "\n"
                               "screenshot " +
                               file("shot.png") + "\n";
    const auto r = runner.run(script);
    ASSERT_TRUE(r.ok) << r.error;

    // The scene is the last entry at the top of the dump, and the button is searched among its
    // direct children. Without a match the result is a null value, which fails the comparisons
    // below.
    auto button = [](const json& tree) {
        for (const auto& c : tree.back()["children"])
            if (c["tag"] == app::SampleScene::TAG_BUTTON) return c;
        return json();
    };
    const json before = readJson("before.json"), after = readJson("after.json");
    ASSERT_EQ(after.back()["class"], "SampleScene");
    EXPECT_EQ(button(before)["class"], "Button");
    EXPECT_EQ(button(before)["text"], "Tap me");
    EXPECT_FLOAT_EQ(button(after)["x"].get<float>() - button(before)["x"].get<float>(),
                    app::SampleScene::kButtonStep);
    for (const char* key : {"class", "tag", "z", "visible", "x", "y", "w", "h", "sx", "sy", "rot", "opacity",
                            "picture", "text", "children"})
        EXPECT_TRUE(button(after).contains(key)) << key;

    const auto image = testsupport::loadImageFile(file("shot.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1080);
    EXPECT_EQ(image->height, 1920);
    std::set<uint32_t> colours;
    // Every 97th pixel is looked at, at most 21378 of the 2073600, and the loop ends early once
    // 100 colours are found. As 1080 is not a multiple of 97, the columns looked at shift from row
    // to row.
    for (int i = 0; i < image->width * image->height && colours.size() < 100; i += 97) {
        // Four bytes a pixel: pixel 97 starts at byte 388. The alpha byte is left out, so pixels
        // that differ only in alpha count as one colour.
        const uint8_t* p = image->rgba.data() + size_t(i) * 4;
        colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    EXPECT_GE(colours.size(), 100u);
}

TEST_F(ScriptRunnerTest, WordsAreSplitAtEveryKindOfBlankAndRunsOfThem)
{
    ASSERT_EQ(runner.execute("  tap\t160 \v\f 880\r"), "");
    EXPECT_EQ(sample()->taps(), 1);
    // Lines made only of blanks, form feeds included, are passed over as empty ones, and the
    // carriage return after /5 does not become part of the path.
    ASSERT_EQ(runner.run("\ttapnode\t\t/5 \t\r\n\f\n  \n").error, "");
    EXPECT_EQ(sample()->taps(), 2);
    EXPECT_NE(runner.execute("tap 160\t"), ""); // one number is not a point
    EXPECT_EQ(sample()->taps(), 2);
}

TEST_F(ScriptRunnerTest, BackgroundStopsTheLoopAndForegroundStartsWithAZeroFrame)
{
    auto* star = sample()->getChildByTag(app::SampleScene::TAG_STAR);
    ASSERT_EQ(runner.execute("frames 3"), "");
    const float turning = star->getRotation();
    ASSERT_EQ(runner.run("background\nwait 1\n").error, "");
    EXPECT_EQ(application.backgrounds(), 1);
    // The star turns as frames pass. A whole second waited in the background must leave it where
    // it was.
    EXPECT_FLOAT_EQ(star->getRotation(), turning);
    ASSERT_EQ(runner.run("background\nforeground\nframes 1\n").error, "");
    EXPECT_EQ(application.backgrounds(), 1); // a second background is not sent
    EXPECT_EQ(application.foregrounds(), 1);
    // The first frame after coming back carries no elapsed time, so the star has not jumped by the
    // time spent away; the next frame turns it again.
    EXPECT_FLOAT_EQ(star->getRotation(), turning);
    ASSERT_EQ(runner.execute("frames 1"), "");
    EXPECT_GT(star->getRotation(), turning);
}

TEST_F(ScriptRunnerTest, InputReachesTheScene)
{
    // Four lines but two shakes: the scene does not take every accelerometer reading for one.
    ASSERT_EQ(runner.run("shake\naccel 0 0 1\naccel 2 0 0\naccel 0 -1.6 0\n").error, "");
    EXPECT_EQ(sample()->shakes(), 2);
    ASSERT_EQ(runner.execute("key back"), "");
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(ScriptRunnerTest, HostAnswersArriveOnTheNextFrame)
{
    int posted = 0;
    // A success adds 1 and a failure 100, so a total of 1 can only mean one success and no
    // failure.
    host::Services::activity().setPostListener([&](bool ok) { posted += ok ? 1 : 100; });
    host::Services::activity().postText("hello", "sns03");
    ASSERT_EQ(runner.execute("host post ok"), "");
    // The line only queues the answer; the listener hears nothing until a frame has run.
    EXPECT_EQ(posted, 0);
    ASSERT_EQ(runner.execute("frames 1"), "");
    EXPECT_EQ(posted, 1);

    bool completed = false;
    host::VideoAdListener ads;
    ads.onCompleted = [&] { completed = true; };
    host::Services::videoAds().setListener(ads);
    ASSERT_EQ(runner.run("host video ready\n").error, "");
    EXPECT_TRUE(host::Services::videoAds().isReady());
    host::Services::videoAds().show();
    ASSERT_EQ(runner.run("host video complete\nframes 1\n").error, "");
    EXPECT_TRUE(completed);

    // Each answer is a purchase of its own; "again" is the store repeating
    // its last report, purchase id and all.
    std::vector<std::string> bought;
    host::PurchaseListener store;
    // Name and purchase id are joined so that one comparison tells a repeated report from a new
    // purchase of the same product.
    store.onSuccess = [&](const host::Product& p) { bought.push_back(p.name + "#" + p.purchaseId); };
    host::Services::purchase().setListener(store);
    host::Services::purchase().purchase("gem_pack_1");
    ASSERT_EQ(runner.run("host purchase ok\nframes 1\n").error, "");
    ASSERT_EQ(bought.size(), 1u);
    // rfind from position 0 matches only at the very start, so this checks the prefix and leaves
    // the rest of the id open.
    EXPECT_EQ(bought[0].rfind("gem_pack_1#order-", 0), 0u) << bought[0];
    host::Services::purchase().purchase("gem_pack_1");
    // Both answers arrive in the same frame, bringing the reports from 1 to 3: the second has an
    // id of its own, the third is equal to the second.
    ASSERT_EQ(runner.run("host purchase ok\nhost purchase again\nframes 1\n").error, "");
    ASSERT_EQ(bought.size(), 3u);
    EXPECT_NE(bought[1], bought[0]);
    EXPECT_EQ(bought[2], bought[1]);
}

TEST_F(ScriptRunnerTest, CallsMergeHostAndAudioOnTheWallClock)
{
    auto* device = engine::HeadlessBackend::recordingDevice();
    ASSERT_NE(device, nullptr);
    auto& clock = engine::Clock::instance();
    const double start = clock.wallSeconds();
    // Audio calls are recorded by the device and host calls by the call log. The test alternates
    // between them, audio, host, audio, so a dump that simply put one list after the other would
    // be in the wrong order.
    device->load("a.mp3", "a.mp3");
    ASSERT_EQ(runner.execute("clock +100"), "");
    host::Services::activity().vibrate(10);
    ASSERT_EQ(runner.execute("frames 1"), "");
    device->load("b.mp3", "b.mp3");
    ASSERT_EQ(runner.execute("dump calls " + file("calls.json")), "");

    const json calls = readJson("calls.json");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0]["service"], "audio");
    EXPECT_EQ(calls[0]["args"], json::array({"a.mp3"}));
    EXPECT_NEAR(calls[0]["t"].get<double>(), start, 1e-3);
    EXPECT_EQ(calls[1]["service"], "activity");
    EXPECT_EQ(calls[1]["call"], "vibrate");
    // Arguments are dumped as text, so the number 10 comes out as "10".
    EXPECT_EQ(calls[1]["args"], json::array({"10"}));
    EXPECT_NEAR(calls[1]["t"].get<double>(), start + 100, 1e-3);
    EXPECT_EQ(calls[2]["args"], json::array({"b.mp3"}));
    // The 100 seconds added plus one frame of about 0.0167. The tolerance of 0.001 is smaller than
    // a frame, so a call stamped a frame early or late is noticed.
    EXPECT_NEAR(calls[2]["t"].get<double>(), start + 100 + 1.0 / 60, 1e-3);
}

TEST_F(ScriptRunnerTest, DumpsTheMissingAssetsInTheOrderAsked)
{
    // The list of missing assets is shared by the process, so it is cleared first, and again once
    // dumped, to keep the names made up here from other tests.
    engine::Log::clearMissingAssets();
    ASSERT_EQ(runner.execute("dump missing " + file("none.json")), "");
    EXPECT_EQ(readJson("none.json"), json::array());

    // The name starting with b is asked for first, so that a list sorted by name would fail the
    // check.
    engine::Log::missingAsset("b_picture.png");
    engine::Log::missingAsset("a_sound.mp3");
    engine::Log::missingAsset("b_picture.png"); // asked twice, listed once
    ASSERT_EQ(runner.execute("dump missing " + file("missing.json")), "");
    engine::Log::clearMissingAssets();
    EXPECT_EQ(readJson("missing.json"), json::array({"b_picture.png", "a_sound.mp3"}));
}

TEST_F(ScriptRunnerTest, NamesThatAreNotUtf8AreDumpedReplacedNotFatal)
{
    engine::Log::clearMissingAssets();
    // The bytes FF and FE never occur in UTF-8, and the JSON library throws on such text unless
    // told to replace it. Each of them must come out as one replacement character.
    auto sprite = engine::Sprite::create("bg_\xff\xfe.png"); // missing, so listed too
    ASSERT_TRUE(sprite);
    sample()->addChild(sprite);
    EXPECT_EQ(runner.execute("dump tree " + file("tree.json")), "");
    EXPECT_EQ(runner.execute("dump missing " + file("missing.json")), "");
    engine::Log::clearMissingAssets();
    const std::string replaced = "bg_\xEF\xBF\xBD\xEF\xBF\xBD.png"; // two U+FFFD
    EXPECT_NE(readJson("tree.json").dump().find(replaced), std::string::npos);
    EXPECT_EQ(readJson("missing.json"), json::array({replaced}));
}

// The first error has no line number because no line was read. In the second file the mark is
// written apart from the text, since in one literal the f of frames would be read as another hex
// digit of \xBF.
TEST_F(ScriptRunnerTest, ScriptFilesThatAreNotPlainScripts)
{
    // A folder is no script: it must not pass for an empty one.
    const auto folder = runner.runFile(dir.string());
    EXPECT_FALSE(folder.ok);
    EXPECT_EQ(folder.error, "script: '" + dir.string() + "' is a folder, not a script");

    // An editor's byte-order mark before the first word.
    std::ofstream(file("bom.txt"), std::ios::binary) << "\xEF\xBB\xBF"
                                                     << "frames 2\nquit\n";
    const uint64_t before = backend.framesRun();
    const auto bom = runner.runFile(file("bom.txt"));
    EXPECT_TRUE(bom.ok) << bom.error;
    EXPECT_TRUE(bom.quit);
    EXPECT_EQ(backend.framesRun(), before + 2);
}

TEST_F(ScriptRunnerTest, AScriptFileIsReadLineByLineAsWritten)
{
    // Lines end at each newline (a carriage return before it is a blank), the
    // last may have none, and a line's number in an error counts them all.
    struct Case {
        const char* what;
        std::string text;
        size_t lines;
        uint64_t frames;
        std::string error;
    } cases[] = {
        {"empty", "", 0, 0, ""},
        {"one line without a newline", "frames 3", 1, 3, ""},
        {"blank lines counted", "frames 1\n\n\nbogus\nframes 5\n", 4, 1, "script:4: unknown command 'bogus'"},
        {"carriage returns", "frames 1\r\nframes 2\r\n", 2, 3, ""},
        {"a last line after the newline", "frames 2\nbogus", 2, 2, "script:2: unknown command 'bogus'"},
        {"a mark then a newline only", "\xEF\xBB\xBF\n", 1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before runFile opens it. Binary mode keeps the carriage returns as given.
        std::ofstream(file("lines.txt"), std::ios::binary | std::ios::trunc) << c.text;
        const uint64_t before = backend.framesRun();
        const auto r = runner.runFile(file("lines.txt"));
        EXPECT_EQ(r.ok, c.error.empty());
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(backend.framesRun(), before + c.frames);
    }
}

TEST_F(ScriptRunnerTest, TheLaunchAsksForTheGameResolution)
{
    auto* director = engine::Director::getInstance();
    EXPECT_FLOAT_EQ(director->getVisibleSize().height, 1336);
    // The width follows from the 1080 by 1920 screen: 1336 * 1080 / 1920 = 751.5.
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, 751.5f);
    EXPECT_EQ(engine::Application::getContextAttributes(), engine::ContextAttributes{});
    ASSERT_NE(engine::GLView::current(), nullptr);
    EXPECT_EQ(engine::GLView::current()->getTitle(), "Ambrevale");
}

} // namespace

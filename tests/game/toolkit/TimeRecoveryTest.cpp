// The interval timer on the virtual clock: catch-up after time away, the
// once-a-second countdown, restarting from a moved start, timers sharing a
// key, and clocks that go back.
#include "game/toolkit/MMTimeRecovery.h"

#include "engine/base/Clock.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "game/frame/GameConst.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

// Every report a timer makes.
struct Reports {
    // Seconds left until the next interval ends, one entry for each check the timer makes.
    std::vector<int> remains;
    // Whole intervals that have passed, with an entry only when there is at least one. A check in
    // the middle of an interval adds to remains but not here.
    std::vector<int> deltas;

    // Replaces both callbacks, so attaching a second Reports ends the first one's record. The
    // lambdas keep a pointer to this object, which must stay in place for as long as the timer can
    // still report.
    void attach(MMTimeRecovery* t)
    {
        t->remainCallback = [this](MMTimeRecovery*, int s) { remains.push_back(s); };
        t->recoveryCallback = [this](MMTimeRecovery*, int n) { deltas.push_back(n); };
    }
};

class TimeRecoveryTest : public testsupport::EngineFixture {
protected:
    // The writable path has to point at the scratch folder before the store is reset, so that the
    // starts saved by a test are kept in that folder. The wall clock is remembered because it is
    // shared and TearDown puts it back.
    void SetUp() override
    {
        EngineFixture::SetUp();
        ASSERT_TRUE(scratchDir_.ok());
        engine::FileUtils::getInstance().setWritablePath(dir_);
        engine::UserDefault::getInstance().resetForTests();
        savedWall_ = engine::Clock::instance().wallSeconds();
        // Half a second past a whole second, so frame steps never straddle
        // a second boundary by a rounding error.
        engine::Clock::instance().setWall(kBase + 0.5);
    }
    void TearDown() override
    {
        engine::Clock::instance().setWall(savedWall_);
        engine::UserDefault::getInstance().resetForTests();
        engine::FileUtils::getInstance().setWritablePath("");
        EngineFixture::TearDown();
    }

    // Leaves the timer idle: it has its key and its callbacks, but no start is saved and nothing
    // is scheduled until the test does so.
    engine::RefPtr<MMTimeRecovery> makeTimer(int id, Reports& r)
    {
        auto t = engine::makeRef<MMTimeRecovery>();
        t->initTimer(id);
        r.attach(t.get());
        return t;
    }

    // Whole seconds, the unit in which starts are stored, so offsets such as now() - 130 are
    // exact.
    static int64_t now() { return engine::Clock::instance().wallSecondsInt(); }

    static constexpr double kBase = 1767225600.0;
    // Must stay above dir_, which is built from it: members are initialised in the order they are
    // declared.
    testsupport::ScratchDir scratchDir_{"timer"};
    const std::string dir_ = scratchDir_.pathWithSlash();
    double savedWall_ = 0;
};

// A start 130 s ago with an interval of 60 s gives 130 = 2 * 60 + 10: two intervals are reported
// and 60 - 10 = 50 s remain.
TEST_F(TimeRecoveryTest, CatchesUpThenCountsDownOncePerSecond)
{
    Reports r;
    auto t = makeTimer(6, r);
    t->saveTimeDB(now() - 130);
    t->setTimer(60, false, true);
    EXPECT_EQ(r.remains, std::vector<int>{50});
    EXPECT_EQ(r.deltas, std::vector<int>{2});

    runSeconds(49);
    // The immediate check plus 49 scheduled ones make 50 reports, counting down from 50 to 1
    // without a gap or a repeat.
    ASSERT_EQ(r.remains.size(), 50u);
    EXPECT_EQ(r.remains.back(), 1);
    EXPECT_EQ(r.remains[1], 49);
    EXPECT_EQ(r.deltas, std::vector<int>{2});

    runSeconds(1);
    // When the interval ends the count jumps from 1 to 60 and never reports 0; the same check
    // reports one new interval, not the total since the start.
    EXPECT_EQ(r.remains.back(), 60);
    EXPECT_EQ(r.deltas, (std::vector<int>{2, 1}));
    EXPECT_EQ(t->getRemainSec(), 60);
}

TEST_F(TimeRecoveryTest, FirstCheckWaitsForTheScheduleWithoutCheckNow)
{
    Reports r;
    auto t = makeTimer(6, r);
    t->saveTimeDB(now() - 130);
    t->setTimer(60, true, false);
    EXPECT_TRUE(r.remains.empty());
    // The first check comes a second after setTimer, when 131 s have passed, so it reports 60 - 11
    // = 49. The two missed intervals are still reported in full.
    runSeconds(1);
    EXPECT_EQ(r.remains, std::vector<int>{49});
    EXPECT_EQ(r.deltas, std::vector<int>{2});
}

TEST_F(TimeRecoveryTest, SaveBackEventTimeKeepsTheRunningIntervalsElapsedPart)
{
    Reports r;
    auto t = makeTimer(6, r);
    const int64_t start = now() - 130;
    t->saveTimeDB(start);
    t->setTimer(60, false, true);
    // The back event time is the start of the running interval: 130 s have passed, so it lies 2 *
    // 60 = 120 s after the start.
    EXPECT_EQ(t->getBackEventSec(), start + 120);
    t->saveBackEventTime();
    EXPECT_EQ(t->loadTimeDB(), start + 120);
    EXPECT_EQ(t->getStartTime(), start); // only setTimer reads the store

    Reports again;
    again.attach(t.get());
    // Now the timer reads the moved start, 10 s ago. The remaining 50 s are unchanged and no
    // interval is reported, because the two that passed are already behind the new start.
    t->setTimer(60, false, true);
    EXPECT_EQ(again.remains, std::vector<int>{50});
    EXPECT_TRUE(again.deltas.empty());
}

TEST_F(TimeRecoveryTest, StopThenSetReportsTheWholeCountAgain)
{
    Reports r;
    auto t = makeTimer(6, r);
    t->saveTimeDB(now() - 130);
    t->setTimer(60, false, true);
    t->stopTimer();
    EXPECT_FALSE(t->isTimerRunning());
    runSeconds(3);
    EXPECT_EQ(r.remains.size(), 1u); // nothing while stopped

    t->setTimer(60, false, true);
    EXPECT_TRUE(t->isTimerRunning());
    // Reporting intervals does not move the stored start, so setting the timer again counts the
    // same two once more. A caller that has used them up must save the back event time first.
    // After 3 s stopped, 133 s have passed and 47 remain.
    EXPECT_EQ(r.deltas, (std::vector<int>{2, 2}));
    EXPECT_EQ(r.remains.back(), 47);
}

TEST_F(TimeRecoveryTest, TwoTimersOnOneKeyShareTheStart)
{
    Reports ra, rb;
    auto a = makeTimer(MMTIMER_NO_GACHA_EVENT, ra);
    auto b = makeTimer(MMTIMER_NO_GACHA_EVENT, rb);
    EXPECT_FALSE(b->isInitialize());
    a->saveTimeDB(now() - 200);
    // The start belongs to the key in the store and not to the timer object, so saving through one
    // timer makes the other initialised as well. From there 200 = 3 * 60 + 20 gives three
    // intervals and 40 s left.
    EXPECT_TRUE(b->isInitialize());
    b->setTimer(60, false, true);
    EXPECT_EQ(rb.remains, std::vector<int>{40});
    EXPECT_EQ(rb.deltas, std::vector<int>{3});
    EXPECT_EQ(b->getKey(), "TimeNo7");
}

// A start after now (the phone's clock went back, or a start written on
// another device) re-anchors at now: the wait is at most one interval, the
// store holds the new start and intervals count again from there.
TEST_F(TimeRecoveryTest, StartAfterNowReanchorsAtNow)
{
    struct Case {
        const char* name;
        int64_t startOffset; // from now, before the check
        bool runFirst;       // the timer has already reported intervals
        double shiftBack;    // clock moved back after the first reports
    };
    const Case cases[] = {
        {"start 10 s in the future", 10, false, 0},
        {"start far in the future", 10'000'000, false, 0},
        {"clock set back an hour after reports", -130, true, 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::UserDefault::getInstance().resetForTests();
        Reports r;
        auto t = makeTimer(12, r);
        t->saveTimeDB(now() + c.startOffset);
        t->setTimer(60, false, true);
        if (c.runFirst) {
            ASSERT_EQ(r.deltas, std::vector<int>{2});
            // The timer is running with a start 130 s ago when the clock drops by an hour, so that
            // start now lies almost an hour ahead. The next scheduled check, one second later, has
            // to notice it.
            engine::Clock::instance().shiftWall(-c.shiftBack);
            runSeconds(1);
        }
        // This is 0 for the two future starts, which report no interval, and 1 for the moved
        // clock, whose first check reported two intervals in one entry.
        const size_t deltasBefore = r.deltas.size();
        EXPECT_EQ(r.remains.back(), 60);
        EXPECT_EQ(t->loadTimeDB(), now());
        EXPECT_LE(t->getRemainSec(), 60);

        // After re-anchoring, a full interval has to pass: 59 s bring the count to 1 with nothing
        // new reported, and the sixtieth second reports exactly one.
        runSeconds(59);
        EXPECT_EQ(r.remains.back(), 1);
        EXPECT_EQ(r.deltas.size(), deltasBefore);
        runSeconds(1);
        EXPECT_EQ(r.deltas.size(), deltasBefore + 1);
        EXPECT_EQ(r.deltas.back(), 1);
        // Setting the clock back to its base undoes both the shift and the seconds run, so the
        // next case starts from the same moment.
        engine::Clock::instance().setWall(kBase + 0.5);
    }
}

TEST_F(TimeRecoveryTest, QueriesOfAStartInTheFutureStayWithinOneInterval)
{
    Reports r;
    auto t = makeTimer(31, r);
    t->saveTimeDB(now() + 10);
    t->setTimer(60, false, false); // no check yet: the future start is still held
    // Simple subtraction would give 70 s here. The queries limit a future start by themselves, to
    // one interval and to now, without waiting for a check to re-anchor it.
    EXPECT_EQ(t->getRemainSec(), 60);
    EXPECT_EQ(t->getBackEventSec(), now());
}

TEST_F(TimeRecoveryTest, NonPositiveIntervalIsNeverScheduled)
{
    for (int interval : {0, -60}) {
        SCOPED_TRACE(interval);
        Reports r;
        auto t = makeTimer(20, r);
        t->saveTimeDB(now() - 130);
        // The timer is first set running with a valid interval, so the test also shows that a
        // later bad interval stops a running schedule and does not leave the old one going.
        t->setTimer(60, false, true);
        r = {};
        r.attach(t.get());
        t->setTimer(interval, false, true);
        EXPECT_FALSE(t->isTimerRunning());
        runSeconds(2);
        EXPECT_TRUE(r.remains.empty());
        EXPECT_TRUE(r.deltas.empty());
        // With no usable interval the queries still answer, without dividing by it: nothing
        // remains and the back event is now.
        EXPECT_EQ(t->getRemainSec(), 0);
        EXPECT_EQ(t->getBackEventSec(), now());
    }
}

TEST_F(TimeRecoveryTest, UnsetCallbacksAreSkipped)
{
    auto t = engine::makeRef<MMTimeRecovery>();
    t->initTimer(40);
    t->saveTimeDB(now() - 130);
    t->setTimer(60, false, true);
    runSeconds(61);
    // The timer keeps checking with neither callback set. After 130 + 61 = 191 s, which is 3 * 60
    // + 11, it has 49 s left.
    EXPECT_EQ(t->getRemainSec(), 49);

    std::vector<int> remains;
    // A callback set while the timer runs is used from the next check on; no new setTimer call is
    // needed.
    t->remainCallback = [&](MMTimeRecovery*, int s) { remains.push_back(s); };
    runSeconds(1);
    EXPECT_EQ(remains, std::vector<int>{48});
}

// Starts after 2038 do not fit 32 bits; the store keeps them as plain integers.
TEST_F(TimeRecoveryTest, StartsBeyondThirtyTwoBitsCountAndStoreAsIntegers)
{
    const double later = 4102444800.0; // 2100-01-01
    engine::Clock::instance().setWall(later + 0.5);
    Reports r;
    auto t = makeTimer(6, r);
    t->saveTimeDB(now() - 130);
    EXPECT_EQ(t->loadTimeDB(), int64_t(4102444800) - 130);
    t->setTimer(60, false, true);
    EXPECT_EQ(r.remains, std::vector<int>{50});
    EXPECT_EQ(r.deltas, std::vector<int>{2});

    // Reads the file itself, with no explicit flush before it, so saving a start must already have
    // written it. The expected number is 4102444800 - 130 = 4102444670, stored as an integer and
    // not rounded as a real.
    std::ifstream in(engine::UserDefault::getInstance().getFilePath());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<key>TimeNo6</key>"), std::string::npos);
    EXPECT_NE(text.str().find("<integer>4102444670</integer>"), std::string::npos);
}

// A damaged settings store can hold any 64-bit start: it is read within the
// clock's range, so the differences with now stay exact.
TEST_F(TimeRecoveryTest, StoredStartsOutsideTheClocksRangeAreReadWithinIt)
{
    struct Case {
        int64_t stored;
        int64_t read;
    };
    const Case cases[] = {
        {INT64_MIN, 0},
        {-1, 0},
        {INT64_MAX, TIMER_START_MAX},
        {TIMER_START_MAX + 1, TIMER_START_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::UserDefault::getInstance().resetForTests();
        Reports r;
        auto t = makeTimer(7, r);
        t->saveTimeDB(c.stored);
        EXPECT_EQ(t->loadTimeDB(), c.read);
        // A start read as 0 counts as never set, so a damaged negative value looks the same as an
        // empty store.
        EXPECT_EQ(t->isInitialize(), c.read > 0);
        t->setTimer(60, false, true);
        runSeconds(2);
        // Whichever limit the start was brought to, each report stays within one interval. The
        // ASSERT makes sure that there are reports, since the loop would pass on an empty list.
        ASSERT_FALSE(r.remains.empty());
        for (int remain : r.remains)
            EXPECT_TRUE(remain >= 1 && remain <= 60) << remain;
        EXPECT_TRUE(t->getRemainSec() >= 1 && t->getRemainSec() <= 60);
        EXPECT_LE(t->getBackEventSec(), now());
        for (int delta : r.deltas)
            EXPECT_GT(delta, 0);
    }
}

TEST_F(TimeRecoveryTest, DestroyingARunningTimerStopsItsChecks)
{
    // Declared outside the block because the callback refers to it, so a check that ran after the
    // timer's end would still be counted here.
    int calls = 0;
    {
        auto t = engine::makeRef<MMTimeRecovery>();
        t->initTimer(6);
        t->saveNowTime();
        t->remainCallback = [&](MMTimeRecovery*, int) { ++calls; };
        t->setTimer(60, true, false);
        // Two seconds give two checks. The end of the block drops the test's only reference, and
        // the timer must go with it: its own schedule may neither keep it alive nor call it again.
        runSeconds(2);
    }
    const int seen = calls;
    runSeconds(3);
    EXPECT_EQ(calls, seen);
    EXPECT_EQ(seen, 2);
}

} // namespace

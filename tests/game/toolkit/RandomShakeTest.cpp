// The random source (seeded runs, degenerate ranges, chances, streams) and
// the shake detector (threshold and readings per shake).
#include "game/toolkit/MMDeviceShake.h"
#include "game/toolkit/MMRandom.h"

#include "engine/scene/Director.h"
#include "tests/support/FrameDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MMRandomTest : public ::testing::Test {
protected:
    // The seed override is static and outlives the test. Left set, it would make later generators
    // repeat one sequence.
    void TearDown() override { MMRandom::clearSeedOverride(); }

    // The override has to be set before the object is made, because the seed is taken at creation.
    // It stays in force afterwards, so a test that wants unseeded generators must clear it first.
    static engine::RefPtr<MMRandom> seeded(uint32_t seed)
    {
        MMRandom::setSeedOverride(seed);
        return engine::makeRef<MMRandom>();
    }

    // A mix of every kind of draw, shared engine and streams.
    static std::vector<double> run(MMRandom& r)
    {
        // Streams are numbered from 0 separately for each kind, so these three all answer to index
        // 0 below.
        r.addFloatRandom(0, 100);
        r.addIntRandom(1, 6);
        r.addBernoulliRandom(0.5f);
        std::vector<double> out;
        // Twenty rounds of six draws give 120 values. Integers and chances are stored as doubles,
        // so whole runs can be compared at once.
        for (int i = 0; i < 20; ++i) {
            out.push_back(r.randomIntAtOnce(0, 1000));
            out.push_back(r.randomFloatAtOnce(-1, 1));
            out.push_back(r.randomBernoulliAtOnce(0.3f));
            out.push_back(r.randomFloat(0));
            out.push_back(r.randomInt(0));
            out.push_back(r.randomBernoulli(0));
        }
        return out;
    }
};

TEST_F(MMRandomTest, EqualSeedsGiveEqualSequencesAndOtherSeedsDiffer)
{
    const auto a = run(*seeded(42));
    // Setting the same seed again starts a fresh sequence; the first generator's draws must not
    // have used any of it up.
    const auto b = run(*seeded(42));
    const auto c = run(*seeded(43));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);

    // Without an override the device seeds every instance differently.
    MMRandom::clearSeedOverride();
    EXPECT_NE(run(*engine::makeRef<MMRandom>()), run(*engine::makeRef<MMRandom>()));
}

TEST_F(MMRandomTest, BeforeInitTheSharedEngineHasTheStandardDefaultSeed)
{
    // Constructed directly and not through makeRef, so no seeding has happened. The expected value
    // is drawn through the same kind of distribution, since its mapping may differ between
    // standard libraries.
    MMRandom plain;
    std::mt19937 reference; // seed 5489
    const int expected = std::uniform_int_distribution<int>(0, 1'000'000)(reference);
    EXPECT_EQ(plain.randomIntAtOnce(0, 1'000'000), expected);
}

TEST_F(MMRandomTest, StreamsAreIndependentOfTheSharedEngineAndOfEachOther)
{
    auto a = seeded(7);
    auto b = seeded(7);
    a->addFloatRandom(0, 100);
    b->addFloatRandom(0, 100);
    // Both get the same streams in the same order, so that equal seeds give their streams 0 the
    // same starting point.
    a->addFloatRandom(0, 100);
    b->addFloatRandom(0, 100);
    // Drawing the shared engine and stream 1 of a leaves a's stream 0 in step with b's.
    for (int i = 0; i < 50; ++i) {
        a->randomFloatAtOnce(0, 1);
        a->randomFloat(1);
    }
    // a has made 100 extra draws by now. If its stream 0 shared state with any of them, the two
    // sequences would no longer match.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a->randomFloat(0), b->randomFloat(0));
}

TEST_F(MMRandomTest, DegenerateRangesAndCertainChances)
{
    auto r = seeded(1);
    r->addFloatRandom(3, 3);
    r->addIntRandom(9, 9);
    r->addBernoulliRandom(0);
    r->addBernoulliRandom(1);
    // Repeated many times because a wrong edge, such as a chance of 0 that succeeds now and then,
    // could easily pass a single draw.
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(r->randomIntAtOnce(2, 2), 2);
        // Compared exactly: with equal bounds the result is the bound itself, with no rounding
        // error.
        EXPECT_EQ(r->randomFloatAtOnce(5, 5), 5.0f);
        EXPECT_EQ(r->randomIntAtOnce(8, 3), 8); // min above max gives min
        EXPECT_FALSE(r->randomBernoulliAtOnce(0));
        EXPECT_TRUE(r->randomBernoulliAtOnce(1));
        EXPECT_EQ(r->randomFloat(0), 3.0f);
        EXPECT_EQ(r->randomInt(0), 9);
        EXPECT_FALSE(r->randomBernoulli(0));
        EXPECT_TRUE(r->randomBernoulli(1));
    }
}

TEST_F(MMRandomTest, DrawsStayInsideTheirRanges)
{
    auto r = seeded(2);
    r->addFloatRandom(0, 100);
    r->addIntRandom(-3, 3);
    // Integer ranges include both ends, while float ranges include the lower end only. Many draws
    // are made so that the ends are likely to be approached.
    for (int i = 0; i < 20000; ++i) {
        const int n = r->randomIntAtOnce(1, 3);
        EXPECT_TRUE(n >= 1 && n <= 3);
        const float f = r->randomFloatAtOnce(10, 20);
        EXPECT_TRUE(f >= 10 && f < 20) << f;
        const float g = r->randomFloat(0);
        EXPECT_TRUE(g >= 0 && g < 100) << g;
        const int k = r->randomInt(0);
        EXPECT_TRUE(k >= -3 && k <= 3);
    }
}

// The largest canonical value below 1 rounds to the top of a wide float
// range (1e6 + 0.99999994 is 1000001 in float); the draw must stay below it.
TEST_F(MMRandomTest, FloatDrawNeverReachesTheTopOfItsRange)
{
    struct Case {
        float min, max;
    };
    for (const Case c : {Case{0, 100}, Case{10, 20}, Case{-1, 1}, Case{1e6f, 1e6f + 1}}) {
        SCOPED_TRACE(c.max);
        // Passes the largest value below 1 directly instead of waiting for a draw to produce it.
        // Near 1e6 floats lie 0.0625 apart, so for the last case the highest allowed result is
        // 1000000.9375.
        const float top = MMRandom::scaleHalfOpen(c.min, c.max, std::nextafter(1.0f, 0.0f));
        EXPECT_LT(top, c.max);
        EXPECT_GE(top, c.min);
    }
}

TEST_F(MMRandomTest, StreamIndexRules)
{
    auto r = seeded(3);
    EXPECT_FALSE(r->isRandomFloatIndex(0));
    EXPECT_FALSE(r->isRandomIntIndex(0));
    EXPECT_FALSE(r->isRandomBernoulliIndex(0));

    // One stream makes only index 0 valid; 1 is the next free index and -1 is out of range on the
    // other side.
    r->addFloatRandom(50, 60);
    EXPECT_TRUE(r->isRandomFloatIndex(0));
    EXPECT_FALSE(r->isRandomFloatIndex(1));
    EXPECT_FALSE(r->isRandomFloatIndex(-1));

    // Chance streams count on their own, not on the float streams' counter.
    r->addBernoulliRandom(0.5f);
    EXPECT_FALSE(r->isRandomFloatIndex(1));
    EXPECT_TRUE(r->isRandomBernoulliIndex(0));
    EXPECT_FALSE(r->isRandomIntIndex(0));

    // Indexes that name no stream give the neutral value, never a crash.
    for (int i : {-1, 1, 99}) {
        EXPECT_EQ(r->randomFloat(i), 0.0f);
        EXPECT_EQ(r->randomInt(i), 0);
    }
    EXPECT_FALSE(r->randomBernoulli(1));
    EXPECT_FALSE(r->randomBernoulli(-1));
}

TEST_F(MMRandomTest, PicksFromLists)
{
    auto r = seeded(4);
    // Empty lists are answered before an index is drawn, with an empty string or a null value.
    EXPECT_EQ(r->getRandomFromVectorString({}), "");
    EXPECT_TRUE(r->getRandomFromValueVector({}).isNull());
    EXPECT_EQ(r->getRandomFromVectorString({"only"}), "only");
    std::vector<bool> seen(3, false);
    const std::vector<std::string> names{"a", "b", "c"};
    // With three names the chance that 200 fair draws miss one is negligible, so an unseen name
    // points to an end of the list that cannot be picked.
    for (int i = 0; i < 200; ++i)
        seen[static_cast<size_t>(r->getRandomFromVectorString(names)[0] - 'a')] = true;
    EXPECT_EQ(seen, std::vector<bool>(3, true));
}

class MMDeviceShakeTest : public testsupport::EngineFixture {
protected:
    void read(double x, double y = 0, double z = 0)
    {
        director->getEventDispatcher()->dispatchAcceleration(x, y, z, 0);
    }
    // The callback keeps a reference to the caller's list, so the detector must leave the scene
    // before that list goes away. Tag 8 lets a test find it there again.
    engine::RefPtr<MMDeviceShake> addShake(int readingsPerShake, std::vector<int>& calls)
    {
        auto s = engine::makeRef<MMDeviceShake>();
        s->readingsPerShake = readingsPerShake;
        s->shakeCallback = [&calls](int n) { calls.push_back(n); };
        scene->addChild(s.get(), 1, 8);
        return s;
    }
};

TEST_F(MMDeviceShakeTest, OnlyReadingsStrictlyBeyondTheThresholdCount)
{
    struct Case {
        double x, y, z;
        bool counts;
    };
    const Case cases[] = {
        {1.5, 0, 0, false}, {1.51, 0, 0, true}, {-1.51, 0, 0, true},       {0, 1.5, 0, false},
        {0, -1.6, 0, true}, {0, 0, 1.51, true}, {1.49, 1.49, 1.49, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        std::vector<int> calls;
        auto s = addShake(1, calls);
        read(c.x, c.y, c.z);
        EXPECT_EQ(calls.size(), c.counts ? 1u : 0u);
        // The scene also holds the detector. Left attached, it would write the next case's
        // readings into a list that no longer exists.
        s->removeFromParent();
    }
}

TEST_F(MMDeviceShakeTest, EverySecondCountingReadingMakesAShake)
{
    std::vector<int> calls;
    auto s = addShake(2, calls);
    EXPECT_TRUE(director->getEventDispatcher()->isAccelerometerEnabled());
    read(2);
    read(0.2); // below the threshold: neither counts nor resets
    read(2);
    // The fourth reading is the third that counts: the first two made shake 1, and this one is
    // left over as a reading count of 1 until the next completes the pair.
    read(-3);
    EXPECT_EQ(calls, std::vector<int>{1});
    EXPECT_EQ(s->getReadingCount(), 1);
    read(0, 0, 2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(s->getShakeCount(), 2);
}

TEST_F(MMDeviceShakeTest, RemovingTheDetectorSwitchesTheAccelerometerOff)
{
    std::vector<int> calls;
    auto s = addShake(1, calls);
    // Both holders let go, the scene here and the test just after, so the detector is gone before
    // the accelerometer is checked.
    s->removeFromParent();
    s.reset();
    EXPECT_FALSE(director->getEventDispatcher()->isAccelerometerEnabled());
    read(5);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MMDeviceShakeTest, ACallbackThatEndsTheStageInsideAReadingIsSafe)
{
    std::vector<int> calls;
    auto s = addShake(1, calls);
    MMDeviceShake* raw = s.get();
    s.reset(); // only the scene holds it now
    // The callback captures a plain pointer. A counted one would keep the detector alive and hide
    // the case tested here, where the scene's reference is the last.
    raw->shakeCallback = [&](int n) {
        calls.push_back(n);
        read(5); // a reading inside a reading is not counted
        // Gives up the scene's reference while the detector is still inside its own reading, so
        // its code must not depend on that reference after the callback returns.
        raw->removeFromParent();
    };
    read(5);
    EXPECT_EQ(calls, std::vector<int>{1});
    EXPECT_EQ(scene->getChildByTag(8), nullptr);
    read(5);
    EXPECT_EQ(calls, std::vector<int>{1});
}

} // namespace

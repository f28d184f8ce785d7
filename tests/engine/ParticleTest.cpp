/*
 * Runs particle systems against a scene advanced in simulated frames and checks how many particles
 * live, where they are, how they are drawn and what is logged. A test takes the map from base(),
 * changes a few keys and passes it to make() or play(), which write it out as a property list that
 * ParticleSystem::create reads back by name. The counts and positions expected rest on a step of
 * 1/60 s. Search paths, log settings, file stamp mode and texture cache belong to the process, so
 * TearDown puts them back or empties them for the next test.
 */
#include "engine/base/Log.h"
#include "engine/io/FileStamp.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

// Definition files written fresh into a directory of the test's own, which is
// the only search path; log lines are captured.
class ParticleTest : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the director and scene outlive
        // what these tests add.
        EngineFixture::SetUp();
        ASSERT_TRUE(scratchDir_.ok());
        // Kept before the paths are replaced, because TearDown restores the search paths from this
        // copy.
        savedPaths_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({dir_});
        Log::setMinLevel(LogLevel::Debug);
        // The sink holds a pointer to this fixture, so TearDown has to take it out before the
        // fixture is destroyed.
        Log::setSink([this](LogLevel, const std::string& tag, const std::string& msg) {
            lines_.push_back(tag + ": " + msg);
        });
        // Some tests compare the whole list of missing assets, so names left by an earlier test
        // would make them fail.
        Log::clearMissingAssets();
    }
    void TearDown() override
    {
        Log::setSink({});
        Log::setMinLevel(LogLevel::Error);
        Log::clearMissingAssets();
        // Also covers a test that ends before its own reset of this switch.
        setFileStampsPastForTests(false);
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().setSearchPaths(savedPaths_);
        EngineFixture::TearDown();
    }

    // A still, white, long-lived emitter; each test changes what it looks at.
    static ValueMap base()
    {
        // A negative duration means the system emits until it is stopped. At 20 a second and 1 s
        // of life about 20 particles live at once, far below the pool of 200, so the pool matters
        // only where a test shrinks it or raises the rate. With speed 0 the particles stay where
        // they were emitted.
        return ValueMap{{"duration", -1.0},        {"maxParticles", 200}, {"emissionRate", 20.0},
                        {"particleLifespan", 1.0}, {"speed", 0.0},        {"startParticleSize", 8.0}};
    }

    void writeFile(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the caller loads it. An existing file of that name is replaced.
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    }

    // Goes through a file rather than handing over the map, so the parser is exercised as well.
    // Calls that leave the name out overwrite the same fx.plist.
    RefPtr<ParticleSystem> make(const ValueMap& def, const std::string& name = "fx.plist")
    {
        writeFile(name, plist::serialize(Value(def)));
        return ParticleSystem::create(name);
    }

    // Makes the system and puts it into the running scene.
    RefPtr<ParticleSystem> play(const ValueMap& def, Vec2 at = {})
    {
        auto p = make(def);
        EXPECT_TRUE(p);
        // A fatal assertion cannot be used in a function that returns a value, so a failed
        // creation is recorded above and the null pointer is handed back.
        if (!p) return p;
        p->setPosition(at);
        scene->addChild(p);
        return p;
    }

    std::vector<DrawCommand> drawn()
    {
        DrawList list;
        director->drawScene(list);
        // Returned by value: the commands are copied out because the list dies with this call.
        return list.commands();
    }

    int missingLines() const
    {
        int n = 0;
        for (auto& l : lines_)
            if (l.find("missing asset") != std::string::npos) ++n;
        return n;
    }

    // Declared before dir_, which is initialised from it; members are initialised in the order of
    // declaration, so swapping the two would read an object that does not exist yet.
    testsupport::ScratchDir scratchDir_{"particle"};
    const std::string dir_ = scratchDir_.path();
    std::vector<std::string> savedPaths_;
    std::vector<std::string> lines_;
};

// The expected count is rate times duration, cut to the pool: 40 * 0.5 = 20, the same cut to 8,
// and 600 * 0.01 = 6. In the last case a frame of 1/60 s is longer than the duration, so emitting
// for the full frame would give 10 instead of 6.
TEST_F(ParticleTest, FiniteSystemEmitsRateTimesDurationThenRemovesItselfAfterTheLastDies)
{
    struct Case {
        double rate, duration;
        int max;
        size_t expected;
    };
    // The last case fits its whole duration inside the first frame.
    for (Case c : {Case{40, 0.5, 200, 20}, Case{40, 0.5, 8, 8}, Case{600, 0.01, 50, 6}}) {
        SCOPED_TRACE(c.rate);
        ValueMap def = base();
        def["duration"] = c.duration;
        def["emissionRate"] = c.rate;
        def["maxParticles"] = c.max;
        def["particleLifespan"] = 1.0; // nothing dies before emission ends
        auto p = play(def);
        p->setAutoRemoveOnFinish(true);

        // The extra 0.05 s is three frames, enough to get past the end of emission but far short
        // of the 1 s life, so the count still holds everything emitted.
        runSeconds(c.duration + 0.05);
        EXPECT_FALSE(p->isActive());
        EXPECT_EQ(p->getParticleCount(), c.expected);

        // Attached while any particle lives, gone in the frame the last one dies.
        int frames = 0;
        // The limit of 120 frames is two seconds, twice the life, so a system that fails to empty
        // ends in a failed check and not in an endless loop.
        while (p->getParticleCount() > 0 && frames++ < 120) {
            EXPECT_EQ(p->getParent(), scene);
            runFrames(1);
        }
        EXPECT_EQ(p->getParticleCount(), 0u);
        // The loop stops right after the frame that emptied the system, so this shows that the
        // removal happened in that same frame. The local pointer keeps the system alive to be
        // asked.
        EXPECT_EQ(p->getParent(), nullptr);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
}

TEST_F(ParticleTest, FinishedSystemWithoutAutoRemoveStaysAndCanBeReset)
{
    ValueMap def = base();
    def["duration"] = 0.25;
    def["particleLifespan"] = 0.25;
    auto p = play(def);
    // Emission takes 0.25 s and the last particle lives 0.25 s more, so after 1 s the system has
    // long been finished.
    runSeconds(1);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParent(), scene);

    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    runSeconds(0.2);
    // 20 a second for 0.2 s gives 4, and none of them has reached its life of 0.25 s.
    EXPECT_EQ(p->getParticleCount(), 4u);
}

TEST_F(ParticleTest, EndlessSystemKeepsEmittingUntilStoppedThenDiesOut)
{
    auto p = play(base()); // 20 a second, 1 s each: about 20 alive
    p->setAutoRemoveOnFinish(true);
    runSeconds(5);
    EXPECT_TRUE(p->isActive());
    EXPECT_NEAR(double(p->getParticleCount()), 20.0, 1.0);

    p->stopSystem();
    // isActive tells whether the system still emits, not whether particles are left: it turns
    // false here while about 20 are still alive.
    EXPECT_FALSE(p->isActive());
    size_t last = p->getParticleCount();
    for (int i = 0; i < 55; ++i) { // just under one lifespan
        runFrames(1);
        EXPECT_LE(p->getParticleCount(), last);
        last = p->getParticleCount();
    }
    // The youngest particles were emitted just before the stop, so after 55 of their 60 frames
    // some must remain. The six frames below take them past their end.
    EXPECT_GT(last, 0u);
    EXPECT_EQ(p->getParent(), scene);
    runSeconds(0.1);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(p->getParent(), nullptr);
}

// Time spent without a parent, or under a parent outside the scene, must not be saved up. Half a
// second on screen gives 0.5 * 20 = 10 particles; had the two seconds before been made up for,
// about 20 would be alive.
TEST_F(ParticleTest, WaitsUntilItIsInARunningScene)
{
    auto p = make(base());
    runSeconds(1);
    EXPECT_EQ(p->getParticleCount(), 0u);

    auto holder = Layer::create(); // a parent that is not on screen yet
    holder->addChild(p);
    runSeconds(1);
    EXPECT_EQ(p->getParticleCount(), 0u);

    scene->addChild(holder);
    runSeconds(0.5);
    EXPECT_NEAR(double(p->getParticleCount()), 10.0, 1.0);
}

TEST_F(ParticleTest, EqualSeedsGiveEqualRuns)
{
    ValueMap def = base();
    def["speed"] = 80.0;
    def["speedVariance"] = 40.0;
    def["angleVariance"] = 180.0;
    def["particleLifespanVariance"] = 0.5;
    def["sourcePositionVariancex"] = 20.0;
    def["gravityy"] = -30.0;

    // The seed is set again right before each system is made. The three then run in the same
    // frames, so a and b can agree only if one does not use up random numbers meant for the other.
    ParticleSystem::setRandomSeed(7);
    auto a = play(def, {200, 300});
    ParticleSystem::setRandomSeed(7);
    auto b = play(def, {200, 300});
    ParticleSystem::setRandomSeed(8);
    auto c = play(def, {200, 300});
    runSeconds(1.5);

    ASSERT_GT(a->getParticleCount(), 10u);
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    // Starts out true when the counts differ, which also keeps the loop from reading c at an index
    // it may not have.
    bool cDiffers = c->getParticleCount() != a->getParticleCount();
    for (size_t i = 0; i < a->getParticleCount(); ++i) {
        EXPECT_EQ(a->getParticlePosition(i), b->getParticlePosition(i)) << i;
        if (!cDiffers) cDiffers = !(a->getParticlePosition(i) == c->getParticlePosition(i));
    }
    EXPECT_TRUE(cDiffers);
}

// Positions are in the system's own space, so its place at (100, 100) does not appear in them.
// Speed 100 for 0.5 s gives 50, and gravity of -200 gives half of -200 * 0.25, which is -25.
// Stepping in frames lands slightly off, at about -25.8 after thirty steps, and the tolerance of
// 2.5 leaves room for that and for a frame more or less.
TEST_F(ParticleTest, ParticlesMoveByAngleSpeedAndGravity)
{
    struct Case {
        double angle, speed, gx, gy;
        Vec2 expected; // after 0.5 s
    };
    // Angles count counter-clockwise from +x with y up.
    for (Case c : {Case{0, 100, 0, 0, {50, 0}}, Case{90, 100, 0, 0, {0, 50}}, Case{180, 40, 0, 0, {-20, 0}},
                   Case{0, 0, 0, -200, {0, -25}}}) {
        SCOPED_TRACE(c.angle);
        ValueMap def = base();
        def["angle"] = c.angle;
        def["speed"] = c.speed;
        def["gravityx"] = c.gx;
        def["gravityy"] = c.gy;
        def["maxParticles"] = 1;
        def["emissionRate"] = 1000.0; // the one particle comes in the first frame
        auto p = play(def, {100, 100});
        runSeconds(0.5);
        ASSERT_EQ(p->getParticleCount(), 1u);
        const Vec2 at = p->getParticlePosition(0);
        EXPECT_NEAR(at.x, c.expected.x, 2.5);
        EXPECT_NEAR(at.y, c.expected.y, 2.5);
        p->removeFromParent();
    }
}

TEST_F(ParticleTest, EachStepAddsThePullsAndGravityToTheBit)
{
    // One step of each living particle, worked out here from its state just
    // before: towards or away from the origin, around it, and gravity.
    auto bits = [](float f) {
        // Comparing the bit patterns tells 0.0 from -0.0, which compare equal as floats.
        uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    struct Case {
        const char* what;
        double speed, radial, tangential, gx, gy;
    } cases[] = {
        {"gravity alone", 80, 0, 0, 30, -120},
        {"nothing at all", 0, 0, 0, 0, 0},
        {"a negative zero of gravity", 60, 0, 0, -0.0, 0},
        {"a radial pull", 60, -80, 0, 0, 0},
        {"a tangential pull", 60, 0, 40, 0, -30},
        {"everything", 90, 50, -70, -20, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ValueMap def = base();
        def["speed"] = c.speed;
        def["speedVariance"] = c.speed / 2;
        def["angleVariance"] = 180.0;
        def["radialAcceleration"] = c.radial;
        def["tangentialAcceleration"] = c.tangential;
        def["gravityx"] = c.gx;
        def["gravityy"] = c.gy;
        def["emissionRate"] = 200.0;
        auto p = play(def, {100, 100});
        runFrames(30);
        // A copy, because the update below changes the living particles in place.
        const std::vector<ParticleSystem::Particle> before = p->getParticles();
        ASSERT_GT(before.size(), 10u);
        const float dt = 1.0f / 60;
        p->update(dt);
        // Read back from the parsed definition, so the sum uses the same float values as the
        // system and not the doubles of the case.
        const Vec2 gravity(p->getDefinition().gravityX, p->getDefinition().gravityY);
        size_t at = 0;
        for (const auto& b : before) {
            // A particle that dies in this step has no counterpart afterwards. The index at moves
            // on for survivors alone, which relies on them keeping their order and on newly
            // emitted ones coming behind them.
            if (b.timeToLive - dt <= 0) continue;
            ASSERT_LT(at, p->getParticles().size());
            const auto& now = p->getParticles()[at++];
            const float len = b.pos.length();
            // A particle still on the origin, as with speed 0, has no direction; dividing by its
            // length would give NaN.
            const Vec2 radial = len > 0 ? b.pos / len : Vec2();
            const Vec2 tangential(-radial.y, radial.x);
            // The terms are added in this order because float addition is not associative: another
            // order could change the last bit.
            const Vec2 accel = radial * b.radialAccel + tangential * b.tangentialAccel + gravity;
            const Vec2 velocity = b.velocity + accel * dt;
            // The position uses the velocity already updated in this step. From rest under a
            // gravity of -120, one step gives a velocity of -2 and a move of -2/60.
            const Vec2 pos = b.pos + velocity * dt;
            EXPECT_EQ(bits(now.velocity.x), bits(velocity.x));
            EXPECT_EQ(bits(now.velocity.y), bits(velocity.y));
            EXPECT_EQ(bits(now.pos.x), bits(pos.x));
            EXPECT_EQ(bits(now.pos.y), bits(pos.y));
        }
        p->removeFromParent();
    }
}

// The emitter moves from x 100 to 300, so a particle that stays behind is at -200 in the system's
// space. Then the parent moves up by 50: FREE particles do not follow and end at y -50, RELATIVE
// ones are carried by the parent, and GROUPED ones follow both moves.
TEST_F(ParticleTest, PositionTypeDecidesWhatCarriesEmittedParticles)
{
    using PT = ParticleSystem::PositionType;
    struct Case {
        PT type;
        Vec2 afterEmitterMove, afterParentMove; // the particle in the system's space
    };
    for (Case c : {Case{PT::FREE, {-200, 0}, {-200, -50}}, Case{PT::RELATIVE, {-200, 0}, {-200, 0}},
                   Case{PT::GROUPED, {0, 0}, {0, 0}}}) {
        SCOPED_TRACE(int(c.type));
        ValueMap def = base();
        def["maxParticles"] = 1;
        def["emissionRate"] = 1000.0;
        auto layer = Layer::create();
        scene->addChild(layer);
        auto p = make(def);
        p->setPositionType(c.type);
        p->setPosition(100, 100);
        layer->addChild(p);
        runFrames(1);
        ASSERT_EQ(p->getParticleCount(), 1u);

        p->setPosition(300, 100);
        // No frame runs between the move and this read, so the position has to reflect the new
        // transform at once.
        EXPECT_EQ(p->getParticlePosition(0), c.afterEmitterMove);
        layer->setPosition(0, 50);
        EXPECT_EQ(p->getParticlePosition(0), c.afterParentMove);
        layer->removeFromParent();
    }
}

TEST_F(ParticleTest, ColourAndSizeRunFromStartToFinishOverALife)
{
    struct Case {
        double finishSize;
        float sizeAtHalfLife;
    };
    // Halfway from 10 to 30 is 20, while a finish size of -1 means the start size is kept, so it
    // stays 10.
    for (Case c : {Case{30, 20}, Case{-1, 10}}) {
        SCOPED_TRACE(c.finishSize);
        ValueMap def = base();
        def["maxParticles"] = 1;
        def["emissionRate"] = 1000.0;
        def["startParticleSize"] = 10.0;
        def["finishParticleSize"] = c.finishSize;
        def["startColorRed"] = 1.0;
        def["startColorGreen"] = 0.0;
        def["startColorBlue"] = 0.0;
        def["startColorAlpha"] = 1.0;
        def["finishColorRed"] = 0.0;
        def["finishColorGreen"] = 0.0;
        def["finishColorBlue"] = 1.0;
        def["finishColorAlpha"] = 0.0;
        def["blendAdditive"] = true;
        auto p = play(def, {100, 100});
        runSeconds(0.5);

        auto cmds = drawn();
        ASSERT_EQ(cmds.size(), 1u);
        const DrawCommand& q = cmds[0];
        EXPECT_NEAR(q.color.r, 128, 3);
        EXPECT_EQ(q.color.g, 0);
        EXPECT_NEAR(q.color.b, 128, 3);
        EXPECT_NEAR(q.color.a, 128, 3);
        EXPECT_TRUE(q.additive);
        EXPECT_EQ(q.texture.get(), ParticleSystem::defaultTexture().get());
        // Corners 0 and 1 share a side, so their distance is the width. Corners 0 and 3 lie
        // opposite each other, which makes their midpoint the centre.
        EXPECT_NEAR(q.corner[0].distance(q.corner[1]), c.sizeAtHalfLife, 0.5f);
        // Centred on the emitter, which does not move.
        const Vec2 centre = (q.corner[0] + q.corner[3]) * 0.5f;
        EXPECT_NEAR(centre.x, 100, 0.01);
        EXPECT_NEAR(centre.y, 100, 0.01);
        p->removeFromParent();
    }
}

TEST_F(ParticleTest, UnreadableDefinitionGivesAPlaceholderAndOneLogLine)
{
    writeFile("broken.plist", "<plist><dict><key>duration</key>");
    // Well-formed, but its root is an array where a definition needs a dictionary.
    writeFile("array.plist", plist::serialize(Value(ValueVector{Value(1)})));
    for (std::string name : {"nothere.plist", "broken.plist", "array.plist"}) {
        SCOPED_TRACE(name);
        lines_.clear();
        auto p = ParticleSystem::create(name);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->isPlaceholder());
        EXPECT_EQ(p->getDescription(), "ParticleSystem");
        EXPECT_EQ(p->getDumpPicture(), name);
        // Neither automatic removal nor a reset may take the marker away or start emission.
        p->setAutoRemoveOnFinish(true);
        p->resetSystem();
        scene->addChild(p);
        runSeconds(2);

        EXPECT_EQ(p->getParticleCount(), 0u);
        EXPECT_EQ(p->getParent(), scene); // the marker stays visible
        auto cmds = drawn();
        ASSERT_EQ(cmds.size(), 1u);
        EXPECT_EQ(cmds[0].texture.get(), Sprite::placeholderTexture().get());
        // One line in total, although the system was created, reset, run for two seconds and
        // drawn.
        EXPECT_EQ(missingLines(), 1);
        // The list of missing assets is not cleared between names, so the newest entry is the one
        // to look at.
        EXPECT_EQ(Log::missingAssets().back(), name);
        p->removeFromParent();
    }
}

// Unlike an unreadable definition, a missing picture does not make the system itself a
// placeholder: it emits as usual and draws one quad for each particle with the placeholder
// texture.
TEST_F(ParticleTest, MissingTextureGivesPlaceholderQuadsButTheSystemStillRuns)
{
    ValueMap def = base();
    def["textureFileName"] = "nodot.png";
    auto p = play(def);
    runSeconds(0.5);
    EXPECT_FALSE(p->isPlaceholder());
    EXPECT_GT(p->getParticleCount(), 0u);
    auto cmds = drawn();
    ASSERT_EQ(cmds.size(), p->getParticleCount());
    EXPECT_TRUE(cmds[0].texture->isPlaceholder());
    EXPECT_EQ(Log::missingAssets(), std::vector<std::string>{"nodot.png"});
}

TEST_F(ParticleTest, HostileNumbersAreTamed)
{
    // A huge pool, a zero life and no rate: the rate is derived from the capped pool and the floor on life.
    writeFile("wild.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>2000000000</integer>
<key>particleLifespan</key><real>0</real>
<key>startParticleSize</key><string>nan</string>
</dict></plist>)");
    auto p = ParticleSystem::create("wild.plist");
    ASSERT_TRUE(p);
    const ParticleDefinition& d = p->getDefinition();
    EXPECT_EQ(d.maxParticles, ParticleDefinition::kMaxParticlesLimit);
    EXPECT_GT(d.lifespan.value, 0.0f);
    // Also fails for NaN, since a comparison with NaN is false.
    EXPECT_GE(d.startSize.value, 0.0f);
    scene->addChild(p);
    runFrames(3);
    EXPECT_LE(p->getParticleCount(), size_t(ParticleDefinition::kMaxParticlesLimit));

    // Lowering the limit while particles are alive must take effect at once, without a frame in
    // between.
    p->setTotalParticles(3);
    EXPECT_LE(p->getParticleCount(), 3u);
}

TEST_F(ParticleTest, AFileIsParsedOnceUntilItsTextChanges)
{
    // Same size, other numbers: only the text or the file's times tell the two apart.
    auto withPool = [](int n) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>maxParticles</key><integer>" +
               std::to_string(n) + "</integer></dict></plist>";
    };
    // Twice: as the file system's clock is now, and as if it had moved on at
    // once, where the file's stamp alone must notice the edit (made a second
    // later, as an editor's save would be).
    for (const bool past : {false, true}) {
        SCOPED_TRACE(past ? "the stamp alone" : "the stamp and the text");
        setFileStampsPastForTests(past);
        // A name for each round, so the second does not start from what was parsed in the first.
        const std::string name = past ? "pool_stamp.plist" : "pool.plist";
        auto edit = [&](const std::string& text, int second) {
            writeFile(name, text);
            if (!past) return;
            // Access and modification time are both set, a whole second further on with each edit,
            // so the stamps differ however fast the test runs.
            const struct timespec times[2] = {{1700000000 + second, 0}, {1700000000 + second, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ + "/" + name).c_str(), times, 0), 0);
        };
        edit(withPool(11), 1);
        EXPECT_EQ(ParticleSystem::create(name)->getDefinition().maxParticles, 11);
        EXPECT_EQ(ParticleSystem::create(name)->getDefinition().maxParticles, 11);
        // Loading the untouched file again must go on giving the same numbers.
        EXPECT_EQ(ParticleSystem::create(name)->getDefinition().maxParticles, 11);
        edit(withPool(22), 2);
        EXPECT_EQ(ParticleSystem::create(name)->getDefinition().maxParticles, 22);
        EXPECT_EQ(ParticleSystem::create(name)->getDefinition().maxParticles, 22);
        // A file that turned unreadable is a placeholder again, not its last good parse.
        edit("<plist><dict>", 3);
        EXPECT_TRUE(ParticleSystem::create(name)->isPlaceholder());
        // And back to a text parsed before.
        edit(withPool(11), 4);
        // The text equals the first one but the file is newer; the result must be neither the 22
        // nor the placeholder from in between.
        EXPECT_EQ(ParticleSystem::create(name)->getDefinition().maxParticles, 11);
    }
    setFileStampsPastForTests(false);
}

} // namespace

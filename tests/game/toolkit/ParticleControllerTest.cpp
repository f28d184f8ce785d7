// The named particle effects: their files, z-orders and tags, one-shot
// removal, the end operations, and what happens with a missing file.
#include "game/toolkit/ParticleController.h"
#include "game/toolkit/MMParticle.h"

#include "engine/io/FileUtils.h"
#include "engine/particle/ParticleDefinition.h"
#include "engine/scene/Layer.h"
#include "tests/support/FrameDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using testsupport::runSeconds;

namespace {

class ParticleControllerTest : public testsupport::EngineFixture {
protected:
    // The search paths are saved before being replaced, since they belong to a shared object that
    // outlives the test. Just the shipped particle files can then be found.
    void SetUp() override
    {
        EngineFixture::SetUp();
        savedPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({AMBREVALE_SOURCE_DIR "/assets/particles"});
        auto l = engine::Layer::create();
        layer = l.get();
        scene->addChild(layer);
    }
    void TearDown() override
    {
        // Put back before the base fixture is torn down, in the reverse order of the setup.
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
        EngineFixture::TearDown();
    }

    // Counts rather than looks up, because several running effects may carry the same tag.
    int countTagged(int tag) const
    {
        int n = 0;
        for (const auto& c : layer->getChildren())
            n += c->getTag() == tag;
        return n;
    }

    engine::Layer* layer = nullptr;
    std::vector<std::string> savedPaths_;
};

TEST_F(ParticleControllerTest, EachEffectPlaysItsFileAtItsZAndTag)
{
    using engine::Vec2;
    // Effects that need a z-order, and for gacha a number as well, are wrapped in lambdas that fix
    // those values, so one signature serves the whole table.
    struct Case {
        std::function<engine::ParticleSystem*(engine::Node*, const Vec2&)> play;
        const char* file;
        int z;
        int tag;
        bool endless; // runs until the game ends it
    };
    const Case cases[] = {
        {ParticleController::tapIcon, "par_tapIcon.plist", 1000, 5559, false},
        {ParticleController::tapChara, "par_tapChara.plist", 1000, 5560, false},
        {ParticleController::evolution, "par_evolution01.plist", 1000, 5556, false},
        {ParticleController::expCount, "par_expcounter.plist", 1000, 5557, false},
        {ParticleController::expLarge, "par_explarge.plist", 1000, 5557, false},
        {ParticleController::bonus, "par_bonus.plist", 1000, 5555, true},
        {ParticleController::esakira, "par_esakira.plist", 1000, 5561, true},
        {[](engine::Node* l, const Vec2& p) { return ParticleController::dressup(l, p, 30); },
         "par_dressup.plist", 30, 5562, false},
        {[](engine::Node* l, const Vec2& p) { return ParticleController::dressunlock(l, p, 30); },
         "par_dressunlock.plist", 30, 5563, false},
        {[](engine::Node* l, const Vec2& p) { return ParticleController::gacha(l, p, 50, 3); },
         "par_gacha03.plist", 50, 5564, true},
        {[](engine::Node* l, const Vec2& p) { return ParticleController::gachaRoom(l, p, 20); },
         "par_gacha_room.plist", 20, 5565, true},
        {[](engine::Node* l, const Vec2& p) { return ParticleController::gachaResult(l, p, 5); },
         "par_gacha_result.plist", 5, 5566, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto* p = c.play(layer, Vec2(120, 340));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParent(), layer);
        EXPECT_EQ(p->getDumpPicture(), c.file);
        EXPECT_FALSE(p->isPlaceholder());
        EXPECT_EQ(p->getLocalZOrder(), c.z);
        EXPECT_EQ(p->getTag(), c.tag);
        EXPECT_EQ(p->getPosition(), Vec2(120, 340));
        EXPECT_FLOAT_EQ(p->getScale(), 1.0f);
        EXPECT_TRUE(p->isAutoRemoveOnFinish());
        // A negative duration marks an effect without an end of its own. Removal on finish is set
        // for these too, but it does not come into play while they keep running.
        EXPECT_EQ(p->getDuration() < 0, c.endless);

        runSeconds(0.2);
        EXPECT_GT(p->getParticleCount(), 0u);
        // After 6.2 s in all, the one-shot effects have finished and removed themselves, so p may
        // no longer point to anything. From here on the test asks the layer by tag instead.
        runSeconds(6);
        EXPECT_EQ(countTagged(c.tag), c.endless ? 1 : 0);
        // Takes away the endless effects, so that each case starts with an empty layer.
        layer->removeAllChildren();
    }
}

TEST_F(ParticleControllerTest, EveryGachaCountdownEffectExistsAndNamesItsPicture)
{
    for (int n = 0; n <= 5; ++n) {
        const std::string file = ParticleController::gachaFileName(n);
        SCOPED_TRACE(file);
        const auto def = engine::ParticleDefinition::load(file);
        ASSERT_TRUE(def.has_value());
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test.
        EXPECT_EQ(def->textureFileName.rfind("par_", 0), 0u);
    }
    EXPECT_EQ(ParticleController::gachaFileName(3), "par_gacha03.plist");
    // Here the name alone is checked, not a file: numbers are padded to two digits, so 3 gives 03
    // and 12 stays 12.
    EXPECT_EQ(ParticleController::gachaFileName(12), "par_gacha12.plist");
}

// The second tap comes after 0.1 s, while the first effect is still running. Two tagged children
// show that a new tap adds an effect rather than replacing the old one.
TEST_F(ParticleControllerTest, QuickTapsOverlapAndEachRemovesItself)
{
    ParticleController::tapIcon(layer, {100, 100});
    runSeconds(0.1);
    ParticleController::tapIcon(layer, {100, 100});
    EXPECT_EQ(countTagged(5559), 2);
    runSeconds(3);
    EXPECT_EQ(countTagged(5559), 0);
}

// Each effect is started twice under one tag, so the count must fall from 2 to 1 to 0, one per end
// call. No time passes between a call and its check, so the removal has to be immediate.
TEST_F(ParticleControllerTest, EndOperationsRemoveOneRunningEffect)
{
    struct Case {
        std::function<void(engine::Node*)> start;
        std::function<void(engine::Node*)> end;
        int tag;
    };
    const Case cases[] = {
        {[](engine::Node* l) {
             ParticleController::bonus(l, {0, 0});
         },
         ParticleController::endBonus, 5555},
        {[](engine::Node* l) {
             ParticleController::esakira(l, {0, 0});
         },
         ParticleController::endEsakira, 5561},
        {[](engine::Node* l) {
             ParticleController::gacha(l, {0, 0}, 50, 5);
         },
         ParticleController::removeGacha, 5564},
        {[](engine::Node* l) {
             ParticleController::gachaRoom(l, {0, 0}, 20);
         },
         ParticleController::removeGachaRoom, 5565},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        c.start(layer);
        c.start(layer);
        runSeconds(0.5);
        c.end(layer);
        EXPECT_EQ(countTagged(c.tag), 1);
        c.end(layer);
        EXPECT_EQ(countTagged(c.tag), 0);
        c.end(layer); // nothing left: nothing happens
        // A null parent is accepted by the end operations and does nothing.
        c.end(nullptr);
    }
}

TEST_F(ParticleControllerTest, EndingAFinishedEffectDoesNothing)
{
    ParticleController::tapIcon(layer, {0, 0});
    runSeconds(3);
    MMParticle::removeParticle(layer, 5559);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(ParticleControllerTest, RemovalOnlyTakesParticleSystems)
{
    auto other = engine::Node::create();
    // A plain node shares the bonus effect's tag and is added first, so a lookup by tag alone
    // would come upon it before the particle systems.
    layer->addChild(other.get(), 0, 5555);
    ParticleController::bonus(layer, {0, 0});
    ParticleController::bonus(layer, {0, 0});
    // The new limit of 3 comes before the tag in the argument list. It is read back through
    // findParticle, which has to pass over the plain node to get there.
    MMParticle::changeParticleMaxCount(layer, 3, 5555);
    EXPECT_EQ(MMParticle::findParticle(layer, 5555)->getTotalParticles(), 3);
    // Unlike the end operations, this takes every particle system with the tag in one call: both
    // bonus effects go and the plain node is left.
    MMParticle::removeParticleAll(layer, 5555);
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(layer->getChildren()[0].get(), other.get());
}

TEST_F(ParticleControllerTest, MissingFileStillGivesAShortLivedMarker)
{
    auto* once = MMParticle::showOnce("par_not_there.plist", layer, {10, 10}, 2.0f, 7, 42);
    ASSERT_NE(once, nullptr);
    // The marker is examined before time runs on, because it removes itself and the pointer must
    // not be used after that.
    EXPECT_TRUE(once->isPlaceholder());
    EXPECT_FLOAT_EQ(once->getScale(), 2.0f);
    auto* forever = MMParticle::showForever("par_not_there.plist", layer, {10, 10}, 1.0f, 7, 43);
    ASSERT_NE(forever, nullptr);
    // Waits just past the marker's lifetime; the extra 0.1 s keeps the check off the exact
    // boundary.
    runSeconds(MMParticle::MISSING_ONCE_SEC + 0.1);
    EXPECT_EQ(countTagged(42), 0);
    EXPECT_EQ(countTagged(43), 1); // an endless effect waits for its end operation

    // The file exists here, so it is the missing parent alone that makes the call return null.
    EXPECT_EQ(MMParticle::showOnce("par_tapIcon.plist", nullptr, {0, 0}, 1, 0, 1), nullptr);
}

} // namespace

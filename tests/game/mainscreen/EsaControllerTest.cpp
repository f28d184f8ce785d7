// The normal food: the catch-up after time away, the timed fall and its cap,
// what a tap takes and stores, the landing area, and that the floor never
// holds more than the cap whatever the player does.
#include "game/mainscreen/EsaController.h"

#include "engine/event/EventDispatcher.h"

#include "game/frame/GameConst.h"
#include "game/toolkit/ParticleController.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using testsupport::runFrames;
using testsupport::runSeconds;

// Lies far ahead of the clock, so no time counts as spent away. Tests that want an empty floor
// without any catch-up store this value.
constexpr double kDefaultTimer = 9999999999.0;

// The tests compare three figures: the controller's count, the pieces in the pool and the number
// in the store. makeFood must come first, as the other helpers read the controller it creates.
class EsaControllerTest : public testsupport::GameFixture {
protected:
    void TearDown() override
    {
        // The food leaves the scene before the base class takes down what it stands on.
        if (food) root->removeChild(food, true);
        food.reset();
        GameFixture::TearDown();
    }

    double now() const { return engine::Clock::instance().wallSeconds(); }

    // The store as it stands, saved, and a new main screen's food over it.
    void makeFood(int stored, double timer)
    {
        dm().setFoodNormal(stored);
        dm().setFoodNormalTimer(timer);
        // Taken before init and before the frame below, so a test can compare the stored time with
        // the moment of the catch-up to 1e-5 s.
        createdAt = now();
        food = engine::makeRef<EsaController>();
        ASSERT_TRUE(food);
        ASSERT_TRUE(food->init(1));
        root->addChild(food, 35, 5);
        runFrames(1);
    }

    // Moves the clock without running a frame, so the pieces in the air stay where they are and
    // only the catch-up answers the event.
    void comeBack(double away)
    {
        engine::Clock::instance().advance(away);
        director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_ESA_CHECK_RESHOW);
    }

    // Counts only pieces at rest. getFloorNum also includes those still falling, so the two differ
    // while a piece is in the air.
    int lying() const
    {
        int n = 0;
        for (const Esa* e : food->pool)
            n += e->state == Esa::STATE_PUT;
        return n;
    }

    // Goes by pool order, not by place on the floor, and gives null when no piece is lying.
    Esa* firstLying() const
    {
        for (Esa* e : food->pool)
            if (e->state == Esa::STATE_PUT) return e;
        return nullptr;
    }

    bool tapFirstLying()
    {
        Esa* e = firstLying();
        return e && food->tapEsa(e->getChara(0)->getPosition());
    }

    engine::RefPtr<EsaController> food;
    double createdAt = 0; // the wall clock when the food was made
};

TEST_F(EsaControllerTest, CatchUpPlacesWhatFellWhileAway)
{
    // One piece falls per 2.5 s. 12.6 s gives 5 pieces, so 3 becomes 8 and the stored time moves
    // 12.5 s, keeping the 0.1 s left over. 60 s would give 24, but the floor stops at 20 and the
    // time jumps to now. A stored 25 is kept although it is above the cap; 320 is cut to the 300
    // pieces of the pool.
    struct Case {
        const char* name;
        int stored;
        double away; // seconds since the stored time; < 0 for the first run's default
        int expect;
        double timerMoved; // the stored time moves on by this much; < 0 means to now
    } cases[] = {
        {"first run", 0, -1, 0, 0},
        {"60 s with 5", 5, 60, 20, -1},
        {"60 s with 20", 20, 60, 20, -1},
        {"4.9 s", 0, 4.9, 1, 2.5},
        {"12.6 s with 3", 3, 12.6, 8, 12.5},
        {"stored above the cap", 25, 1, 25, -1},
        {"stored above the pool", 320, 1, 300, -1},
        {"stored below zero", -3, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double timer = c.away < 0 ? kDefaultTimer : now() - c.away;
        makeFood(c.stored, timer);
        EXPECT_EQ(food->count, c.expect);
        EXPECT_EQ(lying(), c.expect);
        EXPECT_EQ(dm().getFoodNormal(), c.expect);
        const double expectTimer = c.timerMoved < 0 ? createdAt : timer + c.timerMoved;
        EXPECT_NEAR(dm().getFoodNormalTimer(), expectTimer, 1e-5);
        // Taken off the root so that the next case's food stands there alone.
        root->removeChild(food, true);
    }
}

TEST_F(EsaControllerTest, CatchUpKeepsThePartOfAnIntervalWaited)
{
    makeFood(0, now() - 4.9); // one piece, 2.4 s towards the next
    ASSERT_EQ(lying(), 1);
    comeBack(0); // the same interval is not counted twice
    EXPECT_EQ(lying(), 1);
    // 2.4 s were left over, and 0.2 s more makes 2.6 s, past one interval. Had the rest been
    // dropped, 0.2 s would bring nothing.
    comeBack(0.2);
    EXPECT_EQ(lying(), 2);
    EXPECT_EQ(dm().getFoodNormal(), 2);
}

TEST_F(EsaControllerTest, CatchUpCountsFallingPiecesAsPlaced)
{
    makeFood(0, kDefaultTimer);
    food->startFallTimer();
    runSeconds(2.6); // one piece in the air
    ASSERT_EQ(food->getFloorNum(), 1);
    ASSERT_EQ(lying(), 0);
    // Sets the stored time back by a little over one interval, so the return owes exactly one
    // piece while another is still falling. The total has to be 2, with neither piece lost or
    // counted twice.
    dm().setFoodNormalTimer(now() - 2.6);
    comeBack(0);
    EXPECT_EQ(food->count, 2);
    EXPECT_EQ(food->getFloorNum(), 2);
    runSeconds(1.0);
    EXPECT_EQ(lying(), 2);
}

TEST_F(EsaControllerTest, TimedFallDropsSavesAndStopsAtTheCap)
{
    makeFood(0, kDefaultTimer);
    food->startFallTimer();
    // The two waits lie on either side of the 2.5 s tick: nothing at 2.4 s, one piece at 2.6 s.
    runSeconds(2.4);
    EXPECT_EQ(food->getFloorNum(), 0);
    runSeconds(0.2);
    EXPECT_EQ(food->count, 1);
    {
        // A fresh GameDM reads what was written, so this proves that the drop itself saved, not
        // just that the value in memory changed.
        auto saved = engine::makeRef<GameDM>(); // the sub state on disk
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->getFoodNormal(), 1);
        EXPECT_NEAR(saved->getFoodNormalTimer(), now(), 0.1);
    }
    runSeconds(1.0); // fallen, hopped, sparkling, three drop sounds
    EXPECT_EQ(lying(), 1);
    EXPECT_EQ(plays(SE_ESA_DROP), 3);
    EXPECT_NE(firstLying()->getChildByTag(ParticleController::TAG_ESAKIRA), nullptr);

    // 25 more intervals against room for 19 more pieces, so the last ticks meet a full floor.
    runSeconds(2.5 * 25);
    EXPECT_EQ(food->count, MAX_FOOD_NORMAL_FALL);
    EXPECT_EQ(food->getFloorNum(), MAX_FOOD_NORMAL_FALL);
    // Stopped first, or a tick could refill the place the tap below empties. The 5 s after it let
    // the last pieces land.
    food->stopFallTimer();
    runSeconds(5);
    ASSERT_TRUE(tapFirstLying());
    EXPECT_EQ(food->count, MAX_FOOD_NORMAL_FALL - 1);
}

TEST_F(EsaControllerTest, EatingFromAFullFloorDoesNotRefillOnReturn)
{
    makeFood(MAX_FOOD_NORMAL_FALL, now() - 100);
    food->startFallTimer();
    // The ticks come at 2.5, 5, 7.5 and 10 s. They add nothing to the full floor but still have to
    // move the stored time on.
    runSeconds(10.5); // capped ticks, the last 0.5 s ago
    EXPECT_NEAR(dm().getFoodNormalTimer(), now() - 0.5, 0.05);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(tapFirstLying());
    dm().saveSubData(); // the background handler
    // Only 0.5 + 1.0 s have passed since the last tick, less than one interval, so nothing falls.
    // Had the time stood still since the start, 11.5 s would bring 4 pieces and the floor would
    // show 19 instead of 15.
    comeBack(1.0);
    EXPECT_EQ(food->count, 15);
    EXPECT_EQ(food->getFloorNum(), 15);
}

TEST_F(EsaControllerTest, TapTakesOneLyingPieceAndStoresTheCount)
{
    loadAtlases();
    makeFood(0, kDefaultTimer);
    int announced = 0;
    auto* listener = director->getEventDispatcher()->addCustomEventListener(
        CUSTOM_EVENT_EXP_COUNTER_ADD, [&](engine::EventCustom*) { ++announced; });
    const engine::Size vs = visible();
    const float y = vs.height / 2 - 345; // a clear strip left of the centre
    const engine::Vec2 a(60, y), b(210, y), c(360, y);
    food->pool[0]->put(a);
    food->pool[1]->put(b);
    food->pool[2]->put(c);
    // The pieces were laid down directly, so the count is set by hand to agree with them.
    food->count = 3;
    const float half = food->pool[0]->getChara(0)->getContentSize().width / 2;
    // Besides proving that the picture has a size, this ensures that the 10-wide steps of the
    // slide below cannot jump over a piece.
    ASSERT_GT(half, 10);

    EXPECT_FALSE(food->tapEsa(a + engine::Vec2(0, 60)));
    // One unit beyond half the picture's width misses and one unit inside it hits; the missed taps
    // must not announce anything either.
    EXPECT_FALSE(food->tapEsa(a + engine::Vec2(half + 1, 0)));
    EXPECT_TRUE(food->tapEsa(a + engine::Vec2(half - 1, 0)));
    EXPECT_EQ(food->pool[0]->state, Esa::STATE_RISE);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(dm().getFoodNormal(), 2);
    EXPECT_FALSE(food->tapEsa(a)); // already taken

    // A finger sliding from b to c takes each piece it passes, once.
    int taken = 0;
    // 16 taps from 210 to 360, several of them on the same piece. The sum is 2 only if a piece
    // stops answering once it is taken.
    for (float x = b.x; x <= c.x; x += 10)
        taken += food->tapEsa(engine::Vec2(x, y));
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(food->count, 0);
    EXPECT_EQ(dm().getFoodNormal(), 0);
    EXPECT_FALSE(food->tapEsa(c));
    EXPECT_EQ(food->count, 0);

    // A falling piece cannot be taken; it is back in the pool once it has flown.
    food->pool[3]->startFall(1, true);
    runSeconds(0.35);
    // The tap is exactly at the falling piece's picture, so it is refused for the piece's state,
    // not its place.
    EXPECT_FALSE(food->tapEsa(food->pool[3]->getChara(0)->getPosition()));
    EXPECT_EQ(food->pool[0]->state, Esa::STATE_IDLE);
    EXPECT_FALSE(food->pool[0]->isCharaVisible(0));
    // The listener writes to the local counter, so it has to go before that variable does.
    director->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(EsaControllerTest, APieceLateInThePoolIsTakenLikeTheFirst)
{
    loadAtlases();
    makeFood(0, kDefaultTimer);
    ASSERT_EQ(food->pool.size(), static_cast<size_t>(INIT_FOOD_NORMAL_INSTANS));
    const engine::Size vs = visible();
    const engine::Vec2 a(60, vs.height / 2 - 345), b(210, vs.height / 2 - 345);
    EXPECT_FALSE(food->tapEsa(a)); // nothing in play yet

    // The last piece lies down at once, the one before it falls there.
    Esa* last = food->pool.back();
    // Uses the far end of the pool, so a search that stopped after the first pieces would miss it.
    last->put(a);
    food->count = 1;
    EXPECT_TRUE(food->tapEsa(a));
    EXPECT_EQ(last->state, Esa::STATE_RISE);
    EXPECT_EQ(food->count, 0);

    Esa* before = food->pool[food->pool.size() - 2];
    before->startFall(1, true);
    food->count = 1;
    runSeconds(3);
    ASSERT_EQ(before->state, Esa::STATE_PUT);
    // Where the piece landed is not fixed, so the tap asks the piece for its place.
    EXPECT_TRUE(food->tapEsa(before->getChara(0)->getPosition()));
    EXPECT_EQ(before->state, Esa::STATE_RISE);
    EXPECT_FALSE(food->tapEsa(b));
}

TEST_F(EsaControllerTest, FloorNeverExceedsTheCapNorGoesNegative)
{
    // 3 s away is one interval, so the walk starts with 8 pieces, between empty and full.
    makeFood(7, now() - 3);
    food->startFallTimer();
    // The fixed seed repeats the same walk on each run with the same standard library, so a
    // failing step number can be reproduced.
    std::mt19937 rng(20260101);
    std::uniform_int_distribution<int> op(0, 5);
    for (int step = 0; step < 400; ++step) {
        switch (op(rng)) {
        case 0: runFrames(std::uniform_int_distribution<int>(1, 200)(rng)); break;
        case 1:
        // The result is ignored on purpose: with nothing lying the tap simply does nothing.
        case 2: tapFirstLying(); break;
        // Up to 40 s is 16 intervals, enough to hit the cap from a partly filled floor.
        case 3: comeBack(std::uniform_real_distribution<double>(0, 40)(rng)); break;
        case 4: food->esaTime(0); break;
        case 5:
            food->tapEsa(engine::Vec2(std::uniform_real_distribution<float>(0, visible().width)(rng),
                                      std::uniform_real_distribution<float>(0, visible().height)(rng)));
            break;
        }
        // Checked after each step, so the printed step is the first one that broke the agreement
        // between the count, the pool and the store.
        ASSERT_LE(food->getFloorNum(), MAX_FOOD_NORMAL_FALL) << step;
        ASSERT_EQ(food->count, food->getFloorNum()) << step;
        ASSERT_EQ(dm().getFoodNormal(), food->count) << step;
    }
}

TEST_F(EsaControllerTest, ExtraFallIgnoresTheCapUntilSaved)
{
    makeFood(MAX_FOOD_NORMAL_FALL, now());
    // Starts from a full floor of 20, so each of these pieces goes over the cap and the count ends
    // at 23.
    for (int i = 0; i < 3; ++i)
        food->fall(true);
    EXPECT_EQ(food->count, MAX_FOOD_NORMAL_FALL + 3);
    runSeconds(1.0);
    EXPECT_EQ(plays(SE_ESA_DROP), 3); // one sound per shake
    food->saveDB();
    // Read back through a new GameDM: saving has to write all 23 and not cut them to the cap.
    auto saved = engine::makeRef<GameDM>();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getFoodNormal(), MAX_FOOD_NORMAL_FALL + 3);
}

TEST_F(EsaControllerTest, LandingAreaKeepsClearOfTheExcludedPlaces)
{
    const engine::Size vs = visible();
    const auto at = [&](float dx, float dy) { return engine::Vec2(vs.width / 2 + dx, vs.height / 2 + dy); };
    // Offsets from the screen centre, in pairs on either side of an edge: 142 to the left is still
    // excluded, 143 is free.
    const struct {
        engine::Vec2 p;
        bool excluded;
    } points[] = {{at(0, 0), true},        {at(-142, 0), true},   {at(-143, 0), false},
                  {at(168, -158), true},   {at(10, -382), true},  {at(11, -383), false},
                  {at(-300, -345), false}, {at(300, -300), false}};
    for (const auto& c : points)
        EXPECT_EQ(Esa::isExcluded(c.p), c.excluded) << c.p.x << "," << c.p.y;

    auto esa = engine::makeRef<Esa>();
    ASSERT_TRUE(esa);
    // The point is random, so many draws are needed to reach the edges. The area is half open: its
    // lower limits may occur, its upper ones may not.
    for (int i = 0; i < 2000; ++i) {
        const engine::Vec2 p = esa->getRandomPoint();
        ASSERT_FALSE(Esa::isExcluded(p));
        ASSERT_GE(p.x, 30);
        ASSERT_LT(p.x, vs.width - 30);
        ASSERT_GE(p.y, vs.height / 2 - 465);
        ASSERT_LT(p.y, vs.height / 2 + 110);
    }
}

TEST_F(EsaControllerTest, NearABorderAPieceBouncesInPlace)
{
    const engine::Size vs = visible();
    const float cx = vs.width / 2, cy = vs.height / 2;
    // A piece needs 40 clear to the sides and 10 above and below. The area starts at x = 30, so 69
    // is too close and 71 is clear; its top is 110 above the centre, so 101 fails and 99 passes.
    const struct {
        engine::Vec2 p;
        bool clear;
    } points[] = {
        {{cx - 300, cy - 345}, true},
        {{69, cy - 345}, false},            // 39 from the left border
        {{71, cy - 345}, true},             // 41 from it
        {{vs.width - 69, cy - 345}, false}, // the right border
        {{vs.width - 71, cy - 345}, true},
        {{cx - 300, cy - 373}, false}, // 9 above the lower left place
        {{cx - 300, cy - 371}, true},
        {{cx - 181, cy - 200}, false}, // 39 left of the middle place's side
        {{cx - 183, cy - 200}, true},
        {{cx - 300, cy + 101}, false}, // the top of the area
        {{cx - 300, cy + 99}, true},
    };
    auto esa = engine::makeRef<Esa>();
    ASSERT_TRUE(esa);
    for (const auto& c : points)
        EXPECT_EQ(esa->checkBound(c.p), c.clear) << c.p.x << "," << c.p.y;
}

} // namespace

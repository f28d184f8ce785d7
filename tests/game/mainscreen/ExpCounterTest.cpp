// The experience gauge: what each addition reports and when, the blocking
// after a new mark, quick successions of food, the fill width, the reset and
// the stage values it refuses to divide by.
#include "game/mainscreen/ExpCounter.h"

#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"

#include "game/frame/GameConst.h"
#include "game/toolkit/ParticleController.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using testsupport::runFrames;
using testsupport::runSeconds;

class ExpCounterTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        stopListener = director->getEventDispatcher()->addCustomEventListener(
            CUSTOM_EVENT_GAME_STOP, [this](engine::EventCustom*) { ++stops; });
    }
    void TearDown() override
    {
        gauge.reset();
        // The listener's lambda writes to this object's counter, so it must be gone before the
        // fixture is.
        director->getEventDispatcher()->removeEventListener(stopListener);
        GameFixture::TearDown();
    }

    // A gauge on the root scene with these stage values and experience.
    void makeGauge(int capacity, int perFood, int perSpecial, int exp)
    {
        gauge = engine::makeRef<ExpCounter>();
        ASSERT_TRUE(gauge);
        gauge->capacity = capacity;
        gauge->perFood = perFood;
        gauge->perSpecialFood = perSpecial;
        gauge->exp = exp;
        gauge->setGauge();
        gauge->expUpCallback = [this](int r) { reports.push_back(r); };
        root->addChild(gauge, 70, 15);
        runFrames(1);
    }

    void food() { director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_EXP_COUNTER_ADD); }
    void special() { director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_EXP_COUNTER_ADD_SP); }
    float fillWidth() const { return gauge->getFillSprite()->getContentSize().width; }

    engine::RefPtr<ExpCounter> gauge;
    std::vector<int> reports;
    int stops = 0;
    engine::EventListenerCustom* stopListener = nullptr;
};

TEST_F(ExpCounterTest, AdditionReportsTheMarkItReached)
{
    struct Case {
        int capacity, perFood, perSpecial, exp;
        bool special;
        int expectExp, expectReport;
    } cases[] = {
        {1000, 5, 30, 495, false, 500, 2},  // half of 1000
        {999, 5, 30, 494, false, 499, 2},   // (int)(0.5 x 999) = 499
        {999, 5, 30, 493, false, 498, 0},   // one below that mark
        {1000, 5, 30, 480, true, 510, 2},   // special food passing the half
        {1000, 5, 30, 100, true, 130, 1},   // special food below the mark
        {1000, 5, 30, 990, true, 1000, 3},  // 990 + 30 fills
        {1000, 5, 30, 995, false, 1000, 3}, // food that fills it exactly
        {1000, 5, 30, 970, true, 1000, 3},  // special food that fills it exactly
        {999, 5, 30, 994, false, 999, 3},   // an odd capacity, filled exactly
        {1000, 5, 30, 998, false, 1000, 3}, // capped at the capacity
        {1000, 5, 30, 1000, false, 1000, 3} // a full gauge reports full again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.capacity << " " << c.exp << (c.special ? " special" : ""));
        reports.clear();
        stops = 0;
        audioDevice->clearCalls();
        makeGauge(c.capacity, c.perFood, c.perSpecial, c.exp);
        c.special ? special() : food();
        const bool newMark = c.expectReport >= 2;
        EXPECT_EQ(gauge->exp, c.expectExp);
        EXPECT_EQ(dm().getExp(), c.expectExp); // stored at once
        EXPECT_EQ(stops, newMark && !c.special ? 1 : 0);
        EXPECT_EQ(gauge->accepting, !newMark);
        runSeconds(c.special ? 1.9 : 0.25);
        EXPECT_TRUE(reports.empty());
        runSeconds(0.15);
        EXPECT_EQ(reports, std::vector<int>{c.expectReport});
        EXPECT_EQ(plays("se_eat_01.mp3"), c.special ? 0 : 1);
        EXPECT_EQ(dm().getExp(), c.expectExp);
        root->removeChild(gauge, true);
    }
}

TEST_F(ExpCounterTest, NewMarkBlocksFoodForHalfASecond)
{
    makeGauge(1000, 5, 30, 495);
    food();
    EXPECT_EQ(stops, 1);
    EXPECT_FLOAT_EQ(fillWidth(), 11 + 624 * 495 / 1000.0f); // redrawn only when it settles
    runSeconds(0.3);
    EXPECT_EQ(reports, std::vector<int>{2});
    EXPECT_EQ(plays("se_eat_01.mp3"), 1);
    EXPECT_FLOAT_EQ(fillWidth(), 323.0f);
    EXPECT_NE(gauge->getChildByTag(ParticleController::TAG_EXP_COUNT), nullptr);

    food(); // 0.3 s after the mark: still blocked, gives and reports nothing
    runSeconds(0.15);
    EXPECT_EQ(gauge->exp, 500);
    runSeconds(0.1); // 0.55 s after the mark
    food();
    EXPECT_EQ(gauge->exp, 505);
    // 505 is above the half mark but reports 0: that mark counts for the addition that reaches it,
    // and this one started from 500, already on it.
    runSeconds(0.35);
    EXPECT_EQ(reports, (std::vector<int>{2, 0}));
}

TEST_F(ExpCounterTest, BlockedSpecialFoodStillReports)
{
    makeGauge(1000, 5, 30, 495);
    food();
    special(); // blocked: the main screen waits for this report to resume
    food();    // blocked: nothing
    // The blocked special food keeps its usual delay of about two seconds. It reports 1 and adds
    // nothing, so the experience stays at 500 rather than 530.
    runSeconds(1.9);
    EXPECT_EQ(reports, std::vector<int>{2});
    runSeconds(0.2);
    EXPECT_EQ(reports, (std::vector<int>{2, 1}));
    EXPECT_EQ(gauge->exp, 500);
    EXPECT_EQ(stops, 1);
}

TEST_F(ExpCounterTest, FoodInQuickSuccessionIsAllCounted)
{
    makeGauge(1000, 5, 30, 0);
    food();
    runSeconds(0.1);
    food();
    // The foods fall at 0, 0.1 and 0.35 s, closer together than a report takes, yet each adds its
    // 5 and sends its own report.
    runSeconds(0.25); // the first settles in between
    food();
    runSeconds(0.5);
    EXPECT_EQ(gauge->exp, 15);
    EXPECT_EQ(dm().getExp(), 15);
    EXPECT_EQ(reports, (std::vector<int>{0, 0, 0}));
    EXPECT_FLOAT_EQ(fillWidth(), 11 + 624 * 15 / 1000.0f);
}

TEST_F(ExpCounterTest, FillWidthFollowsTheExperience)
{
    makeGauge(1000, 5, 30, 0);
    const struct {
        int exp, capacity;
        // Width is 11 + 624 x exp / capacity, so empty gives 11 and full 635. The case 1/3 gives
        // 11 + 208 = 219; an integer division would drop the fraction and leave 11.
        float width;
    } cases[] = {{0, 1000, 11.0f}, {1000, 1000, 635.0f}, {500, 1000, 323.0f}, {1, 3, 219.0f}};
    for (const auto& c : cases) {
        gauge->exp = c.exp;
        gauge->capacity = c.capacity;
        gauge->setGauge();
        EXPECT_FLOAT_EQ(fillWidth(), c.width) << c.exp << "/" << c.capacity;
    }
    // The mark stands where the fill ends at exactly half: 11 + 312 = 323.
    EXPECT_EQ(gauge->getGaugeSprite()->getChildByTag(ExpCounter::TAG_MEMORI)->getPositionX(), 323.0f);
}

TEST_F(ExpCounterTest, DebugUnitReplacesOnlyNormalFood)
{
    // The large capacity keeps the cap out of both sums.
    makeGauge(10000, 5, 30, 0);
    dm().debugExpUnit = true;
    food();
    EXPECT_EQ(gauge->exp, MAX_EXP_DEBUG_UNIT);
    special();
    EXPECT_EQ(gauge->exp, MAX_EXP_DEBUG_UNIT + 30);
}

TEST_F(ExpCounterTest, ResetSavesAnEmptyGauge)
{
    dm().setExp(200);
    dm().saveSubData();
    startRoot();
    gauge = engine::makeRef<ExpCounter>();
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->exp, 200); // stage 1 holds 300
    gauge->reset();
    EXPECT_FLOAT_EQ(fillWidth(), 11.0f);
    gauge.reset();
    startRoot(); // the saved sub state, read again
    EXPECT_EQ(dm().getExp(), 0);
}

TEST_F(ExpCounterTest, StoredAndTableValuesAreClamped)
{
    // A stage table whose stage 1 has no capacity and no experience per food.
    const std::filesystem::path tables = dataDir + "tables";
    std::filesystem::create_directories(tables);
    {
        std::ifstream in(std::string(AMBREVALE_SOURCE_DIR) + "/assets/tables/db_stage_param");
        std::ofstream out(tables / "db_stage_param");
        std::string line;
        for (int n = 0; std::getline(in, line); ++n) {
            const bool stage1 = n % MAX_STAGE == 0;
            if (stage1 && (n / MAX_STAGE == 16 || n / MAX_STAGE == 17)) line = "0";
            out << line << "\n";
        }
    }
    auto& files = engine::FileUtils::getInstance();
    auto paths = files.getSearchPaths();
    paths.insert(paths.begin(), tables.string());
    files.setSearchPaths(paths);

    std::vector<std::string> lines;
    engine::Log::setMinLevel(engine::LogLevel::Warn);
    engine::Log::setSink([&](engine::LogLevel, const std::string& tag, const std::string& msg) {
        if (tag == "exp") lines.push_back(msg);
    });
    dm().setExp(-40);
    dm().saveSubData();
    startRoot();
    gauge = engine::makeRef<ExpCounter>();
    engine::Log::setSink({});
    engine::Log::setMinLevel(engine::LogLevel::Error);
    ASSERT_TRUE(gauge);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(gauge->capacity, 1);
    EXPECT_EQ(gauge->perFood, 1);
    EXPECT_EQ(gauge->perSpecialFood, 80);
    EXPECT_EQ(gauge->exp, 0);
    EXPECT_FLOAT_EQ(fillWidth(), 11.0f);

    dm().setExp(5000); // more than stage 1's 300 in the shipped table
    files.setSearchPaths(std::vector<std::string>(paths.begin() + 1, paths.end()));
    ParamLoader::clearCachesForTests();
    gauge->getDBInfo();
    gauge->updateCount();
    EXPECT_EQ(gauge->exp, 300);
    EXPECT_FLOAT_EQ(fillWidth(), 635.0f);
}

} // namespace

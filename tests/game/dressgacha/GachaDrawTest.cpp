// The gacha's prize: the weighted draw and its debug switch, the payment in
// medals or gems saved with the play, the countdown reveal on the virtual
// clock, and the prize machine's balls and shake.
#include "game/dressgacha/GachaMachine.h"
#include "game/dressgacha/GachaResultPop.h"

#include "tests/game/dressgacha/GachaFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

using Rows = std::vector<ParamLoader::KEY_GACHA_PARAM>;

Rows weights(std::initializer_list<float> ws)
{
    Rows rows;
    int rank = 5;
    for (float w : ws)
        rows.push_back({rank--, "row", w, 1, 10});
    return rows;
}

class GachaDrawTest : public testsupport::GachaFixture {};

} // namespace

// The draw goes by running sums: {10, 20, 70} becomes 10, 30, 100, so 10 still belongs to row 0
// and 10.0001 goes to row 1. In {0, 50, 0, 50} the sums are 0, 50, 50, 100: row 2 repeats the sum
// before it and cannot be the first to reach a number, but a leading zero row is still taken when
// the number is exactly 0.
TEST(GachaDraw, FirstRunningSumAtLeastTheNumberElseTheLast)
{
    struct Case {
        Rows rows;
        float r;
        int index;
    } cases[] = {
        {weights({10, 20, 70}), 0.0f, 0},
        {weights({10, 20, 70}), 10.0f, 0},
        {weights({10, 20, 70}), 10.0001f, 1},
        {weights({10, 20, 70}), 30.0f, 1},
        {weights({10, 20, 70}), 99.99f, 2},
        {weights({10, 20, 30}), 80.0f, 2}, // sum 60: the rest goes last
        {weights({0, 50, 0, 50}), 0.0f, 0},
        {weights({0, 50, 0, 50}), 50.0f, 1}, // zero weight is skipped
        {weights({0, 50, 0, 50}), 50.001f, 3},
        {weights({50, 0}), 80.0f, 1}, // a last zero row takes the rest
    };
    for (const Case& c : cases)
        EXPECT_EQ(GachaLayer::findPrizeIndex(GachaLayer::weightSums(c.rows), c.r), c.index) << "r = " << c.r;
    EXPECT_EQ(GachaLayer::findPrizeIndex({}, 1.0f), -1);
}

TEST(GachaDraw, ATableThatCannotBeDrawnFromRefusesThePlay)
{
    EXPECT_FALSE(GachaLayer::isDrawable({}, false));
    EXPECT_TRUE(GachaLayer::isDrawable(weights({100}), false));
    // The weights add up to 100, so it is the row count that fails here. One more zero row makes
    // the next line pass: the even draw counts rows, whatever their weight.
    EXPECT_FALSE(GachaLayer::isDrawable(weights({50, 50, 0, 0}), true)) << "the even draw needs five rows";
    EXPECT_TRUE(GachaLayer::isDrawable(weights({50, 50, 0, 0, 0}), true));
}

TEST_F(GachaDrawTest, ManySeededDrawsFollowTheWeightsAndTheDebugSwitchEvensThem)
{
    auto layer = openGacha();
    ASSERT_TRUE(layer);
    const Rows table = ParamLoader::getGachaParam();
    // Five rows are what makes 0.2 the right share for the even draw, and the division by 100
    // below takes the weights to add up to 100.
    ASSERT_EQ(table.size(), 5u);
    constexpr int kDraws = 20000;
    for (bool even : {false, true}) {
        // The same layer serves both passes, so the switch has to be read at the draw and not when
        // the layer is made.
        dm().debugGachaEven = even;
        std::map<int, int> byRank;
        for (int i = 0; i < kDraws; ++i)
            ++byRank[layer->getGachaResult().rank];
        for (const auto& row : table) {
            const double expected = even ? 0.2 : row.weight / 100.0;
            // With 20000 draws the standard deviation of a share is at most sqrt(0.25 / 20000),
            // about 0.0035, so 0.015 leaves more than four of them for chance.
            EXPECT_NEAR(byRank[row.rank] / double(kDraws), expected, 0.015)
                << "rank " << row.rank << (even ? " (even)" : "");
        }
    }
}

TEST_F(GachaDrawTest, ThePrizeStreamIsTheGachasOwn)
{
    // Draws from the shared engine (the machine's balls and rattles) do not
    // move the prize stream: the same seed gives the same prizes.
    auto first = openGacha();
    std::vector<int> a;
    for (int i = 0; i < 20; ++i)
        a.push_back(first->getGachaResult().rank);
    startRoot();
    auto second = openGacha();
    // If the layer drew from this shared engine, the fifty extra numbers would shift its sequence
    // and b would differ from a.
    for (int i = 0; i < 50; ++i)
        root->random->randomIntAtOnce(0, 100);
    std::vector<int> b;
    for (int i = 0; i < 20; ++i)
        b.push_back(second->getGachaResult().rank);
    EXPECT_EQ(a, b);
}

TEST_F(GachaDrawTest, PaymentInMedalsOrGems)
{
    struct Case {
        int itemType, amount, medals, gems;
    } cases[] = {
        {1, 50, 50, 0}, {0, 2, 0, 2}, {2, 3, 0, 3}, {1, 0, 0, 0}, {1, -5, 0, 0}, {0, 9999, 0, 9999},
    };
    auto layer = openGacha();
    for (const Case& c : cases) {
        // Starting with one gem shows that winnings are added and not written over: 9999 gems end
        // as 10000. Types 0 and 2 pay gems, type 1 medals, and an amount of 0 or less changes
        // nothing. Saving the start values gives the reload a known base in each round.
        dm().setItemMedal(0);
        dm().setItemGem(1);
        dm().saveSubData();
        layer->saveResult(c.itemType, c.amount);
        auto saved = reloaded();
        EXPECT_EQ(saved->getItemMedal(), c.medals) << c.itemType << " x " << c.amount;
        EXPECT_EQ(saved->getItemGem(), 1 + c.gems) << "gems from the gacha may pass the purchase ceiling";
    }
}

TEST_F(GachaDrawTest, TheRevealCountsDownToTheRankThenOpensThePopup)
{
    // The popup opens 2 (6 - rank) s after the 1.2 s shake; ranks outside
    // 0..5 are shown as the nearest rank.
    struct Case {
        int rank;
        double opensAfter;
    } cases[] = {{5, 3.2}, {3, 7.2}, {1, 11.2}, {0, 13.2}, {9, 3.2}, {-4, 13.2}};
    for (const Case& c : cases) {
        // A single row with weight 100 makes the prize certain, so the rank is the case's own. At
        // rank 3 the popup is due at 1.2 + 2 * 3 = 7.2 s, and the checks look at 7.1 and 7.3 s.
        useTable("db_gacha_param", std::to_string(c.rank) + "\tm\t100\t1\t7\n");
        storeGacha(true, 2);
        auto layer = openGacha();
        ASSERT_TRUE(layer);
        layer->getPlayButton()->onPlayTap();
        EXPECT_EQ(layer->phase, GachaLayer::PHASE_PLAY);
        EXPECT_EQ(reloaded()->getItemMedal(), 7) << "credited at the tap";
        runSeconds(c.opensAfter - 0.1);
        EXPECT_EQ(layer->getChildByTag(GachaLayer::TAG_RESULT_POP), nullptr) << "rank " << c.rank;
        runSeconds(0.2);
        EXPECT_NE(layer->getChildByTag(GachaLayer::TAG_RESULT_POP), nullptr) << "rank " << c.rank;
        EXPECT_EQ(reloaded()->getItemMedal(), 7) << "the reveal credits nothing more";
        root->removeChild(layer, true);
        // The credit is in the state files, so without this reset the next round would read 14.
        dm().setItemMedal(0);
        dm().saveSubData();
    }
}

TEST_F(GachaDrawTest, AnEmptyTableRefusesThePlayBeforeSpendingIt)
{
    for (bool even : {false, true}) {
        // The weighted draw is refused for want of rows, the even one because two rows are short
        // of five; in a weighted draw the same two rows would do.
        useTable("db_gacha_param", even ? "5\ta\t50\t1\t1\n4\tb\t50\t1\t1\n" : "");
        storeGacha(true, 2);
        dm().debugGachaEven = even;
        auto layer = openGacha();
        layer->getPlayButton()->onPlayTap();
        runSeconds(2);
        // A play under way would still be in its reveal after 2 s, the earliest popup being due at
        // 3.2 s, so idle here means that it did not start.
        EXPECT_EQ(layer->phase, GachaLayer::PHASE_IDLE);
        EXPECT_TRUE(reloaded()->isGachaEnable()) << "the free play is still there";
        EXPECT_EQ(storedStart(), 0) << "no interval started";
        root->removeChild(layer, true);
    }
}

TEST(GachaMachineBalls, FixedColourListsForSevenToTenBalls)
{
    // The list has one entry per ball, and its numbers 1 to 5 pick the ball pictures. Other counts
    // give an empty list, so a ball count outside 7 to 10 must not be used to index it.
    EXPECT_EQ(GachaMachine::getBallTypeArray(7), (std::vector<int>{5, 2, 5, 1, 4, 3, 4}));
    EXPECT_EQ(GachaMachine::getBallTypeArray(8), (std::vector<int>{4, 2, 5, 1, 4, 3, 3, 5}));
    EXPECT_EQ(GachaMachine::getBallTypeArray(9), (std::vector<int>{5, 2, 5, 1, 3, 2, 3, 4, 4}));
    EXPECT_EQ(GachaMachine::getBallTypeArray(10), (std::vector<int>{5, 2, 5, 1, 3, 5, 3, 4, 4, 2}));
    for (int n : {0, 6, 11, -1})
        EXPECT_TRUE(GachaMachine::getBallTypeArray(n).empty()) << n;
}

TEST_F(GachaDrawTest, MachineLaysOutItsBallsAndReportsTheEndOfEachShakeOnce)
{
    auto machine = engine::makeRef<GachaMachine>();
    ASSERT_TRUE(machine);
    root->addChild(machine);
    Node* body = machine->getBody();
    ASSERT_NE(body, nullptr);
    ASSERT_GE(machine->ballCount, 7);
    ASSERT_LE(machine->ballCount, 10);
    const auto colours = GachaMachine::getBallTypeArray(machine->ballCount);
    for (int i = 0; i < 10; ++i) {
        Node* ball = body->getChildByTag(GachaMachine::TAG_BALL_BASE + i);
        ASSERT_EQ(ball != nullptr, i < machine->ballCount) << "ball " << i;
        if (!ball) continue;
        EXPECT_EQ(ball->getDumpPicture(), "gacha_tama_0" + std::to_string(colours[size_t(i)]) + ".png");
        EXPECT_GE(ball->getLocalZOrder(), 100);
        EXPECT_LE(ball->getLocalZOrder(), 150);
    }

    int ends = 0;
    machine->endCallback = [&ends] { ++ends; };
    const Vec2 ball0 = body->getChildByTag(GachaMachine::TAG_BALL_BASE)->getPosition();
    machine->startGacha();
    runSeconds(1.15);
    EXPECT_EQ(ends, 0);
    runSeconds(0.1);
    EXPECT_EQ(ends, 1) << "1.2 s after the start";
    EXPECT_FLOAT_EQ(body->getRotation(), 0.0f);
    EXPECT_EQ(body->getChildByTag(GachaMachine::TAG_BALL_BASE)->getPosition(), ball0)
        << "the ball is back home";
    runSeconds(3);
    EXPECT_EQ(ends, 1) << "once per play";
}

TEST_F(GachaDrawTest, AMissingLayoutRowLaysOutNoBall)
{
    useTable("db_gacha_ball_param", "");
    auto machine = engine::makeRef<GachaMachine>();
    ASSERT_TRUE(machine);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(machine->getBody()->getChildByTag(GachaMachine::TAG_BALL_BASE + i), nullptr);
    int ends = 0;
    machine->endCallback = [&ends] { ++ends; };
    root->addChild(machine);
    machine->startGacha();
    runSeconds(1.3);
    // A machine without balls must still report, or whatever waits for endCallback would wait for
    // good.
    EXPECT_EQ(ends, 1) << "the shake still ends";
}

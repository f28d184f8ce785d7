// Host and clock chaos on the running main screen: answers from the host
// that nobody asked for, that come twice, late (after their popup closed) or
// never, and wall-clock jumps across the day's turn, midnight, the year's end
// and a summer-time change. Whatever comes, nothing is paid twice, no timer
// leaves its interval or stops counting, and the game runs again once nothing
// holds the screen.
#include "game/dressgacha/ShopMovieAdButton.h"
#include "game/dressgacha/ShopPopup.h"
#include "game/mainscreen/EsaController.h"
#include "game/mainscreen/ExpLRecoverTimer.h"
#include "game/mainscreen/ExpLargeButton.h"
#include "game/mainscreen/MainLayer.h"
#include "game/rewards/LoginBonusPop.h"
#include "game/toolkit/MMBasePopup.h"
#include "game/toolkit/MMUtil.h"

#include "host/scripted/ScriptedActivity.h"
#include "host/scripted/ScriptedPurchasePlugin.h"

#include "tests/game/rewards/VisitorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

host::ScriptedVideoAds& video()
{
    return static_cast<host::ScriptedVideoAds&>(host::Services::videoAds());
}
host::ScriptedPurchasePlugin& store()
{
    return static_cast<host::ScriptedPurchasePlugin&>(host::Services::purchase());
}
host::ScriptedActivity& activity()
{
    return static_cast<host::ScriptedActivity&>(host::Services::activity());
}

class ChaosTest : public testsupport::VisitorFixture {
protected:
    MainLayer* build()
    {
        RefPtr<MainLayer> layer = engine::makeRef<MainLayer>();
        if (!layer || !layer->init(MainLayer::FROM_OTHER)) return nullptr;
        auto scene = Scene::create();
        scene->addChild(layer);
        director->pushScene(scene);
        runFrames(2);
        return layer.get();
    }
    static void send(const char* name, Value v = Value(true))
    {
        Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, v);
    }
    // What the application does when the game comes back to the front.
    static void foreground()
    {
        send(CUSTOM_EVENT_ESA_CHECK_RESHOW, Value());
        send(CUSTOM_EVENT_CHECK_LOGIN_BONUS, Value());
        send(CUSTOM_EVENT_APP_FOREGROUND, Value());
    }

    int savedMedals()
    {
        auto fresh = engine::makeRef<GameDM>();
        return fresh ? fresh->getItemMedal() : -1;
    }

    // The interval timers the screen's parts keep: visitors, the special
    // food's refill and the large food's units.
    static void timersUnder(Node* n, std::vector<MMTimeRecovery*>& out)
    {
        MMTimeRecovery* t = nullptr;
        if (auto* c = dynamic_cast<InfoCharaController*>(n)) t = c->getTimer();
        if (auto* c = dynamic_cast<AdCharaController*>(n)) t = c->getTimer();
        if (auto* c = dynamic_cast<ExpLRecoverTimer*>(n)) t = c->getTimer();
        if (auto* c = dynamic_cast<ExpLargeButton*>(n)) t = c->getTimer();
        if (t && t->getInterval() > 0) out.push_back(t);
        for (const auto& c : n->getChildren())
            timersUnder(c.get(), out);
    }
    std::vector<MMTimeRecovery*> timers()
    {
        std::vector<MMTimeRecovery*> out;
        timersUnder(director->getRunningScene(), out);
        return out;
    }

    // Something keeps the game stopped: what holds the screen, or the login
    // calendar or its result, which stop the game when they open (without
    // holding it: the first help pager lets the game run beneath them).
    static bool stoppedForAReason(MainLayer* main)
    {
        return main->isScreenHeld() || main->getChildByTag(MainLayer::TAG_POP_LOGIN) != nullptr;
    }
    // Closes whatever popup holds the screen, the way its close button does;
    // the login calendar has none and closes itself through its result.
    void closePopups(MainLayer* main)
    {
        for (int round = 0; round < 8 && stoppedForAReason(main); ++round) {
            runSeconds(1.0);
            for (const auto& c : std::vector<RefPtr<Node>>(main->getChildren()))
                if (auto* p = dynamic_cast<MMBasePopup*>(c.get()); p && !dynamic_cast<LoginBonusPop*>(p))
                    p->startClosePopup(1);
        }
        runSeconds(1.0);
    }

    // The invariants every case ends on.
    void expectSound(MainLayer* main, int gems, int medals)
    {
        EXPECT_EQ(dm().getItemGem(), gems);
        EXPECT_EQ(savedGems(), gems);
        EXPECT_EQ(dm().getItemMedal(), medals);
        EXPECT_EQ(savedMedals(), medals);
        EXPECT_TRUE(main->running || stoppedForAReason(main)) << "stopped with nothing holding it";
        closePopups(main);
        EXPECT_FALSE(main->isScreenHeld());
        EXPECT_TRUE(main->running);
    }
};

// --- answers nobody asked for, each delivered twice

struct StrayAnswer {
    const char* what;
    std::function<void(ChaosTest*)> give;
    int paid; // gems a real but unasked store purchase is worth
};

void PrintTo(const StrayAnswer& c, std::ostream* os)
{
    *os << c.what;
}

class StrayAnswerTest : public ChaosTest, public ::testing::WithParamInterface<StrayAnswer> {};

TEST_P(StrayAnswerTest, PaysNothingAndLeavesTheGameRunning)
{
    returningPlayer(0, 0);
    dm().setItemGem(100);
    dm().setItemMedal(4);
    dm().saveDataAll();
    videoReady();
    MainLayer* main = build();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->running);
    GetParam().give(this);
    runFrames(2);
    GetParam().give(this);
    runSeconds(1.0);
    foreground();
    runSeconds(1.5);
    expectSound(main, 100 + GetParam().paid, 4);
}

StrayAnswer event(const char* name)
{
    return {name,
            [name](ChaosTest*) {
                Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, Value(true));
            },
            0};
}

INSTANTIATE_TEST_SUITE_P(
    Chaos, StrayAnswerTest,
    ::testing::Values(
        event(CUSTOM_EVENT_MOVIE_COMPLETE_SHOP_BUTTON), event(CUSTOM_EVENT_MOVIE_COMPLETE_EVOLUTION_POP),
        event(CUSTOM_EVENT_MOVIE_COMPLETE_EXPL_RECOVER), event(CUSTOM_EVENT_MOVIE_COMPLETE_INFO_CHARA),
        event(CUSTOM_EVENT_MOVIE_COMPLETE_AD_CHARA), event(CUSTOM_EVENT_MOVIE_COMPLETE_GACHA),
        event(CUSTOM_EVENT_TWITTER_COMPLETE_EVOLUTION), event(CUSTOM_EVENT_TWITTER_COMPLETE_INFOCHARA),
        event(CUSTOM_EVENT_TWITTER_COMPLETE_NADENADE),
        StrayAnswer{"video with no show",
                    [](ChaosTest*) { video().answerVideo(host::VideoAnswer::Complete); }, 0},
        StrayAnswer{"post with no post", [](ChaosTest*) { activity().answerPost(true); }, 0},
        // A purchase the store reports with none pending is the
        // player's (bought before a crash): each report is credited.
        StrayAnswer{"purchase with none pending",
                    [](ChaosTest*) { store().reportPurchase(host::PurchaseAnswer::Ok, "gem_pack_small"); },
                    2 * PURCHASE_ITEM_NUMS[0]}),
    [](const ::testing::TestParamInfo<StrayAnswer>& info) {
        std::string name;
        for (char ch : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// --- the wall clock jumps under every timer of the main screen

struct ClockJump {
    const char* what;
    const char* zone;
    LocalTime from; // local time the game starts at
    double shift;   // seconds the wall clock jumps by
    bool newDay;    // the jump reaches the next game day (05:00 on the clock)
};

void PrintTo(const ClockJump& c, std::ostream* os)
{
    *os << c.what;
}

class ClockJumpTest : public ChaosTest, public ::testing::WithParamInterface<ClockJump> {
protected:
    void TearDown() override
    {
        Clock::instance().setZone("");
        ChaosTest::TearDown();
    }
    // The clock moves while the game is away, and the game comes back to it.
    void jumpAway(MainLayer* main, double seconds)
    {
        Clock::instance().shiftWall(seconds);
        runSeconds(1.0);
        foreground();
        runSeconds(1.5);
        for (MMTimeRecovery* t : timers()) {
            SCOPED_TRACE(t->getKey());
            EXPECT_GE(t->getRemainSec(), 0);
            EXPECT_LE(t->getRemainSec(), t->getInterval());
        }
        EXPECT_TRUE(main->running || stoppedForAReason(main)) << "stopped with nothing holding it";
        closePopups(main);
        expectFoodSound(main);
    }
    // The floor stays within its cap, its stored count follows it, and the
    // stored time of the last fall never lies ahead of the clock for long:
    // a piece has fallen since the game came back.
    void expectFoodSound(MainLayer* main)
    {
        auto* esa = dynamic_cast<EsaController*>(main->getChildByTag(MainLayer::TAG_ESA));
        ASSERT_NE(esa, nullptr);
        EXPECT_GE(esa->count, 0);
        EXPECT_LE(esa->count, MAX_FOOD_NORMAL_FALL);
        EXPECT_EQ(dm().getFoodNormal(), esa->count);
        EXPECT_LE(dm().getFoodNormalTimer(), MMUtil::getNowTimeMicroSec())
            << "the last fall lies in the future";
    }
    // Food keeps falling: one piece eaten, the next comes within an interval.
    void expectFoodFalls(MainLayer* main)
    {
        auto* esa = dynamic_cast<EsaController*>(main->getChildByTag(MainLayer::TAG_ESA));
        ASSERT_NE(esa, nullptr);
        if (esa->count >= MAX_FOOD_NORMAL_FALL) esa->count = MAX_FOOD_NORMAL_FALL - 1;
        const int before = esa->count;
        runSeconds(SEC_ESA_FALL_TIME + 0.5);
        EXPECT_GT(esa->count, before) << "the food stopped falling";
        expectFoodSound(main);
    }
};

TEST_P(ClockJumpTest, TimersStayInTheirIntervalAndNothingIsPaidTwice)
{
    const ClockJump& c = GetParam();
    Clock::instance().setZone(c.zone);
    const int64_t start = Clock::instance().toEpoch(c.from);
    Clock::instance().setWall(static_cast<double>(start));
    returningPlayer(600, 600);
    dm().setLoginTimeT(static_cast<time_t>(start));
    dm().setItemGem(100);
    dm().setItemMedal(4);
    dm().saveDataAll();
    videoReady();
    MainLayer* main = build();
    ASSERT_NE(main, nullptr);
    runSeconds(2.0);
    closePopups(main);
    ASSERT_TRUE(main->running);
    ASSERT_FALSE(timers().empty());

    // There, back, and there again: whatever the first arrival granted (a
    // new day's login bonus) is not granted on the second.
    jumpAway(main, c.shift);
    const int gems = dm().getItemGem();
    const int medals = dm().getItemMedal();
    const int days = dm().getLoginDays();
    EXPECT_EQ(dm().getLoginTimeT() != static_cast<time_t>(start), c.newDay) << "the login bonus";
    jumpAway(main, -c.shift);
    expectFoodFalls(main);
    jumpAway(main, c.shift);
    expectSound(main, gems, medals);
    EXPECT_EQ(dm().getLoginDays(), days);
    expectFoodFalls(main);

    // No timer sticks: each one counts down, ends and starts over.
    for (MMTimeRecovery* t : timers()) {
        SCOPED_TRACE(t->getKey());
        const int remain = t->getRemainSec();
        runSeconds(3.0);
        const int later = t->getRemainSec();
        if (remain > 4) {
            EXPECT_LT(later, remain) << "the count stands still";
        }
        Clock::instance().shiftWall(later + 1);
        runSeconds(1.0);
        EXPECT_GE(t->getRemainSec(), t->getInterval() - 3) << "the count did not start over";
    }
}

constexpr double kMinute = 60, kHour = 3600, kDay = 86400;

INSTANTIATE_TEST_SUITE_P(
    Chaos, ClockJumpTest,
    ::testing::Values(
        ClockJump{"minutes_forward", "UTC", {2026, 6, 10, 12, 0, 0}, 5 * kMinute, false},
        ClockJump{"minutes_back", "UTC", {2026, 6, 10, 12, 0, 0}, -5 * kMinute, false},
        ClockJump{"hours_forward", "UTC", {2026, 6, 10, 12, 0, 0}, 3 * kHour, false},
        ClockJump{"hours_back", "UTC", {2026, 6, 10, 12, 0, 0}, -3 * kHour, false},
        ClockJump{"days_forward", "UTC", {2026, 6, 10, 12, 0, 0}, 3 * kDay, true},
        ClockJump{"days_back", "UTC", {2026, 6, 10, 12, 0, 0}, -3 * kDay, false},
        ClockJump{"across_the_days_turn", "Asia/Tokyo", {2026, 6, 10, 4, 50, 0}, 20 * kMinute, true},
        ClockJump{"back_across_the_days_turn", "Asia/Tokyo", {2026, 6, 10, 5, 10, 0}, -20 * kMinute, false},
        ClockJump{"across_midnight", "UTC", {2026, 6, 10, 23, 50, 0}, 20 * kMinute, false},
        ClockJump{"across_the_years_end", "UTC", {2026, 12, 31, 23, 58, 0}, 7 * kHour, true},
        ClockJump{"back_across_the_years_end", "UTC", {2027, 1, 1, 5, 2, 0}, -6 * kHour, false},
        ClockJump{"into_summer_time", "Europe/Berlin", {2026, 3, 29, 1, 50, 0}, 4 * kHour, true},
        ClockJump{"out_of_summer_time", "Europe/Berlin", {2026, 10, 25, 1, 50, 0}, 4 * kHour, false},
        ClockJump{"back_over_summer_time", "Europe/Berlin", {2026, 3, 29, 6, 0, 0}, -1 * kDay, false}),
    [](const ::testing::TestParamInfo<ClockJump>& info) { return std::string(info.param.what); });

// --- the shop's requests answered twice, late, never or with the wrong kind

enum class Ask { Video, Pack };
enum class Timing { Twice, Late, Never, WrongKind };

struct ShopAnswer {
    const char* what;
    Ask ask;
    Timing timing;
    int paid;         // gems credited in all
    double shift = 0; // for the rest table: seconds the clock jumps by
};

void PrintTo(const ShopAnswer& c, std::ostream* os)
{
    *os << c.what;
}

class ShopAnswerTest : public ChaosTest, public ::testing::WithParamInterface<ShopAnswer> {
protected:
    ShopPopup* shop(MainLayer* main)
    {
        return dynamic_cast<ShopPopup*>(main->getChildByTag(MainLayer::TAG_POP_SHOP));
    }
    // A returning player with 100 gems, the main screen built and the shop open on it.
    ShopPopup* openShop(MainLayer*& main)
    {
        returningPlayer(600, 600);
        dm().setItemGem(100);
        dm().saveDataAll();
        videoReady();
        main = build();
        if (!main) return nullptr;
        main->showShopPopup();
        runSeconds(1.0);
        return shop(main);
    }
    static void answer(Ask ask)
    {
        if (ask == Ask::Video)
            video().answerVideo(host::VideoAnswer::Complete);
        else
            store().answerPurchase(host::PurchaseAnswer::Ok);
    }
};

TEST_P(ShopAnswerTest, PaidOnceAndTheShopAndGameComeBack)
{
    const ShopAnswer& c = GetParam();
    MainLayer* main = nullptr;
    ShopPopup* popup = openShop(main);
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(main->running);

    if (c.timing == Timing::Twice) {
        video().setMode(host::ScriptMode::AnswersTwice);
        store().setMode(host::ScriptMode::AnswersTwice);
    }
    if (c.timing == Timing::Never) {
        video().setMode(host::ScriptMode::NeverAnswers);
        store().setMode(host::ScriptMode::NeverAnswers);
    }
    // The shop sells nothing on screen; a pack is started through the
    // purchase start it keeps.
    if (c.ask == Ask::Video) {
        tap(testsupport::worldCentre(popup->getMovieButton()->getButton()));
    } else {
        popup->checkGetItemPrice();
        runFrames(2);
        ASSERT_TRUE(popup->startAppPurchase(0));
    }
    runFrames(2);

    switch (c.timing) {
    case Timing::Twice: answer(c.ask); break;
    case Timing::Late:
        // The scene goes before the answer: the shop is taken away under it.
        popup->startClosePopup(1);
        runSeconds(1.0);
        answer(c.ask);
        answer(c.ask);
        break;
    case Timing::Never:
        foreground();
        runSeconds(1.5);
        video().setMode(host::ScriptMode::Normal);
        store().setMode(host::ScriptMode::Normal);
        send(CUSTOM_EVENT_MOVIE_COMPLETE_SHOP_BUTTON); // far too late
        break;
    case Timing::WrongKind:
        activity().answerPost(true);
        send(CUSTOM_EVENT_MOVIE_COMPLETE_GACHA);
        send(CUSTOM_EVENT_MOVIE_COMPLETE_AD_CHARA);
        answer(c.ask == Ask::Video ? Ask::Pack : Ask::Video);
        runFrames(2);
        answer(c.ask);
        break;
    }
    runSeconds(1.0);
    if (ShopPopup* still = shop(main)) {
        EXPECT_FALSE(still->purchasing);
        EXPECT_FALSE(still->getMovieButton()->moviePending);
    }
    expectSound(main, 100 + c.paid, dm().getItemMedal());
}

INSTANTIATE_TEST_SUITE_P(
    Chaos, ShopAnswerTest,
    ::testing::Values(ShopAnswer{"video_twice", Ask::Video, Timing::Twice, ITEM_NUM_MOVIE_RECOVERY},
                      ShopAnswer{"video_late", Ask::Video, Timing::Late, 0},
                      ShopAnswer{"video_never", Ask::Video, Timing::Never, 0},
                      ShopAnswer{"video_wrong_kind", Ask::Video, Timing::WrongKind, ITEM_NUM_MOVIE_RECOVERY},
                      // One purchase delivered twice names itself twice: paid once.
                      ShopAnswer{"pack_twice", Ask::Pack, Timing::Twice, PURCHASE_ITEM_NUMS[0]},
                      // A pack paid for in the store is the player's, shop or not.
                      ShopAnswer{"pack_late", Ask::Pack, Timing::Late, PURCHASE_ITEM_NUMS[0]},
                      ShopAnswer{"pack_never", Ask::Pack, Timing::Never, 0},
                      ShopAnswer{"pack_wrong_kind", Ask::Pack, Timing::WrongKind, PURCHASE_ITEM_NUMS[0]}),
    [](const ::testing::TestParamInfo<ShopAnswer>& info) { return std::string(info.param.what); });

// --- a store that reports one purchase again: now, later, after a restart

TEST_F(ShopAnswerTest, APurchaseReportedAgainIsPaidOnceAndANewOneAgain)
{
    MainLayer* main = nullptr;
    ShopPopup* popup = openShop(main);
    ASSERT_NE(popup, nullptr);
    const int pack = PURCHASE_ITEM_NUMS[1];
    popup->checkGetItemPrice(); // the products, as a shop with packs would ask
    runFrames(2);
    auto buy = [&] {
        ASSERT_TRUE(popup->startAppPurchase(1));
        runFrames(2);
        ASSERT_TRUE(popup->purchasing);
        store().answerPurchase(host::PurchaseAnswer::Ok);
        runFrames(2);
    };

    buy();
    const std::string first = store().lastPurchaseId();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(dm().getItemGem(), 100 + pack);
    store().repeatLastAnswer();
    runFrames(2);
    EXPECT_EQ(dm().getItemGem(), 100 + pack);

    // A repeat that comes while the shop waits for the next purchase leaves
    // that wait to its own answer; the new purchase pays.
    ASSERT_TRUE(popup->startAppPurchase(1));
    runFrames(2);
    store().reportPurchase(host::PurchaseAnswer::Ok, "gem_pack_medium", "", first);
    runFrames(2);
    EXPECT_TRUE(popup->purchasing);
    EXPECT_EQ(dm().getItemGem(), 100 + pack);
    store().answerPurchase(host::PurchaseAnswer::Ok);
    runFrames(2);
    EXPECT_FALSE(popup->purchasing);
    const std::string second = store().lastPurchaseId();
    EXPECT_NE(second, first);
    EXPECT_EQ(dm().getItemGem(), 100 + 2 * pack);
    EXPECT_EQ(savedGems(), 100 + 2 * pack);
    expectSound(main, 100 + 2 * pack, dm().getItemMedal());

    // Killed and started again: the store hands over both purchases once
    // more, as a store does with reports it thinks were not taken.
    IAPController::destroyInstance();
    restart();
    runFrames(2);
    EXPECT_EQ(dm().getItemGem(), 100 + 2 * pack);
    store().reportPurchase(host::PurchaseAnswer::Ok, "gem_pack_medium", "", first);
    store().reportPurchase(host::PurchaseAnswer::Ok, "gem_pack_medium", "", second);
    runFrames(2);
    EXPECT_EQ(dm().getItemGem(), 100 + 2 * pack);
    EXPECT_EQ(savedGems(), 100 + 2 * pack);
    // One it has not seen yet is the player's.
    store().reportPurchase(host::PurchaseAnswer::Ok, "gem_pack_medium");
    runFrames(2);
    EXPECT_EQ(dm().getItemGem(), 100 + 3 * pack);
    EXPECT_EQ(savedGems(), 100 + 3 * pack);
}

// --- the shop video's rest under clock jumps: never longer than its own
// length from where the clock stands, never paid twice

class ShopRestTest : public ShopAnswerTest {};

TEST_P(ShopRestTest, RestEndsOnceItsLengthHasPassed)
{
    const double shift = GetParam().shift;
    returningPlayer(600, 600);
    dm().setItemGem(100);
    dm().saveDataAll();
    videoReady();
    MainLayer* main = build();
    ASSERT_NE(main, nullptr);
    auto reopen = [&]() -> ShopMovieAdButton* {
        main->showShopPopup();
        runSeconds(1.0);
        ShopPopup* popup = shop(main);
        return popup ? popup->getMovieButton() : nullptr;
    };
    auto close = [&] { closePopups(main); };
    auto watch = [&](ShopMovieAdButton* movie) {
        tap(testsupport::worldCentre(movie->getButton()));
        video().answerVideo(host::VideoAnswer::Complete);
        runSeconds(1.0);
    };

    ShopMovieAdButton* movie = reopen();
    ASSERT_NE(movie, nullptr);
    watch(movie);
    close();
    Clock::instance().shiftWall(shift);
    movie = reopen();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->movieReady, shift >= SEC_SHOP_MOVIE_RECOVERY);
    close();
    Clock::instance().shiftWall(SEC_SHOP_MOVIE_RECOVERY + 1);
    movie = reopen();
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(movie->movieReady) << "the rest stuck";
    watch(movie);
    close();
    expectSound(main, 100 + 2 * ITEM_NUM_MOVIE_RECOVERY, dm().getItemMedal());
}

INSTANTIATE_TEST_SUITE_P(Chaos, ShopRestTest,
                         ::testing::Values(ShopAnswer{"minutes_back", Ask::Video, Timing::Late, -5 * 60},
                                           ShopAnswer{"minutes_forward", Ask::Video, Timing::Late, 2 * 60},
                                           ShopAnswer{"hours_back", Ask::Video, Timing::Late, -3 * 3600},
                                           ShopAnswer{"hours_forward", Ask::Video, Timing::Late, 3 * 3600},
                                           ShopAnswer{"days_back", Ask::Video, Timing::Late, -2 * 86400},
                                           ShopAnswer{"days_forward", Ask::Video, Timing::Late, 2 * 86400}),
                         [](const ::testing::TestParamInfo<ShopAnswer>& info) {
                             return std::string(info.param.what);
                         });

} // namespace

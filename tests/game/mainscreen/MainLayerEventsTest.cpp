// The main screen's hub: every request it must hear is bound once, in the
// order the game registers them, and each reaches its own handler. The
// binding is one table of rows; these tests keep a lost, doubled or swapped
// row from passing unseen.
#include "game/mainscreen/MainLayer.h"

#include "game/dressgacha/ShopPopup.h"
#include "game/frame/GameConst.h"
#include "game/front/HelpPop.h"
#include "game/front/SeriesWebPopup.h"
#include "game/front/SettingPop.h"
#include "game/front/UpdateInfoPopup.h"
#include "game/mainscreen/ItemPop.h"
#include "game/rewards/GetPop.h"
#include "game/rewards/LoginBonusPop.h"
#include "game/rewards/LoginBonusResultPop.h"
#include "game/story/DatabookPopup.h"
#include "game/story/MedalUnlockPop.h"
#include "game/story/UnlockResultPop.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

using engine::Value;
using engine::ValueVector;

// The requests the main screen hears, in the order it registers them.
const std::vector<std::string> kHeard = {
    "ce_GameStart",         "ce_GameStop",           "ce_MainBgmPlay",
    "ce_StartBonusStage",   "ce_ShowAdInstClosePop", "ce_EenuMainHelp",
    "ce_EenuMainTwitter",   "ce_EenuMainSc",         "ce_EenuMainExpL",
    "ce_EenuMainShop",      "ce_EenuMainData",       "ce_EenuMainDebug",
    "ce_PopHelpOpen",       "ce_PopItemOpen",        "ce_PopShopOpen",
    "ce_PopGetOpen",        "ce_PopUnlockOpen",      "ce_PopUnlockResultOpen",
    "ce_PopOwnInstOpen",    "ce_PopSeriesWebOpen",   "ce_PopLoginBonusResultOpen",
    "ce_PopLoginBonusOpen", "ce_CheckLogiBonus",     "ce_TransDressScene",
    "ce_TransGachaScene",   "ce_TransDatabookScene",
};

// What is wrong with a binding table: names bound more than once, names
// not bound, names nobody expects, rows without a handler, rows out of order.
std::vector<std::string> bindingProblems(std::span<const MainLayer::CustomEventBinding> rows,
                                         const std::vector<std::string>& expected)
{
    // The passes below run in a fixed order: missing handlers, doubled names, lost names, strays,
    // then order. The tests compare the whole list, so moving a pass changes what they must
    // expect.
    std::vector<std::string> problems;
    // Counts rows by name. Doubled and stray names are read back from this map and so come out
    // alphabetically, while lost names come out in the expected order.
    std::map<std::string, int> bound;
    for (const MainLayer::CustomEventBinding& row : rows) {
        ++bound[row.name];
        if (!row.handler) problems.push_back(std::string(row.name) + " has no handler");
    }
    for (const auto& [name, times] : bound)
        if (times > 1) problems.push_back(name + " is bound " + std::to_string(times) + " times");
    for (const std::string& name : expected)
        if (!bound.count(name)) problems.push_back(name + " is not bound");
    for (const auto& [name, times] : bound)
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            problems.push_back(name + " is bound and nobody sends it");
    // Order is checked only when nothing else is wrong. By then each expected name is bound
    // exactly once and no other is, so both lists have the same length and expected[i] stays in
    // range.
    if (problems.empty())
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name != expected[i]) problems.push_back(expected[i] + " is out of order");
    return problems;
}

// False for a null node as well as for a node of another type, because dynamic_cast of null gives
// null. A popup that never opened therefore fails the same check as a wrong one. Each instance
// also fits the plain function pointer in the case table.
template <class T> bool is(engine::Node* node)
{
    return dynamic_cast<T*>(node) != nullptr;
}

class MainLayerEventsTest : public testsupport::GameFixture {
protected:
    // A returning player whose login bonus of today was granted: the screen
    // starts straight into the game.
    MainLayer* build()
    {
        todaysBonusTaken();
        dm().setInitPlay(1, true);
        dm().setUnlockStoryNowStage(0, true);
        dm().saveDataAll();
        // The fixture keeps this reference, so the raw pointer returned below stays valid until
        // layer_ is reset or build() runs again.
        layer_ = engine::makeRef<MainLayer>();
        if (!layer_ || !layer_->init(MainLayer::FROM_OTHER)) return nullptr;
        auto scene = engine::Scene::create();
        scene->addChild(layer_);
        director->pushScene(scene);
        testsupport::runFrames(2);
        return layer_.get();
    }

    // Counts the custom listeners of the whole dispatcher, not just the main screen's, so tests
    // should compare differences and not absolute numbers.
    size_t listeners() const
    {
        return director->getEventDispatcher()->listenerCount(engine::EventListener::Type::Custom);
    }

    engine::RefPtr<MainLayer> layer_;
};

TEST_F(MainLayerEventsTest, EveryRequestIsBoundOnceInRegistrationOrder)
{
    EXPECT_EQ(bindingProblems(MainLayer::customEvents(), kHeard), std::vector<std::string>{});
    EXPECT_EQ(MainLayer::customEventNames(), kHeard);
}

TEST_F(MainLayerEventsTest, TheCheckSeesADoubledALostAndAStrayRow)
{
    // Each case below edits its own vector copy of the rows, so the real table stays as it is and
    // the cases do not affect each other.
    const auto real = MainLayer::customEvents();
    std::vector<MainLayer::CustomEventBinding> doubled(real.begin(), real.end());
    // Row 6 is ce_EenuMainTwitter and row 7 ce_EenuMainSc. Copying one over the other keeps the
    // table at 26 rows, so a check of the size alone would miss it; here it gives one doubled name
    // and one lost name.
    doubled[7] = doubled[6];
    EXPECT_EQ(
        bindingProblems(doubled, kHeard),
        (std::vector<std::string>{"ce_EenuMainTwitter is bound 2 times", "ce_EenuMainSc is not bound"}));

    std::vector<MainLayer::CustomEventBinding> lost(real.begin(), real.end());
    lost.pop_back();
    EXPECT_EQ(bindingProblems(lost, kHeard), std::vector<std::string>{"ce_TransDatabookScene is not bound"});

    std::vector<MainLayer::CustomEventBinding> stray(real.begin(), real.end());
    // One misspelt name gives two reports: the right name is lost and the wrong one is a stray.
    // The lost one comes first because its pass runs first.
    stray[0].name = "ce_GameStrat";
    EXPECT_EQ(
        bindingProblems(stray, kHeard),
        (std::vector<std::string>{"ce_GameStart is not bound", "ce_GameStrat is bound and nobody sends it"}));

    std::vector<MainLayer::CustomEventBinding> swapped(real.begin(), real.end());
    // Each name is still bound once, so only the order pass speaks, once for position 0 and once
    // for position 1.
    std::swap(swapped[0], swapped[1]);
    EXPECT_EQ(bindingProblems(swapped, kHeard).size(), 2u);
}

TEST_F(MainLayerEventsTest, TheFirstStepRegistersOneListenerForEachRequest)
{
    auto* d = director->getEventDispatcher();
    // Clearing these names first makes the count below a clean base. A listener left under one of
    // them would be removed in the later loop too, and the final count would fall below the base.
    for (const std::string& name : kHeard)
        d->removeCustomEventListeners(name);
    const size_t before = listeners();
    // No init with a way in is called here: making the object must be enough to register the
    // listeners.
    auto main = engine::makeRef<MainLayer>();
    ASSERT_TRUE(main);
    EXPECT_EQ(listeners() - before, kHeard.size());
    // The total alone could hide one name heard twice and another not at all, so each name is
    // removed by itself and must lower the count by exactly one.
    for (const std::string& name : kHeard) {
        const size_t had = listeners();
        d->removeCustomEventListeners(name);
        EXPECT_EQ(had - listeners(), 1u) << name;
    }
    EXPECT_EQ(listeners(), before);
}

// Each request opens its own popup at its own tag, so a handler that went
// to another row's name shows.
TEST_F(MainLayerEventsTest, EachRequestReachesItsOwnOpener)
{
    const Value unlockList(ValueVector{Value(0), Value(1), Value(1)});
    struct Case {
        const char* name;
        Value payload;
        int tag;
        // Tells the popup's type. The tag is not enough, since the login calendar and its result
        // both open at TAG_POP_LOGIN.
        bool (*opened)(engine::Node*);
    } cases[] = {
        {CUSTOM_EVENT_MENU_MAIN_HELP, {}, MainLayer::TAG_POP_HELP, is<HelpPop>},
        {CUSTOM_EVENT_POP_HELP_OPEN, {}, MainLayer::TAG_POP_HELP, is<HelpPop>},
        {CUSTOM_EVENT_MENU_MAIN_SETTING, {}, MainLayer::TAG_POP_SETTING, is<SettingPop>},
        {CUSTOM_EVENT_MENU_MAIN_SC, {}, MainLayer::TAG_POP_SC, is<UpdateInfoPopup>},
        {CUSTOM_EVENT_MENU_MAIN_SHOP, {}, MainLayer::TAG_POP_ITEM, is<ItemPop>},
        {CUSTOM_EVENT_POP_ITEM_OPEN, {}, MainLayer::TAG_POP_ITEM, is<ItemPop>},
        {CUSTOM_EVENT_MENU_MAIN_DATA, {}, MainLayer::TAG_POP_DATABOOK, is<DatabookPopup>},
        {CUSTOM_EVENT_POP_SHOP_OPEN, {}, MainLayer::TAG_POP_SHOP, is<ShopPopup>},
        {CUSTOM_EVENT_POP_GET_OPEN, Value(ValueVector{Value(0), Value(1), Value(1)}), MainLayer::TAG_POP_GET,
         is<GetPop>},
        {CUSTOM_EVENT_POP_UNLOCK_OPEN, unlockList, MainLayer::TAG_POP_UNLOCK, is<MedalUnlockPop>},
        {CUSTOM_EVENT_POP_UNLOCK_RESULT_OPEN, unlockList, MainLayer::TAG_POP_UNLOCK_RESULT,
         is<UnlockResultPop>},
        {CUSTOM_EVENT_POP_SERIES_WEB_OPEN, {}, MainLayer::TAG_POP_SERIES_WEB, is<SeriesWebPopup>},
        {CUSTOM_EVENT_POP_LOGIN_BONUS_OPEN, Value(ValueVector{Value(2)}), MainLayer::TAG_POP_LOGIN,
         is<LoginBonusPop>},
        {CUSTOM_EVENT_POP_LOGIN_BONUS_RESULT_OPEN, Value(ValueVector{Value(2)}), MainLayer::TAG_POP_LOGIN,
         is<LoginBonusResultPop>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainLayer* main = build();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(main->running);
        // Several rows share a tag, so the place must be empty before the request; otherwise an
        // earlier popup could pass for the new one.
        ASSERT_EQ(main->getChildByTag(c.tag), nullptr);
        director->getEventDispatcher()->dispatchCustomEvent(c.name, c.payload);
        EXPECT_TRUE(c.opened(main->getChildByTag(c.tag)));
        director->popScene();
        testsupport::runFrames(2);
        // Dropped after the scene has gone, since this reference alone would keep the old main
        // screen alive.
        layer_ = nullptr;
    }
}

TEST_F(MainLayerEventsTest, StopAndStartRequestsReachTheGame)
{
    MainLayer* main = build();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->running);
    // Stop comes before start because the screen is already running; a start request sent first
    // would prove nothing.
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_GAME_STOP);
    EXPECT_FALSE(main->running);
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_GAME_START);
    EXPECT_TRUE(main->running);
}

} // namespace

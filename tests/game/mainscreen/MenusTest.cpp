// The main screen's top row (places, the shared half-second guard, what each
// button asks for, switching it off), the bottom menu's hold on its buttons,
// and the two background layers.
#include "game/mainscreen/BackLayer.h"
#include "game/mainscreen/MainMenuButton.h"
#include "game/mainscreen/MenuLayer.h"
#include "game/mainscreen/UpperMenu.h"

#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/ParticleController.h"

#include "engine/ui/Widget.h"
#include "host/CallLog.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using engine::Vec2;

class UpperMenuTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it provides the root and director used below.
        GameFixture::SetUp();
        menu = engine::makeRef<UpperMenu>();
        ASSERT_TRUE(menu);
        root->addChild(menu, 60, 4);
        auto* d = director->getEventDispatcher();
        // Each listener counts under its own event name. Reading events[name] in a check also
        // creates an entry with 0, so a test that expects events.empty() must not index the map
        // beforehand.
        for (const char* name :
             {CUSTOM_EVENT_MENU_MAIN_HELP, CUSTOM_EVENT_MENU_MAIN_SETTING, CUSTOM_EVENT_MENU_MAIN_DEBUG})
            d->addCustomEventListener(name, [this, name](engine::EventCustom*) { ++events[name]; });
        testsupport::runFrames(1);
    }

    void tapButton(int tag)
    {
        engine::Node* b = menu->getChildByTag(tag);
        ASSERT_NE(b, nullptr) << tag;
        // The button's position inside the menu serves as the point to tap, which fits only while
        // the menu itself is not moved.
        tap(b->getPosition());
    }

    engine::RefPtr<UpperMenu> menu;
    std::map<std::string, int> events;
};

TEST_F(UpperMenuTest, RowOfShareHelpAndSettings)
{
    const engine::Size vs = visible();
    struct Case {
        int tag;
        // Measured from the middle of the visible area, with the buttons 71 apart: 123, 194, 265.
        float x;
    } cases[] = {{UpperMenu::TAG_SHARE, vs.width / 2 + 123},
                 {UpperMenu::TAG_HELP, vs.width / 2 + 194},
                 {UpperMenu::TAG_SETTING, vs.width / 2 + 265}};
    for (const Case& c : cases) {
        engine::Node* b = menu->getChildByTag(c.tag);
        ASSERT_NE(b, nullptr) << c.tag;
        EXPECT_FLOAT_EQ(b->getPositionX(), c.x) << c.tag;
        EXPECT_FLOAT_EQ(b->getPositionY(), vs.height / 2 + 561) << c.tag;
        EXPECT_EQ(b->getLocalZOrder(), UpperMenu::Z_BUTTON);
    }
    EXPECT_EQ(menu->getChildByTag(UpperMenu::TAG_DEBUG), nullptr) << "no developer button in this build";
    // Catches a further button under any other tag, which the lookups by tag would not notice.
    EXPECT_EQ(menu->getChildrenCount(), 3u);
}

TEST_F(UpperMenuTest, OneGuardForAllButtonsForHalfASecond)
{
    tapButton(UpperMenu::TAG_HELP);
    EXPECT_EQ(events[CUSTOM_EVENT_MENU_MAIN_HELP], 1);
    // Time runs from the accepted help tap: the two taps at 0.3 s fall inside the half second and
    // are dropped.
    testsupport::runSeconds(0.3);
    tapButton(UpperMenu::TAG_SETTING);
    tapButton(UpperMenu::TAG_HELP);
    EXPECT_EQ(events[CUSTOM_EVENT_MENU_MAIN_SETTING], 0) << "settings within 0.5 s of help";
    EXPECT_EQ(events[CUSTOM_EVENT_MENU_MAIN_HELP], 1);
    EXPECT_EQ(plays(SE_BUTTON01), 1) << "an ignored tap makes no sound";
    EXPECT_NE(menu->getChildByTag(ParticleController::TAG_TAP_ICON), nullptr) << "every touch sparkles";

    testsupport::runSeconds(0.25);
    // At 0.55 s the guard is over. The tap counts only if the ignored taps at 0.3 s did not
    // restart the guard; otherwise just 0.25 s would have passed.
    tapButton(UpperMenu::TAG_SETTING);
    EXPECT_EQ(events[CUSTOM_EVENT_MENU_MAIN_SETTING], 1);
    EXPECT_EQ(events[CUSTOM_EVENT_MENU_MAIN_HELP], 1);
    EXPECT_EQ(plays(SE_BUTTON01), 2);
}

TEST_F(UpperMenuTest, ShareSavesTheScreenshotAndSharesItHalfASecondLater)
{
    tapButton(UpperMenu::TAG_SHARE);
    // The picture is written at the tap, while the share is asked for only later, so the file is
    // already there when it is handed on.
    EXPECT_TRUE(std::filesystem::exists(dataDir + UpperMenu::SCREENSHOT_NAME));
    EXPECT_TRUE(host::CallLog::instance().find("activity", "shareScreenshot").empty());
    // The two waits bracket the half second: nothing is shared at 0.45 s and exactly one share has
    // been made at 0.55 s.
    testsupport::runSeconds(0.45);
    EXPECT_TRUE(host::CallLog::instance().find("activity", "shareScreenshot").empty());
    testsupport::runSeconds(0.1);
    EXPECT_EQ(host::CallLog::instance().find("activity", "shareScreenshot").size(), 1u);
    EXPECT_TRUE(events.empty()) << "the share sends no event";
}

TEST_F(UpperMenuTest, SwitchedOffButtonsTakeNoTap)
{
    menu->setMenuEnabled(false);
    for (int tag : {UpperMenu::TAG_SHARE, UpperMenu::TAG_HELP, UpperMenu::TAG_SETTING}) {
        auto* b = dynamic_cast<engine::Widget*>(menu->getChildByTag(tag));
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isEnabled());
        // Tapped as well as asked, because a button could report itself switched off and still
        // send its event.
        tapButton(tag);
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(plays(SE_BUTTON01), 0);

    menu->setMenuEnabled(true);
    // No time has passed since the refused taps, so this also shows that a tap on a switched-off
    // button does not start the shared guard.
    tapButton(UpperMenu::TAG_HELP);
    EXPECT_EQ(events[CUSTOM_EVENT_MENU_MAIN_HELP], 1);
}

// A bottom-menu button of the test's own, that remembers how it was switched.
class FakeMenuButton : public MainMenuButton {
public:
    void setMenuEnabled(bool on) override
    {
        enabled = on;
        ++calls;
    }
    // Starts as on, so the first switch-off is visible as a change.
    bool enabled = true;
    // Counts the switches, to show that the menu reaches a button once per call and not twice.
    int calls = 0;
};

using MenuLayerTest = testsupport::GameFixture;

TEST_F(MenuLayerTest, DrivesTheButtonsItHolds)
{
    // A bare menu (init would build the real buttons) holding the test's own.
    engine::RefPtr<MenuLayer> menu(new (std::nothrow) MenuLayer());
    ASSERT_TRUE(menu);
    // The buttons it builds have tests of their own; here it holds fakes only.
    menu->removeAllChildren();
    menu->setMenuEnabled(false); // nothing to switch: no harm
    menu->setMenuVisible(false);
    // Taken as a base, so the count further down measures only what addMenuButton() adds.
    const size_t built = menu->getChildrenCount();

    auto gacha = engine::makeRef<FakeMenuButton>();
    auto data = engine::makeRef<FakeMenuButton>();
    menu->addMenuButton(gacha, MenuLayer::TAG_GACHA);
    menu->addMenuButton(data, MenuLayer::TAG_DATA);
    // An empty reference must be ignored: three calls add two children, hence built + 2 below.
    menu->addMenuButton({}, MenuLayer::TAG_SHOP);
    EXPECT_EQ(gacha->getLocalZOrder(), MenuLayer::Z_BUTTON);
    EXPECT_EQ(menu->getMenuButton(MenuLayer::TAG_DATA), data.get());
    EXPECT_EQ(menu->getChildrenCount(), built + 2);

    menu->setMenuEnabled(false);
    EXPECT_FALSE(gacha->enabled);
    EXPECT_FALSE(data->enabled);
    menu->setMenuEnabled(true);
    EXPECT_TRUE(gacha->enabled);
    // One call for off and one for on. The switch-off near the top came before this button was
    // added and does not count.
    EXPECT_EQ(data->calls, 2);

    menu->setMenuVisible(false);
    EXPECT_FALSE(gacha->isVisible());
    EXPECT_FALSE(data->isVisible());
    menu->setMenuVisible(true);
    EXPECT_TRUE(data->isVisible());
}

using BackLayerTest = testsupport::GameFixture;

TEST_F(BackLayerTest, InitAndReplaceShowTheStagePictureInTheSameLayer)
{
    const engine::Size vs = visible();
    struct Case {
        BackLayer::Type type;
        // Tag and level as the screen assigns them; replacing the picture must leave both alone.
        int tag, z;
    } cases[] = {{BackLayer::TYPE_BACK, 0, 10}, {BackLayer::TYPE_FRONT, 1, 50}};
    auto screen = engine::Layer::create();
    root->addChild(screen);
    for (const Case& c : cases) {
        auto layer = engine::makeRef<BackLayer>();
        // makeRef alone does not choose a picture: init takes the layer's type and the stage, here
        // stage 1.
        ASSERT_TRUE(layer && layer->init(c.type, 1));
        screen->addChild(layer, c.z, c.tag);
        engine::Sprite* bg = layer->getBg();
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->getTag(), BackLayer::TAG_BG);
        EXPECT_EQ(bg->getLocalZOrder(), BackLayer::Z_BG);
        EXPECT_EQ(bg->getPosition(), Vec2(vs.width / 2, vs.height / 2));
        const std::string first = ParamLoader::getStageParam(c.type, 1) + ".png";
        EXPECT_NE(bg->getDumpPicture().find(first), std::string::npos) << bg->getDumpPicture();

        layer->replaceBg(c.type, 4);
        const std::string next = ParamLoader::getStageParam(c.type, 4) + ".png";
        // If stages 1 and 4 shared a picture, the check for the new name would pass without any
        // change, so the test stops here in that case.
        ASSERT_NE(next, first);
        // bg was fetched before the change, so the same pointer means that code holding the sprite
        // can go on using it.
        EXPECT_EQ(layer->getBg(), bg) << "the picture is swapped, not the sprite";
        EXPECT_NE(bg->getDumpPicture().find(next), std::string::npos) << bg->getDumpPicture();
        EXPECT_EQ(screen->getChildByTag(c.tag), layer.get());
        EXPECT_EQ(layer->getLocalZOrder(), c.z);
        // Still one child: the new picture must not come as a second sprite above the old one.
        EXPECT_EQ(layer->getChildrenCount(), 1u);
        EXPECT_EQ(layer->getDescription(), "BackLayer");
    }
}

} // namespace

/*
 * Lays out a row of buttons from left to right and turns their taps into custom events on the
 * shared dispatcher. The three game buttons go through guardedPress, which plays the click, runs
 * the chosen member function and holds isTapEnabled false until a delayed action sets it back.
 * Sharing is the exception: it takes a screenshot and hands over to SNSModule without an event.
 */
#include "game/mainscreen/UpperMenu.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/SNSModule.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

using engine::Vec2;

UpperMenu::UpperMenu() = default;
UpperMenu::~UpperMenu() = default;

bool UpperMenu::init()
{
    if (!engine::Layer::init()) return false;
    // Positions count from the screen centre. With sharing on and no reserved slot, share stands
    // at W/2 - 90 + 142 = W/2 + 52, help at W/2 + 123 and settings at W/2 + 194; with sharing off,
    // help moves up to W/2 + 52.
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    const float y = vs.height / 2 + Y_ROW;
    // The slot UPPER_MENU_SC_ENABLED reserves stays empty.
    float x = vs.width / 2 + X_BASE + SHARE_GAP + (UPPER_MENU_SC_ENABLED ? SLOT_WIDTH : 0);

    auto place = [this](engine::RefPtr<engine::Button> button, int tag, void (UpperMenu::*action)()) {
        if (!button) return;
        // The sparkle comes with every touch; the sound and the action only when the guard lets the tap
        // through.
        MMUI::addButtonTouchHandler(
            button.get(), [this, action](engine::Ref*) { guardedPress(action); }, false);
        addChild(button, Z_BUTTON, tag);
    };
    if (UPPER_MENU_SNS_ENABLED) {
        place(MMUI::createButtonMenuShare(Vec2(x, y)), TAG_SHARE, &UpperMenu::shareAction);
        x += SLOT_WIDTH;
    }
    place(MMUI::createButtonMenuHelp(Vec2(x, y)), TAG_HELP, &UpperMenu::helpAction);
    x += SLOT_WIDTH;
    place(MMUI::createButtonMenuSetting(Vec2(x, y)), TAG_SETTING, &UpperMenu::settingAction);

    InitScene* root = InitScene::sharedInstance();
    // With no root or no gameDM the flag counts as not hidden, so DEBUG_BTN_MAIN alone decides.
    const bool debugHidden = root && root->gameDM && root->gameDM->debugMenuHidden;
    if (DEBUG_BTN_MAIN && !debugHidden) {
        if (auto button = MMUI::createButtonDebugText(Vec2(vs.width / 2 + X_DEBUG, vs.height / 2 + Y_DEBUG),
                                                      "デバッグ")) {
            // A plain listener instead of the guarded handler: debug taps neither wait for
            // isTapEnabled nor close it.
            button->addTouchEventListener([this](engine::Ref*, engine::Widget::TouchEventType type) {
                if (type == engine::Widget::TouchEventType::ENDED) debugAction();
            });
            addChild(button, Z_BUTTON, TAG_DEBUG);
        }
    }
    return true;
}

void UpperMenu::guardedPress(void (UpperMenu::*action)())
{
    if (!isTapEnabled) return;
    // Closed before the action runs, so a press arriving from within it is refused too.
    isTapEnabled = false;
    if (AudioEngineMN* s = InitScene::sound()) s->seButton();
    (this->*action)();
    runAction(engine::Sequence::create(engine::DelayTime::create(SEC_TAP_GUARD),
                                       engine::CallFunc::create([this] { isTapEnabled = true; })));
}

void UpperMenu::setMenuEnabled(bool on)
{
    // Tags 1, 2 and 4 have no child here and fail the cast; TAG_DEBUG is 6, beyond the loop's end.
    for (int tag = 0; tag <= TAG_SHARE; ++tag)
        if (auto* button = dynamic_cast<engine::Widget*>(getChildByTag(tag)))
            MMUI::buttonSetEnable(button, on);
}

void UpperMenu::helpAction()
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_MAIN_HELP);
}

void UpperMenu::settingAction()
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        CUSTOM_EVENT_MENU_MAIN_SETTING);
}

void UpperMenu::shareAction()
{
    MMUtil::saveScreenShotRect(SCREENSHOT_NAME);
    runAction(engine::Sequence::create(engine::DelayTime::create(SEC_SHARE_DELAY),
                                       engine::CallFunc::create([] { SNSModule::saveScreenshot(); })));
}

void UpperMenu::debugAction()
{
    if (AudioEngineMN* s = InitScene::sound()) s->seButton();
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_MAIN_DEBUG);
}

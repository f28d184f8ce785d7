/*
 * Puts two touch buttons into the main menu and turns their taps into custom events, so what opens
 * is left to the listeners. Both buttons report to press, which runs menuAction or showShopPopup
 * once its guard lets the tap through. The position set by initMenu is read by the balloon code,
 * so initMenu has to run first. The gem count is read from the game store when the balloon is
 * built and again on each balloon event.
 */
#include "game/dressgacha/ShopButton.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/ParticleController.h"

using namespace engine;

namespace {

constexpr const char* kGuardKey = "ShopButton.guard";

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

int gems()
{
    // Without a root scene or a game store the count reads 0.
    InitScene* root = InitScene::sharedInstance();
    return root && root->gameDM ? root->gameDM->getItemGem() : 0;
}

} // namespace

RefPtr<ShopButton> ShopButton::create()
{
    return engine::makeRef<ShopButton>();
}

ShopButton::ShopButton() = default;

ShopButton::~ShopButton()
{
    // The listener's lambda holds a bare this, so it has to be gone before the object is.
    removeCustomEvent();
}

bool ShopButton::init()
{
    if (!MainMenuButton::init()) return false;
    initCustomEvent();
    initMenu();
    initBalloon();
    return true;
}

void ShopButton::initCustomEvent()
{
    // A second call replaces the listener instead of adding another.
    removeCustomEvent();
    balloonListener_ = dispatcher()->addCustomEventListener(CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION,
                                                            [this](EventCustom* e) { updateBalloon(e); });
}

// Only this button's own listener: the next screen may hear the same name.
void ShopButton::removeCustomEvent()
{
    if (balloonListener_) dispatcher()->removeEventListener(balloonListener_);
    balloonListener_ = nullptr;
}

Button* ShopButton::getButton() const
{
    return dynamic_cast<Button*>(getChildByTag(TAG_BUTTON));
}

Button* ShopButton::getBalloon() const
{
    return dynamic_cast<Button*>(getChildByTag(TAG_BALLOON));
}

void ShopButton::press(Widget* w, Widget::TouchEventType type, void (ShopButton::*action)())
{
    if (type == Widget::TouchEventType::BEGAN) {
        ParticleController::tapIcon(this, w->getPosition());
        return;
    }
    if (type != Widget::TouchEventType::ENDED || !tapEnabled) return;
    // Shut before the action runs. The flag is shared, so a second finger lifted from the other
    // button within SEC_TAP_GUARD does nothing.
    tapEnabled = false;
    InitScene* root = InitScene::sharedInstance();
    if (root && root->audioEngine) root->audioEngine->seButton();
    (this->*action)();
    scheduleOnce([this](float) { tapEnabled = true; }, SEC_TAP_GUARD, kGuardKey);
}

void ShopButton::initMenu()
{
    const Size vs = Director::getInstance()->getVisibleSize();
    // Stored before the button is made, so the balloon has its place even when no button comes
    // back.
    buttonPos = Vec2(vs.width / 2, vs.height / 2 + H_MAIN_MENU);
    auto button = MMUI::createButtonMainMenuShop(buttonPos);
    if (!button) return;
    button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
        press(static_cast<Widget*>(sender), type, &ShopButton::menuAction);
    });
    addChild(button, Z_BUTTON, TAG_BUTTON);
}

void ShopButton::menuAction()
{
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_MAIN_SHOP);
}

void ShopButton::initBalloon()
{
    auto balloon = MMUI::createButtonBaloonPlus(buttonPos + Vec2(0, BALLOON_Y));
    if (!balloon) return;
    balloon->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
        press(static_cast<Widget*>(sender), type, &ShopButton::showShopPopup);
    });
    const Size bs = balloon->getContentSize();
    // Anchored at its right edge, so the number grows to the left: 9 and 1000 end at the same
    // point.
    if (auto count = MMUI::createLabelCV(
            TextFormat::fill("%d", gems()), Vec2(bs.width / 2 + COUNT_X, bs.height / 2 + COUNT_Y),
            FONT_SIZE_COUNT, ParamLoader::getFontName(), COLOR_SHOP_BALLOON_TEXT, Vec2(1, 0.5f)))
        balloon->addChild(count, Z_COUNT, TAG_COUNT);
    addChild(balloon, Z_BALLOON, TAG_BALLOON);
    startActionShopBalloon();
}

void ShopButton::updateBalloon(EventCustom*)
{
    // The event's data is not used. The count is read afresh, so new gems must be in the store
    // before the event is sent.
    Button* balloon = getBalloon();
    if (auto* count = balloon ? dynamic_cast<Label*>(balloon->getChildByTag(TAG_COUNT)) : nullptr)
        count->setString(TextFormat::fill("%d", gems()));
}

void ShopButton::startActionShopBalloon()
{
    Button* balloon = getBalloon();
    if (!balloon) return;
    // Clears a running bounce, so a second call does not stack two. The jump's target is the
    // resting place, so the balloon bounces on the spot.
    balloon->stopAllActions();
    balloon->runAction(RepeatForever::create(
        JumpTo::create(BALLOON_JUMP_TIME, buttonPos + Vec2(0, BALLOON_Y), BALLOON_JUMP_HEIGHT, 1).get()));
    balloon->setVisible(true);
}

void ShopButton::stopActionShopBalloon()
{
    Button* balloon = getBalloon();
    if (!balloon) return;
    balloon->stopAllActions();
    balloon->setVisible(false);
}

void ShopButton::setMenuEnabled(bool on)
{
    // Only the menu button is switched; the balloon is left as it is.
    if (Button* button = getButton()) button->setEnabled(on);
}

void ShopButton::showShopPopup()
{
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_POP_SHOP_OPEN);
}

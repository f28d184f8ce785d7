/*
 * Puts one image button into a node and keeps a badge on it in step with the list of newly
 * released outfits. init builds the button before it checks the badge, because the badge is a
 * child of the button and is found through it by tag. Afterwards a custom event repeats that
 * check, while a tap only dispatches another event and leaves the scene change to whoever listens.
 */
#include "game/dressgacha/DressButton.h"

#include "engine/scene/Director.h"

#include "game/dressgacha/DressUnlockLayer.h"
#include "game/frame/GameConst.h"
#include "game/toolkit/MMUI.h"

using engine::Vec2;

engine::RefPtr<DressButton> DressButton::create()
{
    return engine::makeRef<DressButton>();
}

DressButton::DressButton() = default;

DressButton::~DressButton()
{
    // The listener captures this, so it has to be gone before the object is.
    removeCustomEvent();
}

bool DressButton::init()
{
    if (!engine::Node::init()) return false;
    initCustomEvent();
    initMenu();
    checkShowNew();
    return true;
}

void DressButton::initCustomEvent()
{
    // Clearing first keeps a second call from registering the handler twice.
    removeCustomEvent();
    listeners_.add(CUSTOM_EVENT_MENU_DRESS_CHECK_SHOW_NEW,
                   [this](engine::EventCustom* e) { checkShowNewEvent(e); });
}

void DressButton::removeCustomEvent()
{
    listeners_.clear();
}

void DressButton::initMenu()
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    buttonPos = Vec2(vs.width / 2 + W_GAP_MAIN_MENU, vs.height / 2 + H_MAIN_MENU);
    auto button = MMUI::createButtonMainMenuDress(buttonPos);
    // With no button the node stays empty: getBadge gives null and showNew returns early.
    if (!button) return;
    MMUI::addButtonTouchHandler(button.get(), [](engine::Ref*) {
        // The main screen's move ignores a second request while it leaves.
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            CUSTOM_EVENT_TRANS_DRESS_SCENE);
    });
    addChild(button, Z_BUTTON, TAG_BUTTON);
}

void DressButton::checkShowNew()
{
    if (!DressUnlockLayer::releasedNewIds().empty())
        showNew();
    else if (engine::Node* badge = getBadge())
        badge->setVisible(false);
}

void DressButton::checkShowNewEvent(engine::EventCustom*)
{
    checkShowNew();
}

void DressButton::showNew()
{
    engine::Button* button = getButton();
    if (!button) return;
    engine::Node* badge = getBadge();
    if (!badge) {
        // The badge is made on first need and afterwards only shown or hidden, so repeated events
        // do not stack copies.
        auto made = MMUI::createSprite(IMG_NEW, Vec2(0, 0), Vec2(0, 0));
        if (!made) return;
        button->addChild(made, Z_NEW, TAG_NEW);
        badge = made.get();
    }
    badge->setVisible(true);
}

void DressButton::hideNew()
{
    if (engine::Node* badge = getBadge()) badge->setVisible(false);
}

void DressButton::setMenuEnabled(bool on)
{
    MMUI::buttonSetEnable(getButton(), on);
}

engine::Button* DressButton::getButton() const
{
    return dynamic_cast<engine::Button*>(getChildByTag(TAG_BUTTON));
}

engine::Node* DressButton::getBadge() const
{
    engine::Button* button = getButton();
    return button ? button->getChildByTag(TAG_NEW) : nullptr;
}

/*
 * Puts up one button, sends an event when it is tapped and keeps the badge on it in step with the
 * new flags in the game data. init registers the listener, adds the button and only then reads the
 * flags, because the badge hangs on the button and needs it to exist. Later events run the same
 * check again, so the badge follows the flags.
 */
#include "game/story/DataButton.h"

#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/toolkit/MMUI.h"

using engine::Vec2;

DataButton::DataButton() = default;

DataButton::~DataButton()
{
    removeCustomEvent();
}

bool DataButton::init()
{
    if (!engine::Node::init()) return false;
    initCustomEvent();
    initMenu();
    checkShowNew();
    return true;
}

void DataButton::initCustomEvent()
{
    // Clearing first means a repeated call leaves one listener, not two that both run the check.
    removeCustomEvent();
    listeners_.add(CUSTOM_EVENT_MENU_DATA_CHECK_SHOW_NEW,
                   [this](engine::EventCustom* e) { checkShowNewEvent(e); });
}

void DataButton::removeCustomEvent()
{
    listeners_.clear();
}

void DataButton::initMenu()
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    buttonPos = Vec2(vs.width / 2 + 2 * W_GAP_MAIN_MENU, vs.height / 2 + H_MAIN_MENU);
    auto button = MMUI::createButtonMainMenuData(buttonPos);
    if (!button) return;
    MMUI::addButtonTouchHandler(button.get(), [](engine::Ref*) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            CUSTOM_EVENT_MENU_MAIN_DATA);
    });
    addChild(button, Z_BUTTON, TAG_BUTTON);
}

void DataButton::checkShowNew()
{
    InitScene* root = InitScene::sharedInstance();
    const GameDM* dm = root ? root->gameDM.get() : nullptr;
    if (!dm) return;
    bool any = dm->isDataOpeningNew();
    // Both loop conditions test the result, so the scan stops at the first new story. Stages count
    // from 1 and stories from 0, while endings run from 0 up to and including MAX_ENDING.
    for (int s = 1; s <= STAGE_ALL && !any; ++s)
        for (int j = 0; j < STAGE_STORY_NUM && !any; ++j)
            any = dm->isDataStoryNew(s, j);
    any = any || dm->isDataForkNew();
    for (int e = 0; e <= MAX_ENDING && !any; ++e)
        any = dm->isDataCompleteNew(e);
    if (any)
        showNew();
    else if (engine::Button* button = getButton())
        if (engine::Node* badge = button->getChildByTag(TAG_NEW)) badge->setVisible(false);
}

void DataButton::checkShowNewEvent(engine::EventCustom*)
{
    checkShowNew();
}

void DataButton::showNew()
{
    engine::Button* button = getButton();
    if (!button) return;
    engine::Node* badge = button->getChildByTag(TAG_NEW);
    // The badge is made on first need. Hiding leaves it on the button, so a later call finds it by
    // its tag and only makes it visible.
    if (!badge) {
        auto made = MMUI::createSprite(IMG_NEW, Vec2(0, 0), Vec2(0, 0));
        if (!made) return;
        button->addChild(made, Z_NEW, TAG_NEW);
        badge = made.get();
    }
    badge->setVisible(true);
}

void DataButton::hideNew()
{
    if (engine::Button* button = getButton())
        if (engine::Node* badge = button->getChildByTag(TAG_NEW)) badge->setVisible(false);
}

void DataButton::setMenuEnabled(bool on)
{
    MMUI::buttonSetEnable(getButton(), on);
}

engine::Button* DataButton::getButton() const
{
    return dynamic_cast<engine::Button*>(getChildByTag(TAG_BUTTON));
}

/*
 * Builds the bottom menu's buttons and switches them as a group. init gives each button its tag
 * and addMenuButton adds it, skipping one that failed to build, so the menu still comes up with
 * the rest. The two setters find the buttons again by counting tags from 0 to BUTTON_NUM - 1, so a
 * button tagged outside that range would be added but not switched.
 */
#include "game/mainscreen/MenuLayer.h"

#include "game/dressgacha/DressButton.h"
#include "game/dressgacha/GachaButton.h"
#include "game/dressgacha/ShopButton.h"
#include "game/mainscreen/ExpLargeButton.h"
#include "game/mainscreen/MainMenuButton.h"
#include "game/story/DataButton.h"

MenuLayer::MenuLayer() = default;
MenuLayer::~MenuLayer() = default;

bool MenuLayer::init()
{
    if (!engine::Layer::init()) return false;
    // The buttons go here in tag order, each built and placed by its own class,
    // e.g. addMenuButton(ExpLargeButton::create(), TAG_EXP_LARGE).
    addMenuButton(ExpLargeButton::create(), TAG_EXP_LARGE);
    addMenuButton(GachaButton::create(), TAG_GACHA);
    addMenuButton(ShopButton::create(), TAG_SHOP);
    addMenuButton(DressButton::create(), TAG_DRESS);
    engine::RefPtr<DataButton> data = engine::makeRef<DataButton>();
    if (data) addMenuButton(data, TAG_DATA);
    return true;
}

void MenuLayer::addMenuButton(const engine::RefPtr<MainMenuButton>& button, int tag)
{
    if (button) addChild(button, Z_BUTTON, tag);
}

MainMenuButton* MenuLayer::getMenuButton(int tag) const
{
    // Null for a tag whose button was not built; the setters rely on that.
    return dynamic_cast<MainMenuButton*>(getChildByTag(tag));
}

void MenuLayer::setMenuEnabled(bool on)
{
    for (int tag = 0; tag < BUTTON_NUM; ++tag)
        if (MainMenuButton* button = getMenuButton(tag)) button->setMenuEnabled(on);
}

void MenuLayer::setMenuVisible(bool on)
{
    for (int tag = 0; tag < BUTTON_NUM; ++tag)
        if (MainMenuButton* button = getMenuButton(tag)) button->setVisible(on);
}

void MenuLayer::initCustomEvent() {}
void MenuLayer::removeCustomEvent() {}

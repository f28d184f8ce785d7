// The collection book's button in the bottom menu. It opens the book
// ("ce_EenuMainData") and carries a red badge while any entry of the book
// is new; the badge is checked when the button is built and again whenever
// "ce_MenuDataCheckShowNew" is sent (a story reached, the book closed).
#pragma once

#include "game/mainscreen/MainMenuButton.h"

#include "engine/base/Geometry.h"
#include "engine/event/CustomListenerGroup.h"
#include "engine/ui/Button.h"

#include <string>

class DataButton : public MainMenuButton {
public:
    static constexpr int TAG_BUTTON = 0;
    static constexpr int Z_BUTTON = 1;
    static constexpr int TAG_NEW = 1;
    static constexpr int Z_NEW = 1;
    static constexpr const char* IMG_NEW = "main_ui_gacha_red.png";

    DataButton();
    ~DataButton() override;
    bool init() override;
    std::string getDescription() const override { return "DataButton"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initMenu();
    // Whether any entry of the book is new; shows or hides the badge.
    void checkShowNew();
    void checkShowNewEvent(engine::EventCustom* event);
    void showNew();
    void hideNew();
    void setMenuEnabled(bool on) override;

    engine::Button* getButton() const;

    // Where the button stands, for the tap sparkle.
    engine::Vec2 buttonPos;

private:
    // Removed by handle: the dress-up button listens under the same name,
    // and the next main screen's button registers before this one goes.
    engine::CustomListenerGroup listeners_;
};

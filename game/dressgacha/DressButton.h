// The dress-up button of the main screen's bottom menu. A tap asks for the
// dress-up scene ("ce_TransDressScene"); a red badge shows while an outfit
// an ending released has not been seen in the dress-up scene yet. The badge
// is checked when the button is built and on every "ce_MenuDataCheckShowNew"
// (the collection book's badge event, which shares the name).
#pragma once

#include "game/mainscreen/MainMenuButton.h"

#include "engine/base/Geometry.h"
#include "engine/event/CustomListenerGroup.h"
#include "engine/ui/Button.h"

#include <string>

class DressButton : public MainMenuButton {
public:
    static constexpr int TAG_BUTTON = 0;
    static constexpr int Z_BUTTON = 1;
    static constexpr int TAG_NEW = 1;
    static constexpr int Z_NEW = 1;
    static constexpr const char* IMG_NEW = "main_ui_gacha_red.png";

    static engine::RefPtr<DressButton> create();

    DressButton();
    ~DressButton() override;
    bool init() override;
    std::string getDescription() const override { return "DressButton"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initMenu();
    void checkShowNew();
    void checkShowNewEvent(engine::EventCustom* event);
    void showNew();
    // Nothing in the game calls it: checkShowNew hides the badge itself.
    void hideNew();
    void setMenuEnabled(bool on) override;

    engine::Button* getButton() const;
    engine::Node* getBadge() const;

    // Where the button stands, for the tap sparkle.
    engine::Vec2 buttonPos;

private:
    // Removed by handle: the collection book's button listens under the
    // same name, and the next main screen's buttons register before these go.
    engine::CustomListenerGroup listeners_;
};

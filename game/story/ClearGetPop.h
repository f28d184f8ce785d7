// The clear reward at the end of a run: the medal icon hopping on the
// cleared picture, the congratulation, "x 5,000", a close button and a
// button to the game's store page. Building it pays the reward that the
// ending's reset left owed, in one save with the clearing of that mark, so
// the medals are paid once however often the popup is built or closed.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <string>

class GameDM;

class ClearGetPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    // Laid over the popup: its title ribbon holds words, so there is one
    // picture per language (getLocalizedPictureName).
    static constexpr const char* IMG_OVERLAY = "popup_m_clear";
    static constexpr const char* IMG_ICON = "item_gacha.png";

    // Children of the popup picture.
    static constexpr int Z_OVERLAY = 10;
    static constexpr int TAG_ICON = 0;
    static constexpr int Z_ICON = 20;
    static constexpr int TAG_CLOSE = 1;
    static constexpr int TAG_STORE = 2;
    static constexpr int Z_MENU = 40;
    static constexpr int TAG_HEADING = 3; // the amount below it has no tag
    static constexpr int Z_TEXT = 30;

    static constexpr float ICON_Y = 345.0f;
    static constexpr float ICON_JUMP_TIME = 1.0f;
    static constexpr float ICON_JUMP_HEIGHT = 10.0f;
    static constexpr float STORE_Y = 150.0f;
    static constexpr float HEADING_Y = 490.0f;
    static constexpr float HEADING_W = 680.0f;
    static constexpr float HEADING_H = 80.0f;
    static constexpr float AMOUNT_Y = 240.0f;
    static constexpr float FONT_SIZE_TEXT = 34.0f;

    // Lines of the text table.
    static constexpr int TEXT_HEADING = 45;
    static constexpr int TEXT_STORE = 46;

    // Pays CLEAR_MEDAL_NUM medals when a clear reward is owed, marks it
    // paid and saves the sub map; false (and nothing changed) when none is owed.
    static bool grantClearReward(GameDM& dm);
    // "x " and the medals, grouped by thousands.
    static std::string amountText();

    ClearGetPop();
    ~ClearGetPop() override;
    bool init() override;
    std::string getDescription() const override { return "ClearGetPop"; }

    void initPopup();
    void initIcon();
    void initMenu();
    void initText();
    // The grant alone.
    void addMedal();
    // Whether the close button takes presses.
    void setMenuEnabled(bool on);
};

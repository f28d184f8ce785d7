// What today's login bonus gave: the reward in its cell, "Day N bonus!" and
// the line that names the item and its count, with a way to the gacha for
// spending medals. The bonus is already granted and saved when this opens.
// Closing reports 1 to the owner's close callback.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <string>

class LoginBonusResultPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    // Laid over the popup: its title ribbon holds words, so there is one
    // picture per language (getLocalizedPictureName).
    static constexpr const char* IMG_POPUP_OVER = "pop_M_login2";
    static constexpr const char* IMG_FRAME = "login_frame.png";

    // Children of the popup picture.
    static constexpr int TAG_CLOSE = 1;
    static constexpr int TAG_GACHA = 2;
    static constexpr int TAG_FRAME = 3;
    static constexpr int Z_OVER = 10;
    static constexpr int Z_FRAME = 10;
    static constexpr int Z_TEXT = 30;
    static constexpr int Z_BUTTON = 40;

    static constexpr float GACHA_Y = 103.0f;
    static constexpr float FRAME_Y = 424.0f;
    static constexpr float TITLE_Y = 290.0f;
    static constexpr float MESSAGE_Y = 255.0f;
    static constexpr float FONT_SIZE_TEXT = 30.0f;

    // Lines of the text table.
    static constexpr int TEXT_TITLE = 39;
    static constexpr int TEXT_MESSAGE = 40;
    static constexpr int TEXT_GACHA = 41;
    static constexpr int TEXT_GEM = 1;
    static constexpr int TEXT_MEDAL = 2;

    bool init() override;
    void init(int day);
    std::string getDescription() const override { return "LoginBonusResultPop"; }

private:
    // The way to the gacha is asked for once.
    bool gachaAsked_ = false;
};

// An after-ending popup: the info visitor beside a balloon with the
// congratulation, a close button and a button to the game's store page.
// Nothing in the game opens it at present; the ending scene keeps its
// opener for a later release.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <string>

class LeadClearPopup : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    static constexpr const char* IMG_BALLOON = "menu_fukidashi.png";

    // Children of the popup picture.
    static constexpr int TAG_CHARA = 0, Z_CHARA = 10;
    // The info visitor's first figure, in its popup mode.
    static constexpr int CHARA_FIGURE = 1;
    static constexpr int TAG_BALLOON = 1;
    static constexpr int Z_BALLOON = 10;
    static constexpr int TAG_CLOSE = 3;
    static constexpr int TAG_STORE = 4;
    static constexpr int Z_MENU = 30;
    // In the balloon.
    static constexpr int TAG_TEXT = 2;
    static constexpr int Z_TEXT = 10;

    static constexpr float CLOSE_Y = 230.0f;
    static constexpr float STORE_Y = 100.0f;
    static constexpr float BALLOON_X = 444.0f;
    static constexpr float BALLOON_Y = 495.0f;
    static constexpr float TEXT_DX = 12.0f;
    static constexpr float TEXT_W = 420.0f;
    static constexpr float TEXT_H = 230.0f;
    static constexpr float TEXT_SIZE = 30.0f;

    // Lines of the text table. The close button says "later" (the review
    // popup's line), so that the two buttons do not read alike.
    static constexpr int TEXT_BALLOON = 45;
    static constexpr int TEXT_CLOSE = 21;
    static constexpr int TEXT_STORE = 46;

    LeadClearPopup();
    ~LeadClearPopup() override;
    bool init() override;
    std::string getDescription() const override { return "LeadClearPopup"; }

    // How many endings, the true one included, have been reached.
    static int checkClear();
};

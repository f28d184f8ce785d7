// The visitor asks the player to review the game. "Review" stores that the
// player was asked, saves, opens the game's store page and reports true;
// "later" reports false. Either closes the popup with 0; only the first tap
// counts.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <functional>
#include <string>

class MMBaseChara;

class ReviewPopup : public MMBasePopup {
public:
    using ResultCallback = std::function<void(ReviewPopup* popup, bool reviewed)>;

    static constexpr const char* IMG_POPUP = "popup_m.png";
    static constexpr const char* IMG_BALLOON = "menu_fukidashi.png";
    // The info visitor's first figure, in its popup mode.
    static constexpr int CHARA_FIGURE = 1;
    static constexpr int TAG_REVIEW = 1;
    static constexpr int TAG_LATER = 2;
    static constexpr int TAG_CHARA = 3;
    static constexpr int TAG_BALLOON = 4;
    static constexpr int TAG_BALLOON_TEXT = 5;
    static constexpr int Z_BUTTON = 1;
    static constexpr int Z_CONTENT = 10;
    static constexpr int TEXT_ASK = 19;
    static constexpr int TEXT_REVIEW = 20;
    static constexpr int TEXT_LATER = 21;
    static constexpr float REVIEW_Y = 243.0f;
    static constexpr float LATER_Y = 107.0f;
    static constexpr float BALLOON_X = 444.0f;
    static constexpr float BALLOON_Y = 495.0f;
    static constexpr float BALLOON_TEXT_DX = 12.0f;
    static constexpr float BALLOON_TEXT_W = 420.0f;
    static constexpr float BALLOON_TEXT_H = 230.0f;
    static constexpr float FONT_SIZE_BALLOON = 30.0f;

    bool init() override;
    std::string getDescription() const override { return "ReviewPopup"; }

    void initPopup();
    void initMenu();
    void initContents();

    void sendStore();
    // Not called in this build.
    void setDBNeverShow();
    void addBonusStageItem();

    ResultCallback resultCallback;

private:
    void answer(bool reviewed);

    bool tapArmed_ = true;
};

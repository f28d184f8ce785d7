// The result of a gacha play: the prize in its frame with sparkles, a line
// naming it, a close button, and an "again" button that starts one more
// play by rewarded video while video plays remain.
//
// The prize is already credited and saved when this popup opens; the popup
// only shows it. It closes with 1 (closed) or 0 (a video was started: the
// play button hears the video's answer). The "again" button goes off at its
// first tap, and on again only when no video could be shown.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <functional>
#include <string>

class GachaResultPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    static constexpr const char* IMG_FRAME = "login_frame.png";
    static constexpr const char* IMG_ITEM_MEDAL = "item_gacha.png";
    static constexpr const char* IMG_ITEM_GEM = "item_gem.png";
    static constexpr const char* IMG_FUKIDASHI = "gacha_fukidashi.png";

    // Children of the popup picture.
    static constexpr int TAG_CLOSE = 1;
    static constexpr int TAG_AGAIN = 2;
    static constexpr int Z_MENU = 40;
    static constexpr int TAG_FRAME = 3;
    static constexpr int Z_FRAME = 10;
    static constexpr int Z_ITEM = 20;
    static constexpr int Z_TEXT = 30;
    static constexpr int Z_EFFECT = 5;
    // The balloon on the "again" button, and its label.
    static constexpr int TAG_FUKIDASHI = 4;
    static constexpr int Z_FUKIDASHI = 10;
    static constexpr int TAG_FUKIDASHI_TEXT = 5;
    static constexpr int Z_FUKIDASHI_TEXT = 1;

    static constexpr float AGAIN_Y = 141.0f;
    static constexpr float PRIZE_Y = 541.0f;
    static constexpr float FRAME_SCALE = 1.5f;
    static constexpr float TEXT_Y = 354.0f;
    static constexpr float FONT_SIZE_TEXT = 30.0f;
    static constexpr float FUKIDASHI_X = 544.0f;
    static constexpr float FUKIDASHI_Y = 140.0f;
    static constexpr float FUKIDASHI_TEXT_X = 80.0f;
    static constexpr float FUKIDASHI_TEXT_Y = 90.0f;
    static constexpr float FUKIDASHI_TEXT_W = 125.0f;
    static constexpr float FUKIDASHI_TEXT_H = 65.0f;
    static constexpr float FONT_SIZE_FUKIDASHI = 30.0f;
    // Sparkles on the prize at these times after the popup is built.
    static constexpr float EFFECT_TIMES[3] = {0.2f, 0.6f, 1.0f};

    // Lines of the text table.
    static constexpr int TEXT_GEM = 1;
    static constexpr int TEXT_MEDAL = 2;
    static constexpr int TEXT_RESULT = 40;
    static constexpr int TEXT_AGAIN = 43;
    static constexpr int TEXT_FUKIDASHI = 44;
    static constexpr int TEXT_NO_MOVIE = 65;

    // Close results.
    static constexpr int RESULT_MOVIE = 0;
    static constexpr int RESULT_CLOSE = 1;

    static constexpr int ITEM_TYPE_MEDAL = 1;

    GachaResultPop();
    ~GachaResultPop() override;
    bool init() override;
    void init(int itemType, int amount);
    std::string getDescription() const override { return "GachaResultPop"; }

    void initPopup();
    void initMenu();
    void initFukidashi();
    void showEffect();
    void initContents(int itemType, int amount);
    void checkShowMovie();

    engine::Button* getAgainButton() const;

    // Shows the video for the "again" button; the scene points it at the play
    // button, which waits for the answer. Empty: the popup shows the video itself.
    std::function<void()> showMovieCallback;
};

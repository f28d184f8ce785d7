// The refill popup of the special food: with the stock empty it offers the
// whole stock at once for ITEM_NUM_RECOVERY_EXP_L gems or for a rewarded
// video watched to the end. Too few gems send the player to the gem shop.
// The two offers share one guard, so one press pays for one refill.
//
// The video's answer goes to the refill controller (it outlives this popup)
// which hands it back here while the popup is open.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <functional>
#include <string>

class ExpLRecoverPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    // The info visitor's first figure, in its popup mode.
    static constexpr int CHARA_FIGURE = 1;
    static constexpr const char* IMG_BALLOON = "menu_fukidashi.png";
    static constexpr const char* IMG_ICON = "main_ui_exp.png";

    // Children of the popup picture.
    static constexpr int TAG_CHARA = 0, Z_CHARA = 10;
    static constexpr int TAG_BALLOON = 1, Z_BALLOON = 10;
    static constexpr int TAG_ITEM = 2, Z_ITEM = 30;
    static constexpr int TAG_MOVIE = 3, Z_MOVIE = 30;
    static constexpr int TAG_CLOSE = 4, Z_CLOSE = 30;
    static constexpr int TAG_NOTE = 8, Z_NOTE = 10;
    // Children of the balloon and of the video button.
    static constexpr int TAG_ICON = 5, Z_ICON = 1;
    static constexpr int TAG_TEXT = 6, Z_TEXT = 10;
    static constexpr int TAG_WAIT = 7, Z_WAIT = 1;
    static constexpr int Z_WARNING = 100;

    static constexpr float BALLOON_X = 444.0f;
    static constexpr float BALLOON_Y = 495.0f;
    static constexpr float TEXT_X = 12.0f;
    static constexpr float TEXT_W = 420.0f;
    static constexpr float TEXT_H = 230.0f;
    static constexpr float FONT_SIZE_TEXT = 30.0f;
    static constexpr float ICON_Y = 70.0f;
    static constexpr float ICON_JUMP_HEIGHT = 10.0f;
    static constexpr float ICON_JUMP_TIME = 1.0f;
    static constexpr float ITEM_Y = 243.0f;
    static constexpr float MOVIE_Y = 107.0f;
    static constexpr float NOTE_Y = 37.0f;
    static constexpr float FONT_SIZE_NOTE = 22.0f;
    static constexpr engine::Color3B COLOR_NOTE{150, 150, 150};
    static constexpr engine::Color3B COLOR_DISABLED{100, 100, 100};

    // Lines of the text table.
    static constexpr int TEXT_NOTE = 64;
    static constexpr int TEXT_NO_MOVIE = 65;
    static constexpr int TEXT_BODY = 71;
    static constexpr int TEXT_ITEM = 72;
    static constexpr int TEXT_MOVIE = 73;
    static constexpr int TEXT_FULL = 75;

    ExpLRecoverPop();
    ~ExpLRecoverPop() override;
    bool init() override;
    void init(bool movieEnabled);
    std::string getDescription() const override { return "ExpLRecoverPop"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initPopup();
    void initMenu();
    void initContents();

    void setWailMovieTime(int seconds);
    void setMovieButtonEnabled(bool on);
    void setMenuEnabled(bool on);

    void recoverExpLItem();
    void checkPlayMovie();
    // The refill video's answer, from the controller.
    void callbackMovieComplete(bool watched);
    void showWarningExpLFull();
    bool isExpLCountFull();

    engine::Button* getMenuButton(int tag) const;

    // The one-press guard of the two offers.
    bool ready = true;
    bool movieEnabled = false;
    bool built = false;
    // Told when a video is shown, so its answer is awaited.
    std::function<void()> movieStartCallback;

private:
    void pressItem();
    void pressMovie();
};

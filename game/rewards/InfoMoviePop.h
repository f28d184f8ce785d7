// The info visitor's offer: the visitor beside a speech balloon promising
// gems, a two-digit countdown of the visitor's remaining stay, a video
// button and a close button. The popup only starts the video and tells its
// owner; the owner gives the gems when the video's result arrives. When
// the visitor's stay runs out the owner removes the popup at once, without
// a result.
#pragma once

#include "engine/event/CustomListenerGroup.h"
#include "game/rewards/OfferResultCallback.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>

class InfoMoviePop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    static constexpr const char* IMG_BALLOON = "menu_fukidashi.png";
    static constexpr const char* IMG_BALLOON_GEM = "item_icon_gem.png";
    static constexpr const char* IMG_COUNT_PLATE = "btn_info_count.png";
    static constexpr const char* IMG_DIGIT_FORMAT = "bonus_count_%d.png";

    // Children of the popup picture.
    static constexpr int TAG_CLOSE = 0;
    static constexpr int TAG_MOVIE = 1;
    static constexpr int TAG_NOTE = 3;
    static constexpr int TAG_CHARA = 5;
    static constexpr int TAG_BALLOON = 7;
    static constexpr int TAG_COUNT_PLATE = 9;
    // Children of the balloon and of the countdown plate.
    static constexpr int TAG_BALLOON_GEM = 6;
    static constexpr int TAG_BALLOON_TEXT = 8;
    static constexpr int TAG_COUNT_TENS = 10;
    static constexpr int TAG_COUNT_UNITS = 11;
    static constexpr int Z_MENU = 30;
    static constexpr int Z_CONTENTS = 10;
    static constexpr int Z_BALLOON_GEM = 1;

    // Places on the picture (x from its left edge unless said).
    static constexpr float MOVIE_Y = 107.0f;
    static constexpr float BALLOON_X = 444.0f;
    static constexpr float BALLOON_Y = 495.0f;
    static constexpr float BALLOON_TEXT_DX = 12.0f;
    static constexpr float BALLOON_TEXT_W = 420.0f;
    static constexpr float BALLOON_TEXT_H = 230.0f;
    static constexpr float BALLOON_GEM_Y = 80.0f;
    static constexpr float FONT_SIZE_BALLOON = 30.0f;
    static constexpr float GEM_JUMP_TIME = 1.0f;
    static constexpr float GEM_JUMP_HEIGHT = 10.0f;
    static constexpr float NOTE_Y = 37.0f;
    static constexpr float FONT_SIZE_NOTE = 22.0f;
    static constexpr engine::Color3B COLOR_NOTE_TEXT{150, 150, 150};
    static constexpr float COUNT_PLATE_Y = 243.0f;
    // On the plate, from its centre.
    static constexpr float COUNT_LEAD_DX = -90.0f;
    static constexpr float COUNT_TAIL_DX = 85.0f;
    static constexpr float COUNT_TEXT_DY = -12.0f;
    static constexpr float COUNT_DIGIT_DX = 25.0f;
    static constexpr float FONT_SIZE_COUNT = 28.0f;

    // Lines of the text table.
    static constexpr int TEXT_MOVIE = 62;
    static constexpr int TEXT_BALLOON = 63;
    static constexpr int TEXT_NOTE = 64;
    static constexpr int TEXT_NO_MOVIE = 65;
    static constexpr int TEXT_COUNT_LEAD = 68;
    static constexpr int TEXT_COUNT_TAIL = 69;

    InfoMoviePop();
    ~InfoMoviePop() override;
    bool init() override;
    void init(int figure);
    std::string getDescription() const override { return "InfoMoviePop"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initPopup();
    void initMenu();
    void initContents();
    void initCounter();

    // The seconds the visitor still stays, as two digits (0..99).
    void showCount(int seconds);
    void showCountEvent(engine::EventCustom* event);
    // Gone at once, without a result.
    void forceClosePopup();
    void checkShowMovie();

    int getFigure() const { return figure; }

    OfferResultCallback resultCallback;
    // The video button takes a press only while this is true.
    bool movieGuard = true;

private:
    engine::Node* pictureChild(int tag) const;
    void report(bool acted);

    int figure = 1;
    engine::CustomListenerGroup listeners_;
};

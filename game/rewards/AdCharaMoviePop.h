// The ad visitor's offer: a hopping gem, two lines of text, a video button
// and a close button. Like the info visitor's offer it only starts the
// video and tells its owner; the gems come with the video's result.
#pragma once

#include "game/rewards/OfferResultCallback.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>

class AdCharaMoviePop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    static constexpr const char* IMG_GEM = "item_gem.png";

    // Children of the popup picture.
    static constexpr int TAG_CLOSE = 0;
    static constexpr int TAG_MOVIE = 1;
    static constexpr int TAG_TEXT = 2;
    static constexpr int TAG_NOTE = 3;
    static constexpr int TAG_GEM = 4;
    static constexpr int Z_MENU = 40;
    static constexpr int Z_TEXT = 30;
    static constexpr int Z_GEM = 20;

    static constexpr float GEM_Y = 490.0f;
    static constexpr float GEM_JUMP_TIME = 1.0f;
    static constexpr float GEM_JUMP_HEIGHT = 10.0f;
    static constexpr float MOVIE_Y = 164.0f;
    static constexpr float TEXT_Y = 330.0f;
    static constexpr float TEXT_W = 600.0f;
    static constexpr float TEXT_H = 150.0f;
    static constexpr float FONT_SIZE_TEXT = 30.0f;
    static constexpr float NOTE_Y = 87.0f;
    static constexpr float NOTE_W = 570.0f;
    static constexpr float NOTE_H = 60.0f;
    static constexpr float FONT_SIZE_NOTE = 23.0f;
    static constexpr engine::Color3B COLOR_NOTE_TEXT{100, 100, 100};

    // Lines of the text table.
    static constexpr int TEXT_MOVIE = 62;
    static constexpr int TEXT_OFFER = 63;
    static constexpr int TEXT_NOTE_LINE = 64;
    static constexpr int TEXT_NO_MOVIE = 65;

    AdCharaMoviePop();
    ~AdCharaMoviePop() override;
    bool init() override;
    std::string getDescription() const override { return "AdCharaMoviePop"; }

    void initPopup();
    void initIcon();
    void initMenu();
    void initContents();
    void checkShowMovie();

    OfferResultCallback resultCallback;
    // The video button takes a press only while this is true.
    bool movieGuard = true;

private:
    void report(bool acted);
};

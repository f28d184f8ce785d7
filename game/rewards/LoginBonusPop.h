// The seven-day calendar of the login bonus. Every day of the streak sits in
// its cell with its reward; the days already granted carry a stamp, and
// today's stamp comes down onto its cell once the popup is up. Then the
// bonus is granted and saved, the result popup is asked for and the
// calendar goes away at once. It has no close of its own: the game resumes
// when the result closes.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <string>

class LoginBonusPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    // Laid over the popup: its title ribbon holds words, so there is one
    // picture per language (getLocalizedPictureName).
    static constexpr const char* IMG_POPUP_OVER = "pop_M_login";
    static constexpr const char* IMG_FRAME = "login_frame.png";
    static constexpr const char* IMG_STAMP = "login_get.png";
    static constexpr const char* IMG_ITEM_MEDAL = "item_gacha.png";
    static constexpr const char* IMG_ITEM_GEM = "item_gem.png";

    // Children of the popup picture: the cell frames are tags 1..7, their
    // day labels 8..14 and the stamps 15..21.
    static constexpr int TAG_CLOSE = 0;
    static constexpr int TAG_LABEL_BASE = 7;
    static constexpr int TAG_STAMP_BASE = 14;
    static constexpr int Z_OVER = 10;
    static constexpr int Z_FRAME = 10;
    static constexpr int Z_LABEL = 30;
    static constexpr int Z_CLOSE = 40;
    static constexpr int Z_STAMP = 100;
    static constexpr int Z_ITEM = 1;

    static constexpr float DAY_LABEL_DY = 112.0f;
    static constexpr float FONT_SIZE_DAY = 27.0f;
    static constexpr float ITEM_Y = 104.0f;
    static constexpr float ITEM_SCALE = 0.6f;
    static constexpr float COUNT_Y = 46.0f;
    static constexpr float FONT_SIZE_COUNT = 25.0f;

    // The stamp's fall onto today's cell.
    static constexpr float STAMP_START_SCALE = 10.0f;
    static constexpr float STAMP_START_DY = -50.0f;
    static constexpr float STAMP_WAIT = 0.5f;
    static constexpr float STAMP_IN = 0.4f;
    static constexpr float STAMP_PAUSE = 0.05f;
    static constexpr float STAMP_HOP = 0.3f;
    static constexpr float STAMP_HOP_DY = -16.666666f;
    static constexpr float STAMP_HOP_SCALE = 2.0f;
    static constexpr float STAMP_HOP_EASE = 10.0f;
    static constexpr float STAMP_END_WAIT = 0.5f;

    // Lines of the text table.
    static constexpr int TEXT_DAY = 38;
    static constexpr int TEXT_GEM = 1;
    static constexpr int TEXT_MEDAL = 2;

    // The centre of day d's cell (1..7) on the popup picture.
    static engine::Vec2 cellPosition(int day);
    // The reward of day's row inside a cell frame: its picture and "x count".
    static void addItemToFrame(engine::Node* frame, int day);

    bool init() override;
    void init(int day);
    std::string getDescription() const override { return "LoginBonusPop"; }

    void endShowPopup() override;
    // Grants and saves the day, asks for the result, closes. Once.
    void showResult();

    int getDay() const { return day_; }

private:
    void initDayCell(int day);

    int day_ = 0;
    // When the bonus was found due: it is granted for that moment, so a
    // game day that turns during the stamp changes nothing.
    long loginTime_ = 0;
    bool stampStarted_ = false;
    bool resultShown_ = false;
};

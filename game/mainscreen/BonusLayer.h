// The overlay of the bonus stage: the 3-2-1 countdown over a pale backdrop
// with the bonus music, then the ten-second countdown in its frame at the
// top of the screen while the player shakes. It reports to its owner when
// the ready countdown is over (true: shaking counts from now) and when the
// time is up (false), and then removes itself.
#pragma once

#include "game/toolkit/MMBaseLayer.h"

#include <functional>
#include <string>

class BonusLayer : public MMBaseLayer {
public:
    static constexpr int TAG_BACK = 0;
    static constexpr int TAG_FRAME = 1;
    // Children of the frame.
    static constexpr int TAG_READY = 2;
    static constexpr int TAG_TENS = 3;
    static constexpr int TAG_UNITS = 4;
    static constexpr int TAG_TEXT1 = 5;
    static constexpr int TAG_TEXT2 = 6;
    static constexpr int Z_BACK = 1;
    static constexpr int Z_FRAME = 10;
    static constexpr int Z_DIGIT = 4;
    static constexpr int Z_TEXT = 2;

    static constexpr const char* IMG_FRAME = "bonustime.png";
    static constexpr const char* IMG_DIGIT = "bonus_count_%d.png";
    static constexpr const char* SCHEDULE_COUNT = "bonusCount";

    static constexpr int BACK_OPACITY = 127;
    static constexpr float BACK_FADE = 0.4f;
    static constexpr int READY_FROM = 3;
    static constexpr float READY_WAIT = 0.2f;
    static constexpr float READY_GROW = 0.8f;
    static constexpr float READY_SCALE = 2.0f;
    static constexpr int READY_OPACITY = 120;
    static constexpr float DIGIT_Y = 188.0f;
    static constexpr float DIGIT_DX = 25.0f;
    static constexpr float TEXT1_Y = 115.0f;
    static constexpr float TEXT2_Y = 65.0f;
    static constexpr float FONT_SIZE_TEXT = 24.0f;
    static constexpr float FRAME_TOP_Y = 1208.0f;
    static constexpr float PARTICLE_Y = 350.0f;
    static constexpr float COUNT_INTERVAL = 1.0f;

    // Lines of the text table.
    static constexpr int TEXT_FOOD = 3;
    static constexpr int TEXT_SHAKE = 76;
    static constexpr int TEXT_PHONE = 77;
    // The stage-table kind of the bonus music.
    static constexpr int STAGE_PARAM_BONUS_BGM = 13;

    static std::string digitPicture(int digit);

    bool init() override;
    std::string getDescription() const override { return "BonusLayer"; }

    // ready: the 3-2-1 and the bonus music (of stageForMusic's entry);
    // otherwise the ten-second countdown.
    void startCountDown(bool ready, int stageForMusic);

    std::function<void(bool)> endCallback;
    int counter = 0;

private:
    void runReadyDigit();
    void readyDigitDone();
    void showCount(int value);
    void countDown(float dt);
    void report(bool readyDone);
};

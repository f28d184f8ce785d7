// The prize machine of the gacha scene: a body full of coloured balls at one
// of the stored layouts, a hat and a rose that flicker through their
// pictures, and a shake with rattling balls when a play starts. It decides
// nothing about the prize; it only reports the end of its shake.
//
// The layout and the number of balls are chosen once, when the machine is
// built, so every play of one visit shows the same balls.
#pragma once

#include "game/toolkit/MMBaseLayer.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class GachaMachine : public MMBaseLayer {
public:
    static constexpr int TAG_BODY = 0;
    static constexpr int Z_BODY = 10;
    static constexpr int TAG_HAT_1 = 101;
    static constexpr int TAG_HAT_2 = 102;
    static constexpr int Z_HAT = 200;
    static constexpr int TAG_ROSE_1 = 201;
    static constexpr int TAG_ROSE_2 = 202;
    static constexpr int TAG_ROSE_3 = 203;
    static constexpr int Z_ROSE = 201;
    static constexpr int TAG_BALL_BASE = 1000;
    static constexpr int Z_BALL_MIN = 100;
    static constexpr int Z_BALL_MAX = 150;

    // The body stands on this line below the screen centre.
    static constexpr float BODY_Y = -453.0f;

    // Layout rows of "db_gacha_ball_param" and the number of balls.
    static constexpr int BALL_ROW_MIN = 0;
    static constexpr int BALL_ROW_MAX = 7;
    static constexpr int BALL_COUNT_MIN = 7;
    static constexpr int BALL_COUNT_MAX = 10;

    // The hat loop: shown 1.0 s, then two quick flips and a rest (1.9 s a round).
    static constexpr float HAT_WAIT_1 = 1.0f;
    static constexpr float HAT_WAIT_2 = 0.15f;
    static constexpr float HAT_WAIT_3 = 0.15f;
    static constexpr float HAT_WAIT_4 = 0.6f;
    // The rose loop: shown 1.15 s, then five quick steps (1.9 s a round).
    static constexpr float ROSE_WAIT_FIRST = 1.15f;
    static constexpr float ROSE_WAIT_STEP = 0.15f;

    // The shake: a swing of this many degrees, 1.2 s in all.
    static constexpr float SHAKE_ANGLE = 3.0f;
    static constexpr float SHAKE_FIRST = 0.1f;
    static constexpr float SHAKE_SWING = 0.2f;
    static constexpr float SHAKE_LAST = 0.1f;
    static constexpr int SHAKE_SWINGS = 5;
    // Each ball rattles five times out and back, 0.1 s each way.
    static constexpr float RATTLE_X = 20.0f;
    static constexpr float RATTLE_Y = 4.0f;
    static constexpr float RATTLE_STEP = 0.1f;
    static constexpr int RATTLE_TIMES = 5;

    // Ball picture numbers ("gacha_tama_%02d.png") of ball 0, 1, ... for each
    // ball count, in the mixed order the machine lays them out.
    static constexpr std::array<int, 7> BALLS_7 = {5, 2, 5, 1, 4, 3, 4};
    static constexpr std::array<int, 8> BALLS_8 = {4, 2, 5, 1, 4, 3, 3, 5};
    static constexpr std::array<int, 9> BALLS_9 = {5, 2, 5, 1, 3, 2, 3, 4, 4};
    static constexpr std::array<int, 10> BALLS_10 = {5, 2, 5, 1, 3, 5, 3, 4, 4, 2};

    GachaMachine();
    ~GachaMachine() override;
    bool init() override;
    std::string getDescription() const override { return "GachaMachine"; }

    void initBody();
    void InitBall();
    // The colours for n balls; any other n gives an empty list.
    static std::vector<int> getBallTypeArray(int n);

    // A play: the loops stop, the body shakes and the balls rattle; the end
    // of the shake calls endCallback.
    void startGacha();
    void startMachineShake();
    void startBallAnime(int i);
    void startBallAnimeAll();

    void startHatAnimation();
    void stopHatAnimation();
    void replaceHat(int n);
    void startDecoAnimation();
    void stopDecoAnimation();
    void replaceDeco(int n);

    engine::Node* getBody() const;

    int ballCount = 0;
    std::function<void()> endCallback;

private:
    void endMachineShake();
};

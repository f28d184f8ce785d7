// The gacha scene's one layer: a background, the prize machine, the play
// button and a return button. A play draws its prize from the weighted table
// "db_gacha_param" and credits it (medals or gems) at once, when the play is
// spent; the shake of the machine, the countdown of numbered effects to the
// prize's rank and the result popup only show what was already saved. So a
// kill at any moment after the tap keeps the prize, and each play pays once.
//
// The draw takes its number from the random source's float stream 0, which
// nothing else in the game draws from.
#pragma once

#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMBaseLayer.h"

#include <string>
#include <vector>

class GachaMachine;
class GachaPlayButton;

namespace engine {
class Button;
}

class GachaLayer : public MMBaseLayer {
public:
    // Where the layer is between plays.
    enum Phase : int {
        PHASE_IDLE = 0,   // buttons shown, room particles
        PHASE_PLAY = 1,   // machine shaking, then the countdown
        PHASE_RESULT = 2, // result popup open
        PHASE_MOVIE = 3,  // a video from the result popup is out
    };

    static constexpr const char* IMG_BACK = "gacha_bg.png";

    static constexpr int Z_BACK = 10;
    static constexpr int Z_ROOM = 20;
    static constexpr int TAG_MACHINE = 0;
    static constexpr int Z_MACHINE = 30;
    static constexpr int Z_EFFECT = 50;
    static constexpr int TAG_PLAY_BUTTON = 1;
    static constexpr int TAG_RETURN = 2;
    static constexpr int Z_MENU = 100;
    static constexpr int TAG_RESULT_POP = 3;
    static constexpr int Z_RESULT_POP = 200;

    static constexpr float EFFECT_Y = 50.0f;
    static constexpr float RETURN_X = 274.0f;
    static constexpr float RETURN_Y = 582.0f;
    // Each countdown effect shows this long.
    static constexpr float SEC_REVEAL_STEP = 2.0f;
    // The countdown starts at this effect.
    static constexpr int REVEAL_FIRST = 5;

    static constexpr int ITEM_TYPE_MEDAL = 1;

    // The even draw of the debug switch.
    static const std::vector<float>& evenWeightSums();

    GachaLayer();
    ~GachaLayer() override;
    bool init() override;
    std::string getDescription() const override { return "GachaLayer"; }

    void initBackLayer();
    void initMenu();
    void initMachine();

    // The play button's report: true, a play starts now; false, a video play
    // did not pay out.
    void playCallback(bool start);
    // Whether a play can be taken now: idle (or back from the result popup's
    // video) and a prize table that can be drawn from.
    bool canPlay() const;
    // The machine's report of the end of its shake: the reveal starts.
    void endMachineAction();
    void revealStepAction();

    // The draw, from the table rows; a copy of the drawn row.
    ParamLoader::KEY_GACHA_PARAM getGachaResult();
    // The prize index for running weight sums and a number r in [0, 100):
    // the first sum at least r, else the last; -1 when there are no sums.
    static int findPrizeIndex(const std::vector<float>& sums, float r);
    static std::vector<float> weightSums(const std::vector<ParamLoader::KEY_GACHA_PARAM>& rows);
    // Whether a draw can give a row of the table as it stands.
    static bool isDrawable(const std::vector<ParamLoader::KEY_GACHA_PARAM>& rows, bool even);

    void saveResult(int itemType, int amount);
    void showResultPop(int itemType, int amount);
    void resultPopCallback(int result);
    void returnAction();

    // Members nothing in the game calls.
    void startGacha();
    void startMachineAction();
    void startBackEffect();
    void stopBackEffect();
    void startGachaEffect(int n);
    void showGachaEffectOnce(int n);
    void removeGachaEffect();
    void setMenuVisible(bool on);

    GachaMachine* getMachine() const;
    GachaPlayButton* getPlayButton() const;
    engine::Button* getReturnButton() const;

    ParamLoader::KEY_GACHA_PARAM drawnPrize;
    int revealStep = REVEAL_FIRST;
    Phase phase = PHASE_IDLE;
    bool leaving = false;

private:
    void showIdle();
    void restartRoom();
    engine::Vec2 effectPoint() const;
};

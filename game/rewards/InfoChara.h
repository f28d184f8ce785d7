// The info visitor's figure. On the main screen it is two entries, a
// walking figure and an idle figure with the bouncing offer icon: it walks
// in from the left, stands in the middle, and walks out to the right, and
// tells its controller when a walk has ended. Between visits it is parked
// off screen at the left.
//
// In its popup mode it is one idle figure, smaller, that popups show as a
// decoration beside their speech balloon; addPopupFigure places it where
// every such popup has it, adds it and starts its animation.
#pragma once

#include "game/frame/GameConst.h"
#include "game/toolkit/MMBaseChara.h"

#include <functional>
#include <string>

class InfoChara;

// (the figure, true when a walk-in ended, false when a walk-out ended)
using InfoCharaStopCallback = std::function<void(InfoChara*, bool)>;

class InfoChara : public MMBaseChara {
public:
    enum MoveState : int { MOVE_PARKED = 0, MOVE_WALKING = 1, MOVE_STANDING = 2 };

    // Entries of the main-screen figure; the popup figure is entry 0.
    static constexpr int CHARA_WALK = 0;
    static constexpr int CHARA_IDLE = 1;
    static constexpr int CHARA_POP = 0;
    // Children of the idle figure: the share icon and the video icon.
    static constexpr int TAG_ICON_SNS = 0;
    static constexpr int TAG_ICON_MOVIE = 1;
    static constexpr int Z_ICON = 1;
    static constexpr int Z_CHARA = 10;
    static constexpr int Z_CHARA_POP = 1;

    static constexpr const char* PREFIX_FORMAT = "info_chara_%02d_";
    // Picture n of figure f: the prefix, then the number.
    static constexpr const char* FRAME_FORMAT = "info_chara_%02d_%d.png";
    static constexpr const char* IMG_ICON_MOVIE = "btn_info_movie.png";
    static constexpr float WALK_FRAME_TIME = 0.3f;
    static constexpr float IDLE_FRAME_TIME = 0.5f;
    static constexpr float MOVE_IN_TIME = 3.5f;
    static constexpr float MOVE_OUT_TIME = 5.0f;
    // Off screen on either side, and the stand from the screen centre.
    static constexpr float X_PARKED = -150.0f;
    static constexpr float X_OUT_GAP = 150.0f;
    static constexpr float X_STAND_GAP = -187.0f;
    static constexpr float ICON_JUMP_TIME = 1.0f;
    static constexpr float ICON_JUMP_HEIGHT = 20.0f;
    static constexpr int ICON_JUMPS = 2;
    // The tap area reaches over the icon at the right of the idle figure.
    static constexpr float TAP_MIN_WIDTH = X_INFO_CHARA_ICON + 51.0f;

    // The popup figure's place on a popup's picture.
    static constexpr float POP_X = W_INFO_POP_CHARA;
    static constexpr float POP_Y = 485.0f;
    // Figure number figure in its popup mode on picture at z and tag, its
    // animation started; nothing when it cannot be built.
    static void addPopupFigure(engine::Node* picture, int figure, int z, int tag);

    InfoChara();
    ~InfoChara() override;
    bool init() override;
    // figure 1..MAX_INFO_CHARA_NUM; false when the figure cannot be built.
    bool init(int figure, bool inPopup);
    std::string getDescription() const override { return "InfoChara"; }

    void initChara();
    void initCharaInPop();
    void initMovieIcon();
    // Parked off screen at the left, walking figure shown and still.
    void setPosIdol();

    void startMoveIn();
    void startMoveOut();
    void stopCharaCenter();
    void stopCharaOut();
    // Stops where it is: the idle figure hidden, both figures still.
    void cancelMove();
    void moveIcon();
    // p in the coordinates of the layer the figure is on.
    bool isTapInfoChara(const engine::Vec2& p) const;

    int getFigure() const { return figure; }
    int getMoveState() const { return moveState; }
    engine::Node* getIcon(int tag) const;

    InfoCharaStopCallback stopCallback;

private:
    engine::Vec2 standPos() const;
    engine::Vec2 parkedPos() const;
    engine::Vec2 outPos() const;
    void restartAnime(int i);
    std::string frameName(int n) const;

    int figure = 1;
    std::string prefix;
    int moveState = MOVE_PARKED;
};

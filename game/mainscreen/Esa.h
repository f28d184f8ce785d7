// One piece of normal food on the main screen: a small layer holding one
// sprite, with its landing, hopping, sparkle and fly-away animations. The
// controller keeps a pool of them and recycles each piece: idle above the
// screen, falling, lying on the floor where it can be tapped, rising to the
// gauge when taken, and idle again.
//
// The landing area is a band across the lower middle of the screen, minus
// three places kept clear of food.
#pragma once

#include "game/toolkit/MMBaseChara.h"

#include <array>
#include <functional>
#include <string>

class Esa : public MMBaseChara {
public:
    enum State : int { STATE_IDLE = 1, STATE_FALL = 2, STATE_PUT = 3, STATE_RISE = 4 };

    static constexpr int TAG_CHARA = 0;
    static constexpr int Z_CHARA = 10;
    static constexpr float ANIME_DELAY = 0.3f;

    // Where an idle sprite waits: this far above the centre, out of sight.
    static constexpr float Y_PARK = 1082.0f;
    // The landing area: BORDER_X from the left and right edges, and from
    // AREA_BOTTOM to AREA_TOP around the centre.
    static constexpr float BORDER_X = 30.0f;
    static constexpr float AREA_BOTTOM = -465.0f;
    static constexpr float AREA_TOP = 110.0f;
    // Closer than this to a border of the area, a piece bounces in place
    // rather than hopping sideways into it.
    static constexpr float BOUND_MARGIN_X = 40.0f;
    static constexpr float BOUND_MARGIN_Y = 10.0f;
    // Places of the area where no piece lands (left, bottom, right, top from
    // the centre, bounds included), kept clear for the heroine and the
    // controls beside her.
    static constexpr int EXCLUDE_NUM = 3;
    static constexpr std::array<std::array<float, 4>, EXCLUDE_NUM> EXCLUDE_RECTS = {{
        {-142.0f, -308.0f, 168.0f, 110.0f},
        {168.0f, -158.0f, 600.0f, 110.0f},
        {-600.0f, -465.0f, 10.0f, -382.0f},
    }};

    // The fall: straight down, then two hops (sideways when clear of the
    // borders), the sparkle this far above the sprite.
    static constexpr float FALL_TIME = 0.5f;
    static constexpr float HOP1_TIME = 0.3f;
    static constexpr float HOP1_HEIGHT = 100.0f;
    static constexpr float HOP1_X = 20.0f;
    static constexpr float HOP1_Y = -8.0f;
    static constexpr float HOP2_TIME = 0.2f;
    static constexpr float HOP2_HEIGHT = 40.0f;
    static constexpr float HOP2_X = 40.0f;
    static constexpr float HOP2_Y = -10.0f;
    static constexpr float HOP_Z_SHIFT = 18.0f;
    static constexpr float SPARKLE_Y = 10.0f;
    // The two echoes of the landing sound.
    static constexpr float SE_ECHO1_DELAY = 0.4f;
    static constexpr float SE_ECHO2_DELAY = 0.3f;
    // The flight to the left part of the gauge (from the centre).
    static constexpr float RISE_TIME = 0.3f;
    static constexpr float RISE_EASE = 2.0f;
    static constexpr float RISE_X = -280.0f;
    static constexpr float RISE_Y = 600.0f;

    Esa();
    ~Esa() override;
    bool init() override;
    bool init(int stage, float param);
    std::string getDescription() const override { return "Esa"; }

    // The sprite of the piece's stage, parked above the screen.
    void createChara();
    // Takes the picture of that stage when it differs, then falls.
    void startFall(int stage, bool oneSound);
    void fall(bool oneSound);
    // Three drop sounds in a row, or one with oneSound.
    void fallSE(bool oneSound);
    // Taken: announces the food to the gauge and flies up to it.
    void startRise();
    // Lies on the floor at p at once, without the fall.
    void put(const engine::Vec2& p);
    void randomPut();

    void show();
    void hide();
    // Lower pieces are drawn in front of higher ones.
    void setZod(float y);
    void startEffect();
    void stopEffect();
    float getRandomX();
    float getRandomY();
    engine::Vec2 getRandomPoint();
    // False when p is near a border of the area or of an excluded place.
    bool checkBound(const engine::Vec2& p) const;
    // Whether p lies in one of the excluded places.
    static bool isExcluded(const engine::Vec2& p);
    void updateChara(int stage);
    void removeChara();

    int stage = 1;
    int state = STATE_IDLE;
    // Called when the piece leaves the idle state (falls or is put down), so
    // that the controller knows how far into its pool pieces may be in play.
    std::function<void()> onLeaveIdle;
    // The controller's setting for the piece (10); nothing reads it.
    float param = 0.0f;
};

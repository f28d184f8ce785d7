// The normal food of the main screen. A pool of pieces is made when the
// screen is built, so that a fall only moves an existing sprite. One piece
// falls every SEC_ESA_FALL_TIME seconds while the game runs and fewer than
// MAX_FOOD_NORMAL_FALL lie on the floor; the main screen offers every touch
// to tapEsa, and a taken piece tells the gauge.
//
// The floor count and the time of the last fall are kept in the game state,
// so food keeps falling while the app is closed or in the background: the
// catch-up places at once what fell meanwhile, one piece per interval, up to
// the cap. A full floor banks no time, or eating from it and coming back
// would refill it at once.
#pragma once

#include "engine/event/CustomListenerGroup.h"
#include "engine/event/EventCustom.h"
#include "engine/scene/Layer.h"

#include "game/mainscreen/Esa.h"

#include <cstddef>
#include <string>
#include <vector>

class EsaController : public engine::Layer {
public:
    static constexpr int Z_ESA = 10;
    static constexpr float ESA_PARAM = 10.0f;
    static constexpr const char* SCHEDULE_FALL = "esaTime";

    EsaController();
    ~EsaController() override;
    bool init() override;
    bool init(int stage);
    std::string getDescription() const override { return "EsaController"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initEsa();
    // A new piece in the pool, or null when it could not be made.
    Esa* createEsa();
    void setSE();

    void startFallTimer();
    void stopFallTimer();
    // The timed fall: one piece while the floor has room.
    void esaTime(float dt);
    // One piece whatever the floor holds (the bonus stage's shakes).
    void fall(bool oneSound);
    // designPoint in the main screen's coordinates; true when a piece was taken.
    bool tapEsa(engine::Vec2 designPoint);
    bool checkTapAndRise(engine::Vec2 designPoint);
    void updateStage(int stage);
    void saveDB();

    // Places what fell while the screen was away.
    void checkReshowEsa(engine::EventCustom* event);
    // The count half of the catch-up: adds what fell since the stored time.
    void checkTimerShowEsa();
    // The placing half: puts idle pieces down until the floor holds count.
    void setReshowEsa();

    // Pieces falling or lying, which count already includes.
    int getFloorNum() const;

    int stage = 1;
    std::vector<Esa*> pool; // owned as children; in creation order
    int count = 0;
    std::string seName;

private:
    // Starts the first idle piece falling (making one when the pool is
    // used up) and counts it; false when no piece could fall.
    bool dropOne(bool oneSound);
    // Stores count, clamped so that a stray value never goes below zero.
    void storeCount();

    engine::CustomListenerGroup listeners_;
    // One past the last piece of the pool that has ever left the idle state:
    // the pieces after it are idle, so a touch (every move of a slide) looks
    // at the few pieces in play instead of the whole pool.
    size_t inPlayEnd_ = 0;
};

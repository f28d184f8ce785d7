// Decides and grants the daily login bonus. A game day begins at 05:00 local
// time; the first check of each game day finds a bonus due. Game days in a
// row walk a seven-day streak (day 7 is followed by day 1 again), a missed
// game day starts it over at day 1. Each streak day's reward, gems or
// medals, comes from the login table.
//
// Finding a bonus due changes nothing: the calendar shows it, and the grant
// (the login time, the streak day and the reward, both maps saved) happens
// in one step when the result is shown. A kill before that leaves the day
// due, a kill after it can never grant the same day again, and a save of
// either map by someone else in between writes nothing of the bonus.
//
// Only a game day later than the last granted one grants: a clock set back
// finds nothing due and keeps the stored login time, so setting it forward
// again grants at most the one day that is really due.
//
// The main screen keeps the manager as a child so that it can find it; the
// manager has no state of its own.
#pragma once

#include "engine/scene/Layer.h"

#include <string>

class GameDM;

class LoginManager : public engine::Layer {
public:
    bool init() override;
    std::string getDescription() const override { return "LoginManager"; }

    // The streak day (1..7) due now, 0 when none is; changes nothing.
    int checkLogin();
    // Game days from last to now: 0 the same game day (or the two closer
    // than the cool time), 1 the next, more for missed days, negative when
    // the clock went back.
    static int checkLoginContinu(long last, long now);
    // The game day of a time: the local calendar date, counted in days, a
    // time before the change hour belonging to the day before.
    static long gameDay(long t);
    // The streak day a grant at `now` gives the store's player; 0 none.
    static int dueDay(const GameDM& store, long now);
    // Adds streak day day's reward to the held gems or medals (not saved).
    static void saveBonusItem(int day);
    // Grants what is due at `when`: login time, streak day and reward, both
    // maps saved. The day granted, 0 when nothing was due.
    static int grantLogin(long when);
};

// A persistent interval timer. It counts wall-clock time in whole intervals
// from a start kept in the key-value store ("TimeNo" + id), so recoveries and
// cool-downs go on while the game is stopped or closed. Once a second it tells
// its owner the seconds left in the running interval and how many whole
// intervals have passed since the last report.
//
// The timer is a node that is never added to a scene: initTimer() enters it
// by hand so that its once-a-second check runs. Times are epoch seconds held
// in 64 bits; the stored value is the plain integer start.
#pragma once

#include "engine/scene/Node.h"

#include <cstdint>
#include <functional>
#include <string>

class MMTimeRecovery;

// (timer, seconds left in the running interval)
using TimerRemainCallback = std::function<void(MMTimeRecovery*, int)>;
// (timer, whole intervals passed since the last report)
using TimerRecoveryCallback = std::function<void(MMTimeRecovery*, int)>;

class MMTimeRecovery : public engine::Node {
public:
    static constexpr const char* KEY_PREFIX = "TimeNo";
    static constexpr float CHECK_INTERVAL = 1.0f;

    MMTimeRecovery();
    ~MMTimeRecovery() override;

    void initTimer(int id);
    // Starts (or restarts) the once-a-second check from the stored start. An
    // interval of 0 or less cannot count anything: the timer stays idle.
    void setTimer(int interval, bool resetRemain, bool checkNow);
    void stopTimer();
    bool isTimerRunning() const;

    int64_t loadTimeDB() const;
    void saveTimeDB(int64_t t);
    void saveNowTime();
    void saveBackEventTime();
    int64_t getBackEventSec() const;
    int getRemainSec() const;
    int64_t getNowTime() const;
    bool isInitialize() const;

    int getTimerId() const { return id_; }
    int getInterval() const { return interval_; }
    // The start the running count is measured from.
    int64_t getStartTime() const { return start_; }
    // The store key of this timer ("TimeNo6", ...).
    std::string getKey() const;

    void checkTime(float dt);

    std::string getDescription() const override { return "MMTimeRecovery"; }

    TimerRemainCallback remainCallback;
    TimerRecoveryCallback recoveryCallback;

private:
    // Seconds since start, or -1 when the start lies in the future.
    int64_t elapsedSince(int64_t start, int64_t now) const;

    int64_t start_ = 0;
    int interval_ = 0;
    int id_ = 0;
    int64_t lastRemain_ = 0;
    int64_t lastCount_ = 0;
};

/*
 * Works everything out from the clock and one start time instead of counting ticks, so a late or
 * skipped check loses no interval. The owner calls initTimer first, because the id makes the store
 * key, and then setTimer, which reads the stored start into start_ and schedules checkTime.
 * checkTime compares the interval count and the seconds left with the last values and calls back
 * on a change. The save methods write the store alone; start_ follows at the next setTimer.
 */
#include "game/toolkit/MMTimeRecovery.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "game/frame/GameConst.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kTag = "timer";
constexpr const char* kCheckKey = "MMTimeRecovery.check";

int clampToInt(int64_t v)
{
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

MMTimeRecovery::MMTimeRecovery() = default;

MMTimeRecovery::~MMTimeRecovery()
{
    unschedule(kCheckKey);
    // Undoes the onEnter that initTimer made by hand, since no parent node will call onExit for
    // this timer.
    if (isRunning()) onExit();
}

void MMTimeRecovery::initTimer(int id)
{
    if (!isRunning()) onEnter();
    id_ = id;
}

std::string MMTimeRecovery::getKey() const
{
    return std::string(KEY_PREFIX) + std::to_string(id_);
}

void MMTimeRecovery::setTimer(int interval, bool resetRemain, bool checkNow)
{
    interval_ = interval;
    start_ = loadTimeDB();
    lastCount_ = 0;
    // The seconds left run from 1 to the interval, so 0 never matches and makes the first check
    // report them.
    lastRemain_ = resetRemain ? 0 : start_;
    if (interval_ <= 0) {
        // Nothing to count in: a timer with no length stays idle.
        unschedule(kCheckKey);
        engine::Log::warn(kTag, getKey() + ": interval " + std::to_string(interval) + " not scheduled");
        return;
    }
    if (checkNow) checkTime(0);
    schedule([this](float dt) { checkTime(dt); }, CHECK_INTERVAL, kCheckKey);
}

void MMTimeRecovery::stopTimer()
{
    unschedule(kCheckKey);
}

bool MMTimeRecovery::isTimerRunning() const
{
    return isScheduled(kCheckKey);
}

int64_t MMTimeRecovery::loadTimeDB() const
{
    // A start before the epoch or past the clock's range is damage: read
    // within the range, so that now - start never overflows.
    const int64_t stored = engine::UserDefault::getInstance().getInt64ForKey(getKey(), 0);
    return std::clamp<int64_t>(stored, 0, TIMER_START_MAX);
}

void MMTimeRecovery::saveTimeDB(int64_t t)
{
    auto& store = engine::UserDefault::getInstance();
    store.setInt64ForKey(getKey(), t);
    if (!store.flush()) engine::Log::warn(kTag, getKey() + ": the settings store could not be written");
}

void MMTimeRecovery::saveNowTime()
{
    saveTimeDB(getNowTime());
}

void MMTimeRecovery::saveBackEventTime()
{
    saveTimeDB(getBackEventSec());
}

int64_t MMTimeRecovery::elapsedSince(int64_t start, int64_t now) const
{
    return now >= start ? now - start : -1;
}

int64_t MMTimeRecovery::getBackEventSec() const
{
    const int64_t now = getNowTime();
    const int64_t elapsed = elapsedSince(start_, now);
    // A start in the future counts as a start now.
    if (interval_ <= 0 || elapsed < 0) return now;
    // Start of the running interval: with start 1000, interval 300 and now 1950 this is 1950 - 950
    // % 300 = 1900. Saving it instead of now keeps the 50 seconds already waited.
    return now - elapsed % interval_;
}

int MMTimeRecovery::getRemainSec() const
{
    if (interval_ <= 0) return 0;
    const int64_t elapsed = elapsedSince(start_, getNowTime());
    if (elapsed < 0) return interval_;
    return clampToInt(interval_ - elapsed % interval_);
}

int64_t MMTimeRecovery::getNowTime() const
{
    return engine::Clock::instance().wallSecondsInt();
}

bool MMTimeRecovery::isInitialize() const
{
    // A missing key and a negative value both load as 0, so both read as never started.
    return loadTimeDB() > 0;
}

void MMTimeRecovery::checkTime(float)
{
    if (interval_ <= 0) return;

    const int64_t now = getNowTime();
    if (now < start_) {
        // The clock went back past the start: count from now, so the wait
        // never grows beyond one interval and later intervals are reported.
        engine::Log::info(kTag, getKey() + ": clock before the stored start, counting from now");
        start_ = now;
        lastCount_ = 0;
        saveTimeDB(now);
    }
    const int64_t elapsed = now - start_;
    // Start 1000, interval 300, now 1950: count is 3 and remainder 300 - 50 = 250. As setTimer
    // zeroes lastCount_, its first check reports all 3 in one call.
    const int64_t count = elapsed / interval_;
    const int64_t remainder = interval_ - (elapsed - count * interval_);

    if (remainder != lastRemain_ && remainCallback) remainCallback(this, clampToInt(remainder));

    const int64_t delta = count - lastCount_;
    if (delta != 0 && lastCount_ <= count) {
        // Written before the call, so a callback that restarts the timer through setTimer keeps
        // its zeroed count.
        lastCount_ = count;
        if (recoveryCallback) recoveryCallback(this, clampToInt(delta));
    }
    lastRemain_ = remainder;
}

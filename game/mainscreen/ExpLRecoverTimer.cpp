/*
 * Wraps an MMTimeRecovery and passes its ticks and its end on to the owner. init starts the count
 * from the stored start, setTimer restarts it from now, and the end of the cool-down stops it
 * until the next start.
 */
#include "game/mainscreen/ExpLRecoverTimer.h"

#include "game/frame/GameConst.h"
#include "game/toolkit/MMTimeRecovery.h"

ExpLRecoverTimer::ExpLRecoverTimer() = default;

ExpLRecoverTimer::~ExpLRecoverTimer()
{
    // The timer's callbacks capture a bare this, so the count must not outlive it.
    if (timer_) timer_->stopTimer();
}

int ExpLRecoverTimer::coolDown()
{
    return static_cast<int>(DEBUG_EXPL_RECOVER ? SEC_EXP_L_RECOVERY_DEBUG : SEC_EXP_L_RECOVERY);
}

bool ExpLRecoverTimer::init()
{
    if (!engine::Layer::init()) return false;
    initTimer();
    return true;
}

void ExpLRecoverTimer::initTimer()
{
    timer_ = engine::makeRef<MMTimeRecovery>();
    if (!timer_) return;
    timer_->initTimer(MMTIMER_EXPL_RECOVER);
    timer_->remainCallback = [this](MMTimeRecovery* t, int seconds) { timerCountCallback(t, seconds); };
    timer_->recoveryCallback = [this](MMTimeRecovery* t, int intervals) { timerEventCallback(t, intervals); };
    startTimer();
}

void ExpLRecoverTimer::setTimer()
{
    if (!timer_) return;
    // Saved first, because startTimer counts from the stored start.
    timer_->saveNowTime();
    startTimer();
}

void ExpLRecoverTimer::startTimer()
{
    // From the stored start; the first check a second from now.
    if (timer_) timer_->setTimer(coolDown(), true, false);
}

void ExpLRecoverTimer::stopTimer()
{
    if (timer_) timer_->stopTimer();
}

void ExpLRecoverTimer::timerCountCallback(engine::Ref*, int seconds)
{
    if (remainCallback) remainCallback(seconds);
}

void ExpLRecoverTimer::timerEventCallback(engine::Ref*, int)
{
    if (readyCallback) readyCallback();
    // One ready report is enough for a rest period, so the count ends with it.
    stopTimer();
}

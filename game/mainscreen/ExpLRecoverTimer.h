// The rest of the special-food refill video: after a refill by video the
// video is offered again only once SEC_EXP_L_RECOVERY has passed. The
// cool-down's start is stored, so it goes on across restarts; with no start
// stored the first check (a second after the main screen is built) offers
// the video.
#pragma once

#include "engine/scene/Layer.h"

#include <functional>
#include <string>

class MMTimeRecovery;

class ExpLRecoverTimer : public engine::Layer {
public:
    ExpLRecoverTimer();
    ~ExpLRecoverTimer() override;
    bool init() override;
    std::string getDescription() const override { return "ExpLRecoverTimer"; }

    void initTimer();
    // The cool-down starts now and is stored.
    void setTimer();
    void startTimer();
    void stopTimer();
    void timerCountCallback(engine::Ref* sender, int seconds);
    void timerEventCallback(engine::Ref* sender, int intervals);

    static int coolDown();
    MMTimeRecovery* getTimer() const { return timer_.get(); }

    // Set by the owner: the seconds left of the cool-down as they count
    // down, and the moment the video may be offered again.
    std::function<void(int seconds)> remainCallback;
    std::function<void()> readyCallback;

private:
    engine::RefPtr<MMTimeRecovery> timer_;
};

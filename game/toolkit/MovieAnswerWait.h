// A rewarded video's answer after the game's return to the front. On the
// phone the video is a screen of its own, so the return means it has closed;
// its answer may still be on its way through the main-thread queue, so the
// caller gives it a moment before taking the video as closed. A video drawn
// inside the game's window (the desktop's stand-in) may still be up after the
// return: then the moment starts only once it is gone.
#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <string>

class MovieAnswerWait {
public:
    MovieAnswerWait() = delete;

    // Calls giveUp on owner's schedule under key, grace seconds after the
    // video shown is no longer up. The owner unschedules key when the answer
    // comes.
    static void start(engine::Node* owner, const std::string& key, float grace, std::function<void()> giveUp);
};

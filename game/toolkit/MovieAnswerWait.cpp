#include "game/toolkit/MovieAnswerWait.h"

#include "game/frame/AdController.h"

void MovieAnswerWait::start(engine::Node* owner, const std::string& key, float grace,
                            std::function<void()> giveUp)
{
    if (!owner) return;
    if (!AdController::isMovieShowing()) {
        owner->scheduleOnce([giveUp](float) { giveUp(); }, grace, key);
        return;
    }
    // Looked at every frame, so that the moment is whole however late in a
    // frame the video ends.
    owner->schedule(
        [owner, key, grace, giveUp](float) {
            if (!AdController::isMovieShowing()) start(owner, key, grace, giveUp);
        },
        key);
}

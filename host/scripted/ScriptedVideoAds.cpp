/*
 * Keeps two separate states: whether a video is ready, and whether a show or an answer is waiting
 * for its counterpart. show does not look at ready_, so a script can answer a video that was never
 * made ready.
 */
#include "host/scripted/ScriptedVideoAds.h"

namespace host {

ScriptedVideoAds::ScriptedVideoAds() : ScriptedService("video") {}

void ScriptedVideoAds::init(const std::string& gameId)
{
    record("init", {gameId});
}

bool ScriptedVideoAds::isReady()
{
    return record("isReady") && ready_ && !notReady();
}

void ScriptedVideoAds::show(const std::string& placement)
{
    if (!record("show", {placement})) return;
    if (nextAnswer_) {
        deliver(*nextAnswer_);
        nextAnswer_.reset();
        return;
    }
    showWaiting_ = true;
}

void ScriptedVideoAds::showInterstitial(const std::string& placement)
{
    record("showInterstitial", {placement});
}

void ScriptedVideoAds::hide()
{
    record("hide");
}

void ScriptedVideoAds::setVideoReady(bool ready)
{
    const bool becameReady = ready && !ready_;
    ready_ = ready;
    // Only the step from false to true reports, so a repeated true is silent. In AnswersTwice this
    // report uses up the doubling, and the video answer after it comes once.
    if (becameReady && !notReady()) reportLoaded(answerTimes());
}

void ScriptedVideoAds::answerVideo(VideoAnswer answer)
{
    if (!showWaiting_) {
        nextAnswer_ = answer;
        return;
    }
    showWaiting_ = false;
    deliver(answer);
}

void ScriptedVideoAds::deliver(VideoAnswer answer)
{
    reportFinished(answer == VideoAnswer::Complete, answerTimes());
}

} // namespace host

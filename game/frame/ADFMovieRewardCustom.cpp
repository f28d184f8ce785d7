/*
 * Turns the ad network's reports into events named by the callers. init stores the name for
 * "loaded" and showMovie the name for the outcome; the reports then dispatch to whichever name is
 * stored, and an empty name sends nothing. The end of a video is only noted in playedToEnd, and
 * adClose sends the outcome.
 */
#include "game/frame/ADFMovieRewardCustom.h"

#include "engine/base/Value.h"
#include "engine/scene/Director.h"

namespace {

void dispatch(const std::string& name, engine::Value value = {})
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, std::move(value));
}

} // namespace

ADFMovieRewardCustom* ADFMovieRewardCustom::sharedInstance()
{
    static ADFMovieRewardCustom* instance = new ADFMovieRewardCustom();
    return instance;
}

bool ADFMovieRewardCustom::isPrepared(const std::string&) const
{
    return false;
}

void ADFMovieRewardCustom::load(const std::string&) {}

void ADFMovieRewardCustom::init(const std::string& appId, const std::string& loaded)
{
    loadedEvent = loaded;
    load(appId);
}

bool ADFMovieRewardCustom::checkShowMovie(const std::string& appId)
{
    if (isPrepared(appId)) return true;
    load(appId);
    return false;
}

void ADFMovieRewardCustom::showMovie(const std::string& appId, const std::string& eventName)
{
    // Stored even when nothing is prepared, so a later report goes to the latest caller's event.
    completionEvent = eventName;
    if (!isPrepared(appId)) return;
    playedToEnd = false;
}

void ADFMovieRewardCustom::prepareSuccess(const std::string&)
{
    if (!loadedEvent.empty()) dispatch(loadedEvent);
}

void ADFMovieRewardCustom::prepareFailure(const std::string&) {}

void ADFMovieRewardCustom::startPlaying(const std::string&) {}

void ADFMovieRewardCustom::finishedPlaying(const std::string&)
{
    // The reward waits for adClose; a video closed before its end sends no event from there.
    playedToEnd = true;
}

void ADFMovieRewardCustom::failedPlaying(const std::string&)
{
    if (!completionEvent.empty()) dispatch(completionEvent, engine::Value(false));
}

void ADFMovieRewardCustom::adClose(const std::string& appId)
{
    load(appId);
    if (playedToEnd && !completionEvent.empty()) dispatch(completionEvent, engine::Value(true));
}

/*
 * Answers requests for video interstitials with a fixed no while keeping the steps of a working
 * network. showMovie and checkShowMovie ask isPrepared and fall back to load, which is empty here;
 * init and adClose go straight to load. The one outward effect is the event that checkShowMovie
 * sends on request.
 */
#include "game/frame/ADFMovieInstCustom.h"

#include "engine/base/Value.h"
#include "engine/scene/Director.h"

ADFMovieInstCustom* ADFMovieInstCustom::sharedInstance()
{
    static ADFMovieInstCustom* instance = new ADFMovieInstCustom();
    return instance;
}

bool ADFMovieInstCustom::isPrepared(const std::string&) const
{
    return false;
}

void ADFMovieInstCustom::load(const std::string&) {}

void ADFMovieInstCustom::init(const std::string& appId)
{
    load(appId);
}

void ADFMovieInstCustom::showMovie(const std::string& appId)
{
    if (!isPrepared(appId)) load(appId);
}

bool ADFMovieInstCustom::checkShowMovie(const std::string& appId, bool notify)
{
    // Asked once and kept, so the event and the return value carry the same answer even if load
    // were to change it.
    const bool prepared = isPrepared(appId);
    if (!prepared) load(appId);
    if (notify) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("ce_AdoruriMovieEnabled",
                                                                                   engine::Value(prepared));
    }
    return prepared;
}

void ADFMovieInstCustom::prepareSuccess(const std::string&) {}
void ADFMovieInstCustom::prepareFailure(const std::string&) {}
void ADFMovieInstCustom::startPlaying(const std::string&) {}
void ADFMovieInstCustom::finishedPlaying(const std::string&) {}
void ADFMovieInstCustom::failedPlaying(const std::string&) {}
void ADFMovieInstCustom::click(const std::string&) {}

void ADFMovieInstCustom::adClose(const std::string& appId)
{
    load(appId);
}

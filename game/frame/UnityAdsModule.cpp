/*
 * Turns the video service's reports into the custom events callers asked for. showMovie stores the
 * caller's event name and sets _sPending; the completed or cancelled report then goes through
 * finishMovie, which clears the flag and dispatches the result. The loaded event is separate: its
 * name is set by init and it ignores _sPending.
 */
#include "game/frame/UnityAdsModule.h"

#include "engine/base/Value.h"
#include "engine/scene/Director.h"
#include "host/Services.h"

#include "game/frame/GameConst.h"

std::string UnityAdsModule::_sLoadedCallback;
std::string UnityAdsModule::_sCallback;
bool UnityAdsModule::_sPending = false;

namespace {

void dispatch(const std::string& name, engine::Value value = {})
{
    if (name.empty()) return;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, std::move(value));
}

} // namespace

// Registered again on every request: the host may have been given a fresh
// video service since the last one.
void UnityAdsModule::listen()
{
    host::Services::videoAds().setListener(
        {[] { onVideoLoaded(); }, [] { onVideoCompletedSuccess(); }, [] { onVideoCancel(); }});
}

void UnityAdsModule::init(const std::string& gameId, const std::string& loadedEvent)
{
    // The name and the listener are in place before the service starts, so a video reported ready
    // during init is still announced.
    _sLoadedCallback = loadedEvent;
    listen();
    host::Services::videoAds().init(gameId);
}

void UnityAdsModule::showMovie(const std::string& eventName)
{
    // The caller still waiting would otherwise never hear of its video (and
    // its music would stay paused).
    if (_sPending) finishMovie(false);
    _sCallback = eventName;
    // Set before show, because a report that arrived during that call would otherwise be dropped
    // as not awaited.
    _sPending = true;
    listen();
    host::Services::videoAds().show(UNITYADS_AD_ID_MOVIE);
}

void UnityAdsModule::hideMovie()
{
    host::Services::videoAds().hide();
}

bool UnityAdsModule::checkShowMovie()
{
    return host::Services::videoAds().isReady();
}

bool UnityAdsModule::isMovieShowing()
{
    return host::Services::videoAds().isShowing();
}

void UnityAdsModule::showInterstitial()
{
    host::Services::videoAds().showInterstitial(UNITYADS_AD_ID_INST);
}

void UnityAdsModule::onVideoLoaded()
{
    dispatch(_sLoadedCallback);
}

void UnityAdsModule::onVideoCompletedSuccess()
{
    if (_sPending) finishMovie(true);
}

void UnityAdsModule::onVideoCancel()
{
    if (_sPending) finishMovie(false);
}

void UnityAdsModule::finishMovie(bool watched)
{
    // Cleared before the dispatch, so a repeated report finds nothing waiting.
    _sPending = false;
    dispatch(_sCallback, engine::Value(watched));
}

void UnityAdsModule::resetForTests()
{
    _sLoadedCallback.clear();
    _sCallback.clear();
    _sPending = false;
}

/*
 * Routes the game's ad calls to the networks' own classes and keeps no state itself. Rewarded
 * videos take one of two routes, chosen by language at each call, while interstitials go to
 * UnityAdsModule whatever the language. Native ads go through ADFNativeCustom: initAdPre, then
 * initDelay to load, then checkShowNative before showNativeAd. The remaining networks' entry
 * points do nothing.
 */
#include "game/frame/AdController.h"

#include "game/frame/ADFMovieInstCustom.h"
#include "game/frame/ADFMovieRewardCustom.h"
#include "game/frame/ADFNativeCustom.h"
#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/UnityAdsModule.h"

// Language 0 takes the second network's rewarded videos, any other value UnityAdsModule. The
// language is read at each call, so a check and the show after it agree as long as it does not
// change between them.
bool AdController::isSecondRoute()
{
    return getLocaLizedLanguage() == 0;
}

void AdController::initAdPre()
{
    ADFNativeCustom::sharedInstance()->init(ADFURI_NATIVE_ID);
}

void AdController::initAd()
{
    if (isSecondRoute()) initAdfuriMovie();
    // Started on both routes, because showInterStitial uses it even where the videos come from the
    // second network. Both networks are given the same loaded event, so a listener need not know
    // the route.
    initUnityAds();
}

// Has to follow initAdPre, which is where the host's native-ad service receives the id.
void AdController::initDelay()
{
    ADFNativeCustom::sharedInstance()->load(ADFURI_NATIVE_ID);
}

bool AdController::checkShowMovie()
{
    return isSecondRoute() ? checkShowMovieAdfuri() : checkShowMovieUnityAds();
}

// Call checkShowMovie first: on the second route nothing is dispatched to eventName when no video
// is prepared, so a caller waiting for it would get no answer.
void AdController::showMovie(const std::string& eventName)
{
    if (isSecondRoute()) {
        showMovieAdfuri(eventName);
    } else {
        showMovieUnityAds(eventName);
    }
}

// The second network shows nothing on this platform.
bool AdController::isMovieShowing()
{
    return !isSecondRoute() && UnityAdsModule::isMovieShowing();
}

void AdController::showInterStitial(int)
{
    // This switch silences only this entry; showUnityAdsIs goes to the module without reading it.
    if (DEBUG_AD_BANNER_INST_OFF) return;
    UnityAdsModule::showInterstitial();
}

// A false answer also starts a load, so asking again later can succeed once the load report has
// raised nativeLoaded. Each call made while no ad is loaded sends another request.
bool AdController::checkShowNative()
{
    ADFNativeCustom* native = ADFNativeCustom::sharedInstance();
    if (native->nativeLoaded) return true;
    native->load(ADFURI_NATIVE_ID);
    return false;
}

bool AdController::isShowAdfuriNative()
{
    return checkShowNative();
}

void AdController::showBannerAd(int) {}
void AdController::hideBannerAd(int) {}
// The popups' placements: 0 the result popups, 1 the evolution popup, 2 the
// native-ad popup. Only one ad is out at a time, so a show moves it.
void AdController::showNativeAd(int n)
{
    // The placement picks the design rectangle: 0 is 640 x 360 at height 654, 1 is 704 x 396 at
    // 873, and 2 is 704 x 396 at 534. Other numbers show nothing, and so does a valid one while no
    // ad is loaded.
    switch (n) {
    case NATIVE_AD_RESULT: showAdfuriNativeResult(); break;
    case NATIVE_AD_EVOLUTION: showAdfuriNativeEvolution(); break;
    case NATIVE_AD_INST: showAdfuriNativeInst(); break;
    default: break;
    }
}

void AdController::hideNativeAd(int)
{
    // The ad stays loaded, so the next popup can show it without a new request; hideAdfuriNative
    // is the call that gives it up and loads another.
    ADFNativeCustom::sharedInstance()->takeDown();
}

void AdController::initUnityAds()
{
    UnityAdsModule::init(UNITYADS_GAME_ID_MOVIE, CUSTOM_EVENT_MOVIE_LOADED);
}

// Passes the same id and loaded event as initUnityAds, since videos and interstitials share one
// module.
void AdController::initUnityAdsIs()
{
    UnityAdsModule::init(UNITYADS_GAME_ID_MOVIE, CUSTOM_EVENT_MOVIE_LOADED);
}

bool AdController::checkShowMovieUnityAds()
{
    return UnityAdsModule::checkShowMovie();
}

void AdController::showMovieUnityAds(const std::string& eventName)
{
    UnityAdsModule::showMovie(eventName);
}

void AdController::showUnityAdsIs()
{
    UnityAdsModule::showInterstitial();
}

void AdController::initAdfuriMovie()
{
    ADFMovieRewardCustom::sharedInstance()->init(ADFURI_MOVIE_ID, CUSTOM_EVENT_MOVIE_LOADED);
}

bool AdController::checkShowMovieAdfuri()
{
    return ADFMovieRewardCustom::sharedInstance()->checkShowMovie(ADFURI_MOVIE_ID);
}

void AdController::showMovieAdfuri(const std::string& eventName)
{
    ADFMovieRewardCustom::sharedInstance()->showMovie(ADFURI_MOVIE_ID, eventName);
}

void AdController::initAdfuriMovieInterStitial()
{
    ADFMovieInstCustom::sharedInstance()->init(ADFURI_INST_ID);
}

void AdController::showAdfuriMovieInterStitial()
{
    ADFMovieInstCustom::sharedInstance()->showMovie(ADFURI_INST_ID);
}

void AdController::initAdfuriNative()
{
    initAdPre();
}

void AdController::loadAdfuriNative()
{
    initDelay();
}

void AdController::showAdfuriNativeResult()
{
    ADFNativeCustom::sharedInstance()->showResult(ADFURI_NATIVE_ID);
}

void AdController::showAdfuriNativeEvolution()
{
    ADFNativeCustom::sharedInstance()->showEvolution(ADFURI_NATIVE_ID);
}

void AdController::showAdfuriNativeInst()
{
    ADFNativeCustom::sharedInstance()->showInst(ADFURI_NATIVE_ID);
}

void AdController::hideAdfuriNative()
{
    ADFNativeCustom::sharedInstance()->hide(ADFURI_NATIVE_ID);
}

// From here to the end the calls have no effect, and the two checks among them answer false.
void AdController::initAdfuriBanner() {}
void AdController::showAdfuriBanner() {}
void AdController::hideAdfuriBanner() {}
void AdController::initImobileBanner() {}
void AdController::showImobileBanner() {}
void AdController::hideImobileBanner() {}
void AdController::initImobileIs() {}
void AdController::showImobileIs() {}
void AdController::initImobileNative() {}
void AdController::showImobileNative(int) {}
void AdController::hideImobileNative(int) {}
void AdController::initNendInterStitial() {}
void AdController::showNendInterStitial(int) {}
void AdController::initAdmobBanner() {}
void AdController::initAdmobBannerMediation() {}
void AdController::showAdmobBanner(int) {}
void AdController::hideAdmobBanner(int) {}
void AdController::initAdmobRectangle() {}
void AdController::showAdmobRectangle() {}
void AdController::hideAdmobRectangle() {}
void AdController::initAdmobInterStitial() {}
void AdController::showAdmobInterStitial(int) {}
void AdController::initMaio() {}
// Always false, so a caller that checks first never reaches showMovieMaio, which shows nothing and
// reports nothing.
bool AdController::checkShowMovieMaio()
{
    return false;
}
void AdController::showMovieMaio() {}
void AdController::initAdstirBanner() {}
void AdController::showAdstirBanner(int) {}
void AdController::hideAdstirBanner(int) {}
void AdController::initAdstirInterStitial() {}
void AdController::showAdstirInterStitial(int) {}
void AdController::preloadAdstirVideo() {}
void AdController::initAdstirVideo() {}
bool AdController::checkShowMovieAdstir()
{
    return false;
}
// eventName is dropped and no answer is ever sent to it, which is why the check above has to stay
// false while this is empty.
void AdController::showMovieAdstir(const std::string&) {}
void AdController::preloadAMoadNative() {}
void AdController::initAMoadNative() {}
void AdController::showAMoadNative(int) {}
void AdController::hideAMoadNative(int) {}

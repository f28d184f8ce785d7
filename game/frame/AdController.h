// The one door through which the game asks for ads: rewarded videos (a
// reward for a video watched to the end), interstitials between screens
// and the native ad inside popups. Callers never see a network: they ask
// whether a video is ready, show one with the name of a custom event, and
// later hear that event once with a bool (true: watched to the end).
//
// Videos go to the rewarded-video network. The second network's video route
// is kept for language 0 (Japanese), but the ad routing's language is always
// Simplified Chinese in this build, so that route is never taken. The native
// ad is shown in the popups' placements through the host; banners and the
// entries of networks this platform does not carry do nothing.
#pragma once

#include <string>

class AdController {
public:
    AdController() = delete;

    // Start-up, in this order, from the root scene's loading.
    static void initAdPre();
    static void initAd();
    // The native ad's first load, once the title is up.
    static void initDelay();

    static bool checkShowMovie();
    static void showMovie(const std::string& eventName);
    // The video shown is still up: where it is drawn inside the game's
    // window, the game's return to the front does not mean it has closed.
    static bool isMovieShowing();
    static void showInterStitial(int n);
    // True when a native ad is loaded; otherwise asks for one and says false.
    static bool checkShowNative();
    static bool isShowAdfuriNative();

    // The native ad in a popup's placement (NATIVE_AD_RESULT, _EVOLUTION,
    // _INST), when one is loaded; hide takes it off the screen.
    static void showNativeAd(int n);
    static void hideNativeAd(int n);

    // Placements that are empty on this platform.
    static void showBannerAd(int n);
    static void hideBannerAd(int n);

    // The steps of initAd and direct passes to the networks.
    static void initUnityAds();
    static void initUnityAdsIs();
    static bool checkShowMovieUnityAds();
    static void showMovieUnityAds(const std::string& eventName);
    static void showUnityAdsIs();
    static void initAdfuriMovie();
    static bool checkShowMovieAdfuri();
    static void showMovieAdfuri(const std::string& eventName);
    static void initAdfuriMovieInterStitial();
    static void showAdfuriMovieInterStitial();
    static void initAdfuriNative();
    static void loadAdfuriNative();
    static void showAdfuriNativeResult();
    static void showAdfuriNativeEvolution();
    static void showAdfuriNativeInst();
    static void hideAdfuriNative();

    // Networks this platform does not carry.
    static void initAdfuriBanner();
    static void showAdfuriBanner();
    static void hideAdfuriBanner();
    static void initImobileBanner();
    static void showImobileBanner();
    static void hideImobileBanner();
    static void initImobileIs();
    static void showImobileIs();
    static void initImobileNative();
    static void showImobileNative(int n);
    static void hideImobileNative(int n);
    static void initNendInterStitial();
    static void showNendInterStitial(int n);
    static void initAdmobBanner();
    static void initAdmobBannerMediation();
    static void showAdmobBanner(int n);
    static void hideAdmobBanner(int n);
    static void initAdmobRectangle();
    static void showAdmobRectangle();
    static void hideAdmobRectangle();
    static void initAdmobInterStitial();
    static void showAdmobInterStitial(int n);
    static void initMaio();
    static bool checkShowMovieMaio();
    static void showMovieMaio();
    static void initAdstirBanner();
    static void showAdstirBanner(int n);
    static void hideAdstirBanner(int n);
    static void initAdstirInterStitial();
    static void showAdstirInterStitial(int n);
    static void preloadAdstirVideo();
    static void initAdstirVideo();
    static bool checkShowMovieAdstir();
    static void showMovieAdstir(const std::string& eventName);
    static void preloadAMoadNative();
    static void initAMoadNative();
    static void showAMoadNative(int n);
    static void hideAMoadNative(int n);

private:
    // Language 0 would take the second network's video route; never true in
    // this build, whose ad-routing language is always Simplified Chinese.
    static bool isSecondRoute();
};

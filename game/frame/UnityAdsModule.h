// The bridge to the rewarded-video network: readiness, showing a rewarded
// video or an interstitial, and the three reports the network sends back
// (a video became ready, the video was watched to the end, it was cancelled).
// Reports arrive on the main thread through the host's queue and are turned
// into the custom events the callers named.
//
// One rewarded video is answered at a time: a second showMovie while one is
// still waiting first answers the waiting caller with false, and a report
// with no video waiting (a late or repeated report) is dropped, so every
// caller hears exactly one result for its video.
#pragma once

#include <string>

class UnityAdsModule {
public:
    UnityAdsModule() = delete;

    // Sets up the network; loadedEvent is dispatched whenever a video is ready.
    static void init(const std::string& gameId, const std::string& loadedEvent);
    // Shows a rewarded video; eventName receives one bool: true when watched to the end.
    static void showMovie(const std::string& eventName);
    static void hideMovie();
    static bool checkShowMovie();
    static void showInterstitial();

    // The network's reports.
    static void onVideoLoaded();
    static void onVideoCompletedSuccess();
    static void onVideoCancel();

    // Whether a rewarded video is waiting for its result.
    static bool isMoviePending() { return _sPending; }
    // Whether the network's video is still on the game's screen.
    static bool isMovieShowing();
    static void resetForTests();

    static std::string _sLoadedCallback;
    static std::string _sCallback;

private:
    static void listen();
    static void finishMovie(bool watched);

    static bool _sPending;
};

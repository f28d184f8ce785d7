// The video-ad network as the game sees it: rewarded videos, which report
// back whether the player watched to the end, and interstitials, which
// report nothing (so that closing one can never be taken for a reward).
// Reports reach the listener on the main thread:
//   onLoaded     a rewarded video became ready to show
//   onCompleted  the rewarded video in progress was watched to the end
//   onCancelled  it was closed early or could not be played
//
// On the phone a video is a screen of its own: by the time the game is back
// in front it has closed. A service that shows its video inside the game's
// own window says so with isShowing(), for as long as the video is up.
#pragma once

#include "host/Reporter.h"

#include <functional>
#include <string>

namespace host {

enum class VideoAdKind { Rewarded, Interstitial };

struct VideoAdListener {
    std::function<void()> onLoaded;
    std::function<void()> onCompleted;
    std::function<void()> onCancelled;
};

class VideoAds {
public:
    virtual ~VideoAds() = default;

    virtual void init(const std::string& gameId) = 0;
    virtual bool isReady() = 0;
    virtual void show(const std::string& placement = {}) = 0;
    virtual void showInterstitial(const std::string& placement = {}) = 0;
    virtual void hide() = 0;
    // A video of this service is on the game's screen now. Never, where
    // videos are screens of their own.
    virtual bool isShowing() const { return false; }

    void setListener(VideoAdListener listener) { reports_.set(std::move(listener)); }

protected:
    void reportLoaded(int times = 1)
    {
        reports_.post(
            [](const VideoAdListener& l) {
                if (l.onLoaded) l.onLoaded();
            },
            times);
    }
    void reportFinished(bool watched, int times = 1)
    {
        reports_.post(
            [watched](const VideoAdListener& l) {
                if (watched && l.onCompleted) l.onCompleted();
                if (!watched && l.onCancelled) l.onCancelled();
            },
            times);
    }

private:
    Reporter<VideoAdListener> reports_;
};

} // namespace host

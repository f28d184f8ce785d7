// What the desktop video-ad service needs from the app: a modal overlay that
// plays a stand-in ad with a countdown, which the player may sit through or
// close early.
#pragma once

#include "host/VideoAds.h"

#include <functional>

namespace host {

class VideoAdPresenter {
public:
    using Finished = std::function<void(bool watched)>;

    virtual ~VideoAdPresenter() = default;

    // Shows the overlay for `seconds`; calls onFinished once, with true when
    // the countdown ran out and false when the player closed it.
    virtual void present(VideoAdKind kind, double seconds, Finished onFinished) = 0;
    // Takes the overlay down at once; onFinished is no longer needed.
    virtual void dismiss() = 0;
    // The overlay is up.
    virtual bool isShowing() const = 0;
};

} // namespace host

// Video ads on the desktop: a stand-in ad that the app shows as a modal
// overlay with a countdown. Without a presenter from the app no video is
// ever ready. A rewarded video asked for while none is ready is answered as
// cancelled, so that a caller waiting for the answer (its music paused) is
// never left waiting. Once a video ends the next one is ready at once. The
// overlay is drawn inside the game's window, so it may still be up when the
// game comes back to the front: isShowing() says so.
#pragma once

#include "host/VideoAdPresenter.h"
#include "host/VideoAds.h"

#include <memory>

namespace host {

class DesktopVideoAds : public VideoAds {
public:
    static constexpr double REWARDED_SECONDS = 15.0;
    static constexpr double INTERSTITIAL_SECONDS = 5.0;

    DesktopVideoAds();
    ~DesktopVideoAds() override;

    void setPresenter(std::shared_ptr<VideoAdPresenter> presenter);

    void init(const std::string& gameId) override;
    bool isReady() override;
    void show(const std::string& placement = {}) override;
    void showInterstitial(const std::string& placement = {}) override;
    void hide() override;
    bool isShowing() const override;

private:
    void present(VideoAdKind kind, double seconds);
    void finished(int token, bool watched);

    std::shared_ptr<VideoAdPresenter> presenter_;
    bool initialised_ = false;
    bool presenting_ = false;
    VideoAdKind kind_ = VideoAdKind::Rewarded;
    int token_ = 0; // tells a stale onFinished from the current one
    std::shared_ptr<DesktopVideoAds*> self_;
};

} // namespace host

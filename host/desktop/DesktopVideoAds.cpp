/*
 * Runs one video at a time through the presenter and turns its outcome into listener reports. A
 * video ends either through the presenter's callback or through hide(), and both paths clear
 * presenting_ and announce the next video as loaded. The token ties each callback to the video it
 * was made for.
 */
#include "host/desktop/DesktopVideoAds.h"

#include "engine/base/Log.h"

namespace host {

namespace {
constexpr const char* TAG = "VideoAds";
}

DesktopVideoAds::DesktopVideoAds() : self_(std::make_shared<DesktopVideoAds*>(this)) {}

DesktopVideoAds::~DesktopVideoAds()
{
    if (presenting_ && presenter_) presenter_->dismiss();
}

void DesktopVideoAds::setPresenter(std::shared_ptr<VideoAdPresenter> presenter)
{
    const bool wasReady = isReady();
    presenter_ = std::move(presenter);
    // Loaded is reported only on the change from not ready to ready, so init and setPresenter may
    // come in either order.
    if (!wasReady && isReady()) reportLoaded();
}

void DesktopVideoAds::init(const std::string& gameId)
{
    const bool wasReady = isReady();
    initialised_ = true;
    if (!wasReady && isReady()) reportLoaded();
}

bool DesktopVideoAds::isReady()
{
    return initialised_ && presenter_ && !presenting_;
}

void DesktopVideoAds::show(const std::string& placement)
{
    if (!isReady()) {
        engine::Log::info(TAG, "no video ready");
        // While one is playing, that one's answer is the answer.
        if (!presenting_) reportFinished(false);
        return;
    }
    present(VideoAdKind::Rewarded, REWARDED_SECONDS);
}

void DesktopVideoAds::showInterstitial(const std::string& placement)
{
    if (isReady()) present(VideoAdKind::Interstitial, INTERSTITIAL_SECONDS);
}

void DesktopVideoAds::hide()
{
    if (!presenting_) return;
    presenting_ = false;
    // Changing the token before dismiss makes a late callback from this video count as stale, so
    // it cannot report twice.
    ++token_;
    if (kind_ == VideoAdKind::Rewarded) reportFinished(false);
    if (presenter_) presenter_->dismiss();
    reportLoaded();
}

bool DesktopVideoAds::isShowing() const
{
    return presenting_ && presenter_ && presenter_->isShowing();
}

void DesktopVideoAds::present(VideoAdKind kind, double seconds)
{
    presenting_ = true;
    kind_ = kind;
    const int token = ++token_;
    // The weak pointer expires with the service, so a callback arriving afterwards does nothing.
    std::weak_ptr<DesktopVideoAds*> weak = self_;
    presenter_->present(kind, seconds, [weak, token](bool watched) {
        if (auto self = weak.lock()) (*self)->finished(token, watched);
    });
}

void DesktopVideoAds::finished(int token, bool watched)
{
    if (token != token_ || !presenting_) return;
    presenting_ = false;
    if (kind_ == VideoAdKind::Rewarded) reportFinished(watched);
    reportLoaded();
}

} // namespace host

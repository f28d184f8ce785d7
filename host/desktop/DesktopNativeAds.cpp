/*
 * Passes ad rectangles to the presenter and answers each load after init with a loaded report.
 */
#include "host/desktop/DesktopNativeAds.h"

#include "engine/base/Log.h"

namespace host {

// The card must not outlive the service that put it up.
DesktopNativeAds::~DesktopNativeAds()
{
    if (presenter_) presenter_->dismiss();
}

void DesktopNativeAds::setPresenter(std::shared_ptr<NativeAdPresenter> presenter)
{
    // The old presenter takes its card down before it is replaced, since later hide calls reach
    // only the new one.
    if (presenter_) presenter_->dismiss();
    presenter_ = std::move(presenter);
}

void DesktopNativeAds::init(const std::string&)
{
    initialised_ = true;
}

void DesktopNativeAds::load()
{
    if (!initialised_) {
        engine::Log::warn("NativeAds", "load before init");
        return;
    }
    reportLoaded();
}

void DesktopNativeAds::show(const std::array<int, 4>& rect)
{
    // A rectangle without positive width and height is ignored, leaving any earlier card in place.
    if (presenter_ && rect[2] > 0 && rect[3] > 0) presenter_->present(rect);
}

void DesktopNativeAds::hide()
{
    if (presenter_) presenter_->dismiss();
}

} // namespace host

// Native ads on the desktop: there is no ad network. Every load after init
// reports loaded, so the game takes its path for a ready ad, and a shown ad
// is a stand-in card that the app's presenter draws in the ad's rectangle.
// Without a presenter nothing is drawn. A load before init is logged and
// reports nothing.
#pragma once

#include "host/NativeAdPresenter.h"
#include "host/NativeAds.h"

#include <memory>

namespace host {

class DesktopNativeAds : public NativeAds {
public:
    ~DesktopNativeAds() override;

    void setPresenter(std::shared_ptr<NativeAdPresenter> presenter);

    void init(const std::string& appId) override;
    void load() override;
    void show(const std::array<int, 4>& rect) override;
    void hide() override;

private:
    std::shared_ptr<NativeAdPresenter> presenter_;
    bool initialised_ = false;
};

} // namespace host

// Native ads on the desktop: there is no ad network and nothing is drawn.
// Every load after init reports loaded, so the game takes its path for a
// ready ad and leaves the ad's place empty; a load before init is logged and
// reports nothing.
#pragma once

#include "host/NativeAds.h"

namespace host {

class DesktopNativeAds : public NativeAds {
public:
    void init(const std::string& appId) override;
    void load() override;

private:
    bool initialised_ = false;
};

} // namespace host

// Native ads on the desktop: there is always a house ad to show, so every
// load after init reports loaded.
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

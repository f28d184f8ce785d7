// Banners of the second ad network. There are no banners on this platform:
// every call returns at once, and the network's reports change nothing.
#pragma once

#include <string>

class ADFBannerCustom {
public:
    static ADFBannerCustom* sharedInstance();

    void init(const std::string& appId);
    void show(const std::string& appId);
    void hide(const std::string& appId);

    void onBannerLoadFinish(const std::string& appId);
    void onBannerLoadError(const std::string& appId, int errorCode);
    void onBannerPlayStart(const std::string& appId);
    void onBannerPlayFinish(const std::string& appId);
    void onBannerPlayFail(const std::string& appId, int errorCode);
    void onBannerClicked(const std::string& appId);

private:
    ADFBannerCustom() = default;
};

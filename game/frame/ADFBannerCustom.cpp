/*
 * Hands out one shared banner object whose other methods have empty bodies, so they may be called
 * in any order.
 */
#include "game/frame/ADFBannerCustom.h"

ADFBannerCustom* ADFBannerCustom::sharedInstance()
{
    // Built on the first call and not deleted here, so callers can keep the pointer.
    static ADFBannerCustom* instance = new ADFBannerCustom();
    return instance;
}

void ADFBannerCustom::init(const std::string&) {}
void ADFBannerCustom::show(const std::string&) {}
void ADFBannerCustom::hide(const std::string&) {}

void ADFBannerCustom::onBannerLoadFinish(const std::string&) {}
void ADFBannerCustom::onBannerLoadError(const std::string&, int) {}
void ADFBannerCustom::onBannerPlayStart(const std::string&) {}
void ADFBannerCustom::onBannerPlayFinish(const std::string&) {}
void ADFBannerCustom::onBannerPlayFail(const std::string&, int) {}
void ADFBannerCustom::onBannerClicked(const std::string&) {}

/*
 * Tracks in nativeLoaded whether the host has an ad ready, and turns a popup's design rectangle
 * into frame pixels for it. init or load registers the listener and calls the host, the load
 * report raises the flag, and the show calls draw only while it is up. takeDown leaves the flag
 * alone, whereas hide lowers it and requests another ad.
 */
#include "game/frame/ADFNativeCustom.h"

#include "engine/scene/Director.h"
#include "host/Services.h"

ADFNativeCustom* ADFNativeCustom::sharedInstance()
{
    static ADFNativeCustom* instance = new ADFNativeCustom();
    return instance;
}

// Registered again on every request: the host may have been given a fresh
// native-ad service since the last one.
void ADFNativeCustom::listen(const std::string& appId)
{
    host::Services::nativeAds().setListener([this, appId] { onNativeAdLoadFinish(appId); });
}

void ADFNativeCustom::init(const std::string& appId)
{
    listen(appId);
    host::Services::nativeAds().init(appId);
}

// The id goes only into the listener; the host's load takes none, so init has to name it first.
void ADFNativeCustom::load(const std::string& appId)
{
    listen(appId);
    host::Services::nativeAds().load();
}

void ADFNativeCustom::place(const std::array<int, 4>& rect)
{
    host::Services::nativeAds().show(rect);
}

void ADFNativeCustom::takeDown()
{
    host::Services::nativeAds().hide();
}

void ADFNativeCustom::showResult(const std::string&)
{
    if (nativeLoaded) place(getResultSize());
}

void ADFNativeCustom::showEvolution(const std::string&)
{
    if (nativeLoaded) place(getEvolutionSize());
}

void ADFNativeCustom::showInst(const std::string&)
{
    if (nativeLoaded) place(getInstSize());
}

void ADFNativeCustom::hide(const std::string& appId)
{
    // Lowered before the request, or a report made during load would be wiped out.
    nativeLoaded = false;
    load(appId);
}

std::array<int, 4> ADFNativeCustom::getRectangleSize(float w, float h, float y)
{
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    const float fw = frame.width;
    const float fh = frame.height;
    if (fw <= 0 || fh <= 0) return {0, 0, 0, 0};
    // Tall phones get the taller design height and a lower ad.
    const bool tall = fw / fh < 0.5f;
    // A 750 x 1336 frame has scale 1, so the result ad (640 x 360 at 654) gives {55, 654, 640,
    // 360}. At 750 x 1630 the ratio is 0.46, which is tall, and y becomes 801. A ratio of exactly
    // 0.5 is not tall.
    const float scale = fh / (tall ? 1630.0f : 1336.0f);
    return {static_cast<int>((fw - scale * w) * 0.5f), static_cast<int>((tall ? y + 147 : y) * scale),
            static_cast<int>(scale * w), static_cast<int>(scale * h)};
}

void ADFNativeCustom::onNativeAdLoadFinish(const std::string&)
{
    nativeLoaded = true;
}

// A failed load leaves the flag as it was and starts no retry.
void ADFNativeCustom::onNativeAdLoadError(const std::string&, int) {}
void ADFNativeCustom::onNativeAdPlayStart(const std::string&) {}
void ADFNativeCustom::onNativeAdPlayFinish(const std::string&) {}
void ADFNativeCustom::onNativeAdPlayFail(const std::string&, int) {}
void ADFNativeCustom::onNativeAdClicked(const std::string&) {}

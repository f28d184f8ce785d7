/*
 * Answers each load with a loaded report once init has run; the app id is not used.
 */
#include "host/desktop/DesktopNativeAds.h"

#include "engine/base/Log.h"

namespace host {

void DesktopNativeAds::init(const std::string& appId)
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

} // namespace host

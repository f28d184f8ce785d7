/*
 * Forwards link, vibration and version requests to the host's activity, and answers the network
 * query itself. The activity is looked up anew on each call, so nothing is kept here.
 */
#include "game/frame/NativeExt.h"

#include "engine/base/Log.h"
#include "host/Services.h"

namespace NativeExt {

void NativeLink::launchUrl(const std::string& url)
{
    // A refused link is only logged; the caller gets no answer.
    if (!host::Services::activity().openUrl(url)) engine::Log::debug("NativeLink", "link not opened");
}

void NativeLink::launchUrlEncording(const std::string& url, const std::string& text)
{
    if (!host::Services::activity().openUrlEncoded(url, text))
        engine::Log::debug("NativeLink", "link not opened");
}

void NativeLink::vibration()
{
    host::Services::activity().vibrate(VIBRATION_MS);
}

std::string NativeLink::getVersion()
{
    std::string version = host::Services::activity().versionName();
    return version.empty() ? "?" : version;
}

bool NativeLink::getNetworkReachability()
{
    return true;
}

} // namespace NativeExt

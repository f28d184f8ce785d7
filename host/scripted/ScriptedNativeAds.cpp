/*
 * Records each call and lets a script decide when a load is answered, whether the answer comes
 * before or after the load.
 */
#include "host/scripted/ScriptedNativeAds.h"

namespace host {

ScriptedNativeAds::ScriptedNativeAds() : ScriptedService("native") {}

void ScriptedNativeAds::init(const std::string& appId)
{
    record("init", {appId});
}

void ScriptedNativeAds::load()
{
    if (!record("load") || notReady()) return;
    // An answer given early is used up here, and the load does not wait.
    if (nextLoaded_) {
        nextLoaded_ = false;
        reportLoaded(answerTimes());
        return;
    }
    loadWaiting_ = true;
}

void ScriptedNativeAds::show(const std::array<int, 4>& rect)
{
    record("show", {std::to_string(rect[0]), std::to_string(rect[1]), std::to_string(rect[2]),
                    std::to_string(rect[3])});
}

void ScriptedNativeAds::hide()
{
    record("hide");
}

void ScriptedNativeAds::answerNativeLoaded()
{
    if (!loadWaiting_) {
        // This is a flag, not a count: two early answers still serve one load.
        nextLoaded_ = true;
        return;
    }
    loadWaiting_ = false;
    reportLoaded(answerTimes());
}

} // namespace host

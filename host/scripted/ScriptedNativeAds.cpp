/*
 * Matches a load with its answer through two flags: whichever side comes first sets one, and the
 * other clears it and reports.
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
    if (nextLoaded_) {
        nextLoaded_ = false;
        reportLoaded(answerTimes());
        return;
    }
    // A flag, not a count: two loads in a row share one answer.
    loadWaiting_ = true;
}

void ScriptedNativeAds::answerNativeLoaded()
{
    if (!loadWaiting_) {
        nextLoaded_ = true;
        return;
    }
    loadWaiting_ = false;
    reportLoaded(answerTimes());
}

} // namespace host

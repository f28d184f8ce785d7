/*
 * Records each call, then answers links, sharing and the version at once according to the mode,
 * while a post gets its result through reportPost. postText and answerPost may come in either
 * order: the first leaves a count or a kept answer, and the second uses it up and reports.
 */
#include "host/scripted/ScriptedActivity.h"

#ifndef AMBREVALE_VERSION
#define AMBREVALE_VERSION "?"
#endif

namespace host {

ScriptedActivity::ScriptedActivity() : ScriptedService("activity"), version_(AMBREVALE_VERSION) {}

bool ScriptedActivity::openUrl(const std::string& url)
{
    return record("openUrl", {url}) && !notReady();
}

bool ScriptedActivity::openUrlEncoded(const std::string& url, const std::string& text)
{
    return record("openUrlEncoded", {url, text}) && !notReady();
}

void ScriptedActivity::vibrate(int milliseconds)
{
    record("vibrate", {std::to_string(milliseconds)});
}

std::string ScriptedActivity::versionName()
{
    return record("versionName") ? version_ : "?";
}

void ScriptedActivity::postText(const std::string& text, const std::string& picture)
{
    // A skipped post leaves a kept answer in place for a later one.
    if (!record("postText", {text, picture})) return;
    if (nextAnswer_) {
        reportPost(*nextAnswer_, answerTimes());
        nextAnswer_.reset();
        return;
    }
    ++waitingPosts_;
}

bool ScriptedActivity::shareScreenshot()
{
    return record("shareScreenshot") && !notReady();
}

void ScriptedActivity::answerPost(bool posted)
{
    if (waitingPosts_ == 0) {
        // There is one slot, so a second early answer replaces the first.
        nextAnswer_ = posted;
        return;
    }
    --waitingPosts_;
    reportPost(posted, answerTimes());
}

} // namespace host

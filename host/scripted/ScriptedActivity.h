// The activity for tests and scripted runs: links "open", the version is the
// build's, and a post waits for answerPost. An answer given while no post is
// waiting is kept for the next post, which then gets it on the next drain.
#pragma once

#include "host/Activity.h"
#include "host/scripted/ScriptedService.h"

#include <deque>
#include <optional>

namespace host {

class ScriptedActivity : public Activity, public ScriptedService {
public:
    ScriptedActivity();

    bool openUrl(const std::string& url) override;
    bool openUrlEncoded(const std::string& url, const std::string& text) override;
    void vibrate(int milliseconds) override;
    std::string versionName() override;
    void postText(const std::string& text, const std::string& picture) override;
    bool shareScreenshot() override;

    void setVersionName(std::string version) { version_ = std::move(version); }
    // Answers the oldest waiting post, or the next one.
    void answerPost(bool posted);
    int waitingPosts() const { return waitingPosts_; }

private:
    std::string version_;
    int waitingPosts_ = 0;
    std::optional<bool> nextAnswer_;
};

} // namespace host

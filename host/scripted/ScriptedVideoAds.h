// Video ads for tests and scripted runs. No video is ready until
// setVideoReady(true), which also reports loaded. A rewarded video shown
// waits for answerVideo; an answer given while none waits is kept for the
// next show. In NotReady mode isReady() is false and no loaded report goes
// out. Interstitials are recorded and answer nothing.
#pragma once

#include "host/VideoAds.h"
#include "host/scripted/ScriptedService.h"

#include <optional>

namespace host {

enum class VideoAnswer { Complete, Cancel };

class ScriptedVideoAds : public VideoAds, public ScriptedService {
public:
    ScriptedVideoAds();

    void init(const std::string& gameId) override;
    bool isReady() override;
    void show(const std::string& placement = {}) override;
    void showInterstitial(const std::string& placement = {}) override;
    void hide() override;

    void setVideoReady(bool ready);
    void answerVideo(VideoAnswer answer);
    bool showWaiting() const { return showWaiting_; }

private:
    void deliver(VideoAnswer answer);

    bool ready_ = false;
    bool showWaiting_ = false;
    std::optional<VideoAnswer> nextAnswer_;
};

} // namespace host

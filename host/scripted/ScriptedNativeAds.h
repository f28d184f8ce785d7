// Native ads for tests and scripted runs: a load waits for
// answerNativeLoaded; an answer given while no load waits is kept for the
// next load. In NotReady mode loads are recorded and never report. Shows
// and hides are only recorded: a scripted run draws no ad.
#pragma once

#include "host/NativeAds.h"
#include "host/scripted/ScriptedService.h"

namespace host {

class ScriptedNativeAds : public NativeAds, public ScriptedService {
public:
    ScriptedNativeAds();

    void init(const std::string& appId) override;
    void load() override;
    void show(const std::array<int, 4>& rect) override;
    void hide() override;

    void answerNativeLoaded();
    bool loadWaiting() const { return loadWaiting_; }

private:
    bool loadWaiting_ = false;
    bool nextLoaded_ = false;
};

} // namespace host

// The native ad: an ad rectangle that popups may show once one is loaded.
// Loading goes to the host's native-ad service; once it reports an ad, the
// ad counts as loaded until hide. The show calls work out where the ad goes
// and hand the rectangle to the host, which draws it over the game.
#pragma once

#include <array>
#include <string>

class ADFNativeCustom {
public:
    static ADFNativeCustom* sharedInstance();

    void init(const std::string& appId);
    void load(const std::string& appId);
    void showResult(const std::string& appId);
    void showEvolution(const std::string& appId);
    void showInst(const std::string& appId);
    // Takes the ad down and asks for the next one.
    void hide(const std::string& appId);
    // Takes the shown ad off the screen; it stays loaded for the next popup.
    void takeDown();

    // { x, y, width, height } in frame pixels of a w x h design-point ad at
    // design height y (147 higher on tall frames), centred across the frame.
    static std::array<int, 4> getRectangleSize(float w, float h, float y);
    static std::array<int, 4> getResultSize() { return getRectangleSize(640, 360, 654); }
    static std::array<int, 4> getEvolutionSize() { return getRectangleSize(704, 396, 873); }
    static std::array<int, 4> getInstSize() { return getRectangleSize(704, 396, 534); }

    // The network's reports.
    void onNativeAdLoadFinish(const std::string& appId);
    void onNativeAdLoadError(const std::string& appId, int errorCode);
    void onNativeAdPlayStart(const std::string& appId);
    void onNativeAdPlayFinish(const std::string& appId);
    void onNativeAdPlayFail(const std::string& appId, int errorCode);
    void onNativeAdClicked(const std::string& appId);

    bool nativeLoaded = false;

private:
    ADFNativeCustom() = default;
    void listen(const std::string& appId);
    void place(const std::array<int, 4>& rect);
};

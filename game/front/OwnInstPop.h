// A frame for the house native ad. The ad is asked for once the frame has
// shown; the real close button comes only after a wait, and until then a
// greyed stand-in sits where it will be. Closing hides the ad and reports 0.
#pragma once

#include "engine/event/EventCustom.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>

class OwnInstPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_ad2.png";
    static constexpr const char* IMG_FAKE_CLOSE = "pb_close.png";
    static constexpr int TAG_FAKE_CLOSE = 0;
    static constexpr int Z_FAKE_CLOSE = 1;
    static constexpr int TAG_CLOSE = 1;
    static constexpr int Z_CLOSE = 2;
    // The native-ad placement of this frame.
    static constexpr int NATIVE_AD_PLACEMENT = 2;
    static constexpr float FAKE_CLOSE_INSET = 30.0f;
    static constexpr engine::Color3B FAKE_CLOSE_TINT{100, 100, 100};
    static constexpr float CLOSE_DELAY_AD_COMPLETED = 0.1f;

    bool init() override;
    std::string getDescription() const override { return "OwnInstPop"; }

    void initPopup();
    void initMenu();
    void createFakeButton();
    void endShowPopup() override;
    void nativeAdCompleted(engine::EventCustom* event);
    // The ad's completion event is not listened to in this build.
    void initCustomEvent() {}
    void removeCustomEvent() {}
};

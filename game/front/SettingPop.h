// The settings popup: stepped sliders for the music, effect and (in builds
// with voices) voice volumes, and the notification switch. Every change is
// stored and saved at once and takes effect at once: the playing music
// follows its slider, the effect slider plays the button sound at its new
// volume, and switching notifications off cancels the pending ones.
// The close button closes it with 2.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <string>

class SettingSlider;

class SettingPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    static constexpr const char* IMG_GAUGE_VOLUME = "setting01.png";
    static constexpr const char* IMG_GAUGE_NOTIF = "setting02.png";
    static constexpr const char* IMG_ARROW = "setting03.png";

    static constexpr int TAG_SLIDER_BGM = 0;
    static constexpr int TAG_SLIDER_SE = 1;
    static constexpr int TAG_SLIDER_VOICE = 2;
    static constexpr int TAG_SLIDER_NOTIF = 3;
    static constexpr int TAG_CLOSE = 4;
    static constexpr int Z_SLIDER = 20;
    static constexpr int Z_TEXT = 30;
    static constexpr int Z_CLOSE = 40;
    static constexpr int RESULT_CLOSE = 2;

    static constexpr int TEXT_TITLE = 78;
    static constexpr int TEXT_BGM = 79;
    static constexpr int TEXT_SE = 80;
    static constexpr int TEXT_VOICE = 81;
    static constexpr int TEXT_NOTIF = 82;
    static constexpr float FONT_SIZE_TITLE = 40.0f;
    static constexpr float FONT_SIZE_SUBTITLE = 30.0f;
    static constexpr float TITLE_Y = 666.0f;
    static constexpr float SUBTITLE_X = 60.0f;
    static constexpr float SLIDER_X = 332.0f;
    static constexpr float ROW_BGM_Y = 536.0f;
    static constexpr float ROW_SE_Y = 405.0f;
    static constexpr float ROW_VOICE_Y = 274.0f;
    static constexpr float ROW_NOTIF_Y = 143.0f;

    // Whether this build plays voices anywhere, and so has a voice slider.
    static bool hasVoice();

    bool init() override;
    std::string getDescription() const override { return "SettingPop"; }

    void initPopup();
    void initTitle();
    void initMenu();
    void initSubTitle();
    void initSlider();

    void callbackBGM(int level);
    void callbackSE(int level);
    void callbackVOICE(int level);
    void callbackNotif(int level);

    SettingSlider* getSlider(int tag) const;

private:
    void addSlider(const char* gauge, float y, int levels, int level, int tag,
                   void (SettingPop::*callback)(int));
};

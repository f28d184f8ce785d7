// The title screen, the last step of start-up: the title picture of the
// current language (a tall one on long phones), the version, the
// privacy-policy button, the title music and, after 1.0 s, a blinking start
// text. The first tap after that pushes the main screen; later taps, and taps
// before the start text, are not taken. The language and cloud-backup popups
// are built, but nothing on the title opens them: the game plays in the
// stored language.
#pragma once

#include "engine/ui/Button.h"
#include "game/frame/GameConst.h"
#include "game/toolkit/MMBaseLayer.h"

#include <string>

class TitleLayer : public MMBaseLayer {
public:
    static constexpr int TAG_TITLE_IMAGE = 0;
    static constexpr int Z_TITLE_IMAGE = 5;
    static constexpr int TAG_PRIVACY_BUTTON = 5;
    static constexpr int Z_PRIVACY_BUTTON = 7;
    static constexpr int TAG_START_TEXT = 2;
    static constexpr int Z_START_TEXT = 10;
    static constexpr int TAG_VERSION_TEXT = 3;
    static constexpr int Z_VERSION_TEXT = 10;
    static constexpr int TAG_TITLE_CHARA = 10;
    static constexpr int Z_TITLE_CHARA = 20;
    static constexpr int TAG_PRIVACY_POPUP = 8;
    static constexpr int TAG_LANG_POPUP = 7;
    static constexpr int TAG_ICLOUD_POPUP = 9;
    static constexpr int Z_POPUP = 50;

    static constexpr const char* FONT_TITLE = "GenEiLateGoT-M.ttf";
    static constexpr float FONT_SIZE_START = 50.0f;
    static constexpr float FONT_SIZE_VERSION = 20.0f;
    static constexpr float PRIVACY_BUTTON_Y = 38.0f;
    static constexpr float VERSION_X = -320.0f;
    static constexpr float VERSION_Y = 28.0f;
    static constexpr float TIME_START_DELAY = 1.0f;
    static constexpr float TIME_START_BLINK = 1.5f;
    static constexpr int STAGE_PARAM_BGM = 12;

    // The title picture's file for a language; tall: the long-phone picture.
    static std::string getTitleImageName(LOCALIZE_LANG lang, bool tall);
    // Whether the frame is a long phone's (width / height below 0.5).
    static bool isTallFrame();

    TitleLayer();
    ~TitleLayer() override;
    bool init() override;
    std::string getDescription() const override { return "TitleLayer"; }

    void setTitleImage(LOCALIZE_LANG lang);
    void setMenu();
    void showVersionText();
    void showTitleChara();
    void playBGM();
    void showStartText();
    void showStart();
    void transSene();
    void initBackLayer();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void showPrivacyPolicyPopup();
    void showUpdateInfoPop();
    void tapFukidashiCallback();
    void showLangPop();
    void showICloudPop();
    void closeLangPopup(int result);

    bool isStart() const { return startFlag; }

private:
    bool startFlag = false;
};

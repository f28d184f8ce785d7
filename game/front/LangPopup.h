// The language chooser: a column of buttons, one per language this build
// offers. The first choice is stored and saved, the texts and the font of
// the new language are taken up, and the popup closes with 0; a second tap
// during the close does nothing. The close button also closes with 0.
#pragma once

#include "game/frame/GameConst.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>
#include <vector>

class LangPopup : public MMBasePopup {
public:
    struct Language {
        const char* label;
        LOCALIZE_LANG id;
    };

    static constexpr const char* IMG_POPUP = "popup_l.png";
    // Under the buttons: a globe with "language" said in every language.
    static constexpr const char* IMG_OVERLAY = "popup_l_lang.png";
    static constexpr int Z_OVERLAY = 0;
    static constexpr const char* IMG_BUTTON_ON = "btn_l_on.png";
    static constexpr const char* IMG_BUTTON_OFF = "btn_l_off.png";
    // The default (system) font: every language's name in the one font,
    // whichever language is chosen now.
    static constexpr const char* FONT_BUTTON = "";
    static constexpr int TAG_CLOSE = 0;
    static constexpr int Z_CLOSE = 10;
    // A language button's tag is this plus the language id.
    static constexpr int TAG_LANG_BUTTON = 10;
    static constexpr int Z_LANG_BUTTON = 1;
    static constexpr float FIRST_BUTTON_Y = 1160.0f;
    static constexpr float SPACING = 150.0f;
    // Nine buttons only fit closer together.
    static constexpr float SPACING_TIGHT = 120.0f;
    static constexpr int SPACING_TIGHT_ABOVE = 8;

    // The buttons from the top, each language whose switch is on.
    static std::vector<Language> shownLanguages();
    // The height of button index (from 0) in a column of count buttons.
    static float buttonY(int index, int count);

    bool init() override;
    std::string getDescription() const override { return "LangPopup"; }

    void initPopup();
    void initMenu();
    void updateLang(int id);

    bool acceptChoice = true;

private:
    void choose(LOCALIZE_LANG id);
};

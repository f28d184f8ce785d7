/*
 * Lists the enabled languages as a column of buttons and applies the one that is tapped.
 * shownLanguages fixes the order and buttonY the spacing, while initMenu ties each button to its
 * language id. A tap goes through choose, which lets one choice pass, and updateLang, which stores
 * it before the texts are reloaded.
 */
#include "game/front/LangPopup.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/ParticleController.h"

using engine::Vec2;
using engine::Widget;

std::vector<LangPopup::Language> LangPopup::shownLanguages()
{
    struct Row {
        Language language;
        bool shown;
    };
    // Row order is button order. The id is stored separately because a switched-off row shifts the
    // later ones: with only id 2 off, id 3 sits at index 2.
    const Row rows[] = {
        {{"日本語", 0}, true},
        {{"English", 1}, true},
        {{"简体字", 2}, LANG_ZH_HANS_ENABLED},
        {{"繁體字", 3}, LANG_ZH_HANT_ENABLED},
        {{"한국어", 4}, LANG_KR_ENABLED},
        {{"Français", 5}, LANG_FR_ENABLED},
        {{"Italiano", 6}, LANG_IT_ENABLED},
        {{"Español", 7}, LANG_ES_ENABLED},
        {{"ไทย", 8}, LANG_TH_ENABLED},
    };
    std::vector<Language> shown;
    for (const Row& row : rows)
        if (row.shown) shown.push_back(row.language);
    return shown;
}

float LangPopup::buttonY(int index, int count)
{
    // Nine buttons use 120, so the last lies at 1160 - 8 * 120 = 200; at 150 it would fall to -40.
    // Eight still use 150 and end at 110.
    const float spacing = count > SPACING_TIGHT_ABOVE ? SPACING_TIGHT : SPACING;
    return FIRST_BUTTON_Y - spacing * static_cast<float>(index);
}

bool LangPopup::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initPopup();
    initMenu();
    return true;
}

void LangPopup::initPopup()
{
    setBackLayerColor(engine::Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
    addPopupOverlay(IMG_OVERLAY, Z_OVERLAY);
}

void LangPopup::initMenu()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    addCloseButton(0, Z_CLOSE, TAG_CLOSE);

    const std::vector<Language> languages = shownLanguages();
    const int count = static_cast<int>(languages.size());
    const float x = picture->getContentSize().width / 2;
    for (int i = 0; i < count; ++i) {
        const Vec2 pos(x, buttonY(i, count));
        const LOCALIZE_LANG id = languages[static_cast<size_t>(i)].id;
        auto button = MMUI::createButtonPlistWithTextCQ(pos, IMG_BUTTON_ON, IMG_BUTTON_OFF, IMG_BUTTON_OFF,
                                                        languages[static_cast<size_t>(i)].label, FONT_BUTTON,
                                                        SIZE_BTN_FONT, COLOR_GENERAL_BTN_L_TEXT);
        // Positions come from the index, so a button that could not be created leaves a gap and
        // the others keep their places.
        if (!button) continue;
        button->addTouchEventListener([this, picture, pos, id](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::BEGAN) ParticleController::tapIcon(picture, pos);
            if (type != Widget::TouchEventType::ENDED) return;
            if (AudioEngineMN* se = InitScene::sound()) se->seButton();
            choose(id);
        });
        // The offset of 10 keeps language tags clear of the close button's 0; id 4 gets tag 14.
        picture->addChild(button, Z_LANG_BUTTON, TAG_LANG_BUTTON + id);
    }
}

void LangPopup::choose(LOCALIZE_LANG id)
{
    // The flag drops a second choice, and isClosing covers a close begun by the close button. The
    // flag is cleared before any work starts.
    if (!acceptChoice || isClosing()) return;
    acceptChoice = false;
    updateLang(id);
    startClosePopup(0);
}

void LangPopup::updateLang(int id)
{
    if (GameDM* dm = InitScene::store()) {
        // The language is set before saving so that the saved data includes it. Without a store,
        // both steps are skipped but the reload below still runs.
        dm->setLanguage(id);
        dm->saveGameData();
    }
    // Texts kept from the old language would stand beside the new font.
    ParamLoader::updateLanguage();
}

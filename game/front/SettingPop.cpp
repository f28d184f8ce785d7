/*
 * Lays a title, row names and stepped sliders on the popup picture, and sends each slider's new
 * level to a handler that stores it, saves and then applies it. The picture must be set before the
 * other parts are built, since they hang on it. Starting levels come from the same store the
 * handlers write to, so reopening the popup shows the last choice.
 */
#include "game/front/SettingPop.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/LocalNotificationCustom.h"
#include "game/frame/ParamLoader.h"
#include "game/front/SettingSlider.h"
#include "game/toolkit/MMUI.h"

using engine::Vec2;

// One enabled kind of voice is enough. Both the row name and the slider ask here, so they appear
// or stay away together.
bool SettingPop::hasVoice()
{
    return VOICE_ENABLED_STORY || VOICE_ENABLED_FORK || VOICE_ENABLED_CHARA;
}

bool SettingPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initPopup();
    initTitle();
    initMenu();
    initSubTitle();
    initSlider();
    return true;
}

void SettingPop::initPopup()
{
    setBackLayerColor(engine::Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void SettingPop::initTitle()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    auto label = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_TITLE),
                                     Vec2(picture->getContentSize().width / 2, TITLE_Y), FONT_SIZE_TITLE,
                                     ParamLoader::getFontName(), COLOR_POPUP_TEXT);
    if (label) picture->addChild(label, Z_TEXT);
}

void SettingPop::initMenu()
{
    addCloseButton(RESULT_CLOSE, Z_CLOSE, TAG_CLOSE);
}

void SettingPop::initSubTitle()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    auto add = [&](int line, float y) {
        // The anchor at the left edge and half height lines the names up at SUBTITLE_X and centres
        // each on its row's y, the same y its slider is given.
        auto label =
            MMUI::createLabelCV(ParamLoader::getParamText(line), Vec2(SUBTITLE_X, y), FONT_SIZE_SUBTITLE,
                                ParamLoader::getFontName(), COLOR_POPUP_TEXT, Vec2(0, 0.5f));
        if (label) picture->addChild(label, Z_TEXT);
    };
    add(TEXT_BGM, ROW_BGM_Y);
    add(TEXT_SE, ROW_SE_Y);
    // Without voices this row stays empty: the notification row keeps its y of 143 and does not
    // move up to 274.
    if (hasVoice()) add(TEXT_VOICE, ROW_VOICE_Y);
    add(TEXT_NOTIF, ROW_NOTIF_Y);
}

void SettingPop::initSlider()
{
    GameDM* dm = InitScene::store();
    // Without a store the sliders show the first-start levels.
    const int bgm = dm ? dm->getVolumeLevelBGM() : 1;
    const int se = dm ? dm->getVolumeLevelSE() : 2;
    const int voice = dm ? dm->getVolumeLevelVOICE() : 2;
    // The switch is a slider too, with 1 for on and 0 for off; without a store it shows on.
    const int notif = (!dm || dm->isNotifEnabled()) ? 1 : 0;
    addSlider(IMG_GAUGE_VOLUME, ROW_BGM_Y, SETTING_VOLUME_LEVELS, bgm, TAG_SLIDER_BGM,
              &SettingPop::callbackBGM);
    addSlider(IMG_GAUGE_VOLUME, ROW_SE_Y, SETTING_VOLUME_LEVELS, se, TAG_SLIDER_SE, &SettingPop::callbackSE);
    if (hasVoice())
        addSlider(IMG_GAUGE_VOLUME, ROW_VOICE_Y, SETTING_VOLUME_LEVELS, voice, TAG_SLIDER_VOICE,
                  &SettingPop::callbackVOICE);
    addSlider(IMG_GAUGE_NOTIF, ROW_NOTIF_Y, SETTING_NOTIF_LEVELS, notif, TAG_SLIDER_NOTIF,
              &SettingPop::callbackNotif);
}

void SettingPop::addSlider(const char* gauge, float y, int levels, int level, int tag,
                           void (SettingPop::*callback)(int))
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    engine::RefPtr<SettingSlider> slider = engine::makeRef<SettingSlider>();
    if (!slider) return;
    // The starting level is set while levelCallback is still empty, so opening the popup cannot
    // write a level back to the store.
    slider->init(gauge, IMG_ARROW, Vec2(SLIDER_X, y), levels, level);
    slider->levelCallback = [this, callback](int l) { (this->*callback)(l); };
    picture->addChild(slider, Z_SLIDER, tag);
}

// Gives null when no slider has the tag, as with TAG_SLIDER_VOICE in a build without voices, so
// callers must check.
SettingSlider* SettingPop::getSlider(int tag) const
{
    engine::Sprite* picture = getPopup();
    return picture ? dynamic_cast<SettingSlider*>(picture->getChildByTag(tag)) : nullptr;
}

void SettingPop::callbackBGM(int level)
{
    if (GameDM* dm = InitScene::store()) {
        dm->setVolumeLevelBGM(level);
        dm->saveGameData();
    }
    // The level is stored before loadVolume runs, so a volume read from the store there is already
    // the new one; setBgmVolume then applies it to the music.
    if (AudioEngineMN* sound = InitScene::sound()) {
        sound->loadVolume();
        sound->setBgmVolume();
    }
}

void SettingPop::callbackSE(int level)
{
    if (GameDM* dm = InitScene::store()) {
        dm->setVolumeLevelSE(level);
        dm->saveGameData();
    }
    if (AudioEngineMN* sound = InitScene::sound()) {
        sound->loadVolume();
        sound->seButton();
    }
}

void SettingPop::callbackVOICE(int level)
{
    if (GameDM* dm = InitScene::store()) {
        dm->setVolumeLevelVOICE(level);
        dm->saveGameData();
    }
    // Unlike the effect slider, this one plays no sample.
    if (AudioEngineMN* sound = InitScene::sound()) sound->loadVolume();
}

void SettingPop::callbackNotif(int level)
{
    if (GameDM* dm = InitScene::store()) {
        // Any level other than 0 counts as on.
        dm->setNotifEnabled(level != 0);
        dm->saveGameData();
    }
    // Switching on schedules nothing: the reminders look at the switch when they are next set.
    if (level == 0) LocalNotificationCustom::cancelAll();
}

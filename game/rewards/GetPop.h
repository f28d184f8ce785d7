// The small popup that ends every gem or experience reward: the icon of
// what was received hopping on the picture, a thank-you title after a
// watched video, the line that says what was given, and the reward jingle.
// It changes no stored value; the sender has already credited and saved
// the reward. Its close button is the only way out and always reports 1.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <string>

class GetPop : public MMBasePopup {
public:
    // What was received: it picks the icon and the body text.
    using ItemType = int;
    static constexpr ItemType ITEM_TYPE_GEM = 0;
    static constexpr ItemType ITEM_TYPE_EXP = 1;
    // Why it was received: only a watched video shows the title line.
    using SceneType = int;
    static constexpr SceneType SCENE_TYPE_NONE = 0;
    static constexpr SceneType SCENE_TYPE_MOVIE = 1;
    static constexpr SceneType SCENE_TYPE_PAYMENT = 2;

    static constexpr const char* IMG_POPUP = "popup_m.png";
    // Its title ribbon and the glow behind the prize, one picture per
    // language (getLocalizedPictureName).
    static constexpr const char* IMG_OVERLAY = "popup_m_get";
    static constexpr const char* IMG_ICON_GEM = "item_gem.png";
    static constexpr const char* IMG_ICON_EXP = "item_exp.png";

    // Children of the popup picture.
    static constexpr int Z_OVERLAY = 10;
    static constexpr int TAG_ICON = 0;
    static constexpr int Z_ICON = 20;
    static constexpr int TAG_CLOSE = 1;
    static constexpr int Z_CLOSE = 40;
    static constexpr int TAG_TITLE = 2;
    static constexpr int TAG_BODY = 3;
    static constexpr int Z_TEXT = 30;

    static constexpr float ICON_Y = 628.0f;
    static constexpr float ICON_JUMP_TIME = 1.0f;
    static constexpr float ICON_JUMP_HEIGHT = 10.0f;
    static constexpr float TITLE_Y = 507.0f;
    static constexpr float BODY_Y = 434.0f;
    static constexpr float BODY_W = 600.0f;
    static constexpr float BODY_H = 150.0f;
    static constexpr float FONT_SIZE_TEXT = 35.0f;
    static constexpr float CLOSE_DELAY = 0.5f;

    // Lines of the text table.
    static constexpr int TEXT_TITLE_MOVIE = 66;
    static constexpr int TEXT_BODY_GEM = 67;
    static constexpr int TEXT_BODY_EXP = 74;
    // The stage-table kind of the reward jingle, always read for stage 1.
    static constexpr int STAGE_PARAM_JINGLE = 11;
    static constexpr int NATIVE_AD_PLACE = 0;

    bool init() override;
    void init(ItemType itemType, SceneType sceneType);
    std::string getDescription() const override { return "GetPop"; }

    void initPopup();
    void initIcon();
    void initMenu();
    void initContents();

    void endShowPopup() override;
    void playSE();
    void setMenuEnabled(bool on);

    ItemType getItemType() const { return itemType_; }
    SceneType getSceneType() const { return sceneType_; }

private:
    ItemType itemType_ = ITEM_TYPE_GEM;
    SceneType sceneType_ = SCENE_TYPE_NONE;
};

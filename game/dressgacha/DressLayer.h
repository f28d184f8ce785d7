// The dress-up scene's one layer: the heroine's full figure in the outfit
// shown, a strip of outfit icons with their lock state, the outfit's name
// and how it is had, and a return button. Tapping an icon wears a free or
// owned outfit (saved at once), previews a locked one, or opens the medal
// counter for one that can be bought; a purchase makes the outfit owned and
// worn. The layer also hosts the gem shop and the item-received popup while
// it is shown, and lays the unlock overlay over itself when an ending has
// released outfits since the last visit.
//
// Outfit k (from 1) is row k - 1 of "db_dress_param" and bit k - 1 of the
// outfit flags. A row with a negative unlock type has no icon; only rows at
// the end of the table may be such, since a gap would shift every later
// outfit's id away from its row and its flags. A negative row before a
// usable one is kept as a locked icon instead.
#pragma once

#include "engine/event/CustomListenerGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMBaseLayer.h"

#include <array>
#include <string>
#include <vector>

class DressLayer : public MMBaseLayer {
public:
    // The lock state of an icon.
    static constexpr int LOCK_FREE = 0;
    static constexpr int LOCK_OWNED = 1;
    static constexpr int LOCK_FOR_SALE = 2;
    static constexpr int LOCK_LOCKED = 3;

    static constexpr const char* IMG_BACK = "dress_bg.png";
    static constexpr const char* IMG_FLAME = "dress_pop.png";
    static constexpr const char* IMG_BAR = "dress_pop_bar.png";
    static constexpr const char* IMG_ICON = "dress_icon%02d.png";
    static constexpr const char* IMG_ICON_FRAME = "dress_frame.png";
    static constexpr const char* IMG_LOCK = "mai_ui_lock_%02d.png";
    static constexpr const char* IMG_BODY = "chara_story_body_%s.png";
    static constexpr const char* IMG_BODY_DRESS = "chara_story_body_%s_a_dress%02d.png";
    static constexpr const char* IMG_FACE = "chara_story_face_%s.png";

    // Children of the layer.
    static constexpr int TAG_BODY = 0;
    static constexpr int Z_BODY = 20;
    static constexpr int Z_BACK = 10;
    static constexpr int TAG_RETURN = 14;
    static constexpr int Z_RETURN = 50;
    static constexpr int TAG_FLAME = 2;
    static constexpr int Z_FLAME = 40;
    static constexpr int Z_EFFECT = 30;
    static constexpr int TAG_UNLOCK_LAYER = 15;
    static constexpr int Z_UNLOCK_LAYER = 1000;
    static constexpr int TAG_UNLOCK_POP = 13;
    static constexpr int TAG_SHOP_POP = 16;
    static constexpr int TAG_GET_POP = 17;
    static constexpr int Z_POP = 80;
    // Child of the body.
    static constexpr int TAG_FACE = 1;
    static constexpr int Z_FACE = 1;
    // Children of the frame.
    static constexpr int Z_BAR = 1;
    static constexpr int TAG_SCROLL = 3;
    static constexpr int Z_SCROLL = 10;
    static constexpr int TAG_NAME = 5;
    static constexpr int TAG_CONDITION = 6;
    static constexpr int TAG_HEADING = 7;
    static constexpr int Z_TEXT = 120;
    // Children of the scroll view: icon k at TAG_ICON + k.
    static constexpr int TAG_ICON = 1000;
    static constexpr int Z_ICON = 1;
    // Children of an icon.
    static constexpr int TAG_ICON_FRAME = 4;
    static constexpr int Z_ICON_FRAME = 1;
    static constexpr int TAG_LOCK = 8;
    static constexpr int LOCK_PIECES = 5;
    static constexpr std::array<int, LOCK_PIECES> Z_LOCKS = {10, 20, 10, 10, 10};

    // Layout (points from the screen centre, or in the frame).
    static constexpr float RETURN_X = 274.0f;
    static constexpr float RETURN_Y = 582.0f;
    static constexpr float FLAME_Y = -429.0f;
    static constexpr float SCROLL_Y = 328.0f;
    static constexpr float SCROLL_W = 628.0f;
    static constexpr float SCROLL_H = 200.0f;
    static constexpr float ICON_X = 104.0f;
    static constexpr float ICON_STEP = 176.0f;
    static constexpr float ICON_Y = 100.0f;
    static constexpr float ICON_SCALE = 0.9f;
    static constexpr float STRIP_MARGIN = 16.0f;
    static constexpr float TEXT_X = 80.0f;
    static constexpr float NAME_Y = 190.0f;
    static constexpr float HEADING_Y = 123.0f;
    static constexpr float CONDITION_Y = 73.0f;
    static constexpr float FONT_SIZE_TEXT = 35.0f;
    static constexpr float EFFECT_DRESSUP_Y = 200.0f;
    static constexpr engine::Color3B COLOR_GRAY{100, 100, 100};

    // Lines of the text table.
    static constexpr int TEXT_OWNED = 36;
    static constexpr int TEXT_HEADING = 37;

    // A second icon tap is taken this long after the first; the pleased or
    // let-down face lasts this long.
    static constexpr float SEC_TAP_GUARD = 0.5f;
    static constexpr float SEC_FACE = 0.4f;

    static constexpr int DRESS_CHARA = 1;
    static constexpr int UNLOCK_TYPE_DRESS = 1;

    // How many rows get an icon: all but the negative rows at the end.
    static int entryCount(const std::vector<ParamLoader::KEY_DRESS_PARAM>& rows);
    // The strip's view width for n icons: SCROLL_W, or less when they all fit.
    static float stripWidth(int n);

    DressLayer();
    ~DressLayer() override;
    bool init() override;
    std::string getDescription() const override { return "DressLayer"; }

    void checkShowUnlockLayer();
    void initBackLayer();
    void initMenu();
    void initLockType();
    void initDressFlame();
    void initScroll();
    engine::RefPtr<engine::Button> createIconButton(int id, float x, float y);
    void initText(int id);
    void setText(int id);
    void setLock(int id);
    void setGrayOut(int id);
    void removeGrayOut(int id);
    void setCurrentIconFlame(int id);
    void setBody(int id);
    void setFace(const std::string& name);
    void setFaceSccess();
    void setFaceFailed();

    void tapIconEvent(int id);
    void showUnlockPopup(int type, int value, int val);
    void closeUnlockPopup(int type, int value, int val);
    void showShopPopup(engine::EventCustom* event);
    void showGetPopupEvent(engine::EventCustom* event);
    void showGetPopup(int itemType, int sceneType, int closeKind);
    void initCustomEvent();
    void removeCustomEvent();
    void returnAction();

    // Members nothing in the game calls.
    void repleceDress(int id);
    void showUnlockPopupEvent(engine::EventCustom* event);
    void showUnlockLayer();
    void initChara(int id);
    void startEffectDressup();
    void startEffectDressUnlock();

    // The lock state of outfit id; -1 when there is no such icon.
    int lockTypeOf(int id) const;
    engine::Sprite* getBody() const;
    engine::Node* getFlame() const;
    engine::ScrollView* getScroll() const;
    engine::Button* getIcon(int id) const;
    engine::Button* getReturnButton() const;

    std::vector<int> lockTypes;
    int currentDress = 1;
    bool tapEnabled = true;
    bool returnPressed = false;

private:
    void addLabel(int tag, float y, const std::string& text);
    void resetFaceLater();
    engine::CustomListenerGroup listeners_;
};

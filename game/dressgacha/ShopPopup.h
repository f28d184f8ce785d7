// The gem shop: the player's gems and the video offer that pays gems. It
// builds no pack rows, so it sells nothing; it still carries the handlers
// the packs would use (their prices, a purchase start that refuses a pack
// whose gems would not fit under MAX_ITEM_GEM, the sale balloons beside
// rows that exist), and a purchase result that comes while it is open
// redraws the count. The purchase logic credits what the store reports, so
// a result that comes after the shop closed is not lost. One purchase at a
// time.
//
// Whoever opens it (the main screen, the dress-up scene) adds it under its
// own tag; it closes itself with result 1.
#pragma once

#include "engine/event/EventListenerCustom.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>

class ShopMovieAdButton;

class ShopPopup : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    static constexpr const char* IMG_GEM = "item_gem.png";
    static constexpr const char* IMG_GEM_FRAME = "frame_gem.png";
    static constexpr const char* IMG_SALE = "main_ui_sale.png";

    // Children of the popup picture.
    static constexpr int TAG_CLOSE = 0, Z_CLOSE = 30;
    static constexpr int TAG_MOVIE = 1, Z_MOVIE = 90;
    // The packs' buy buttons would be TAG_PACK_BUTTON + i, their rows
    // TAG_PACK_ROW + i; none is built, and the handlers skip what is absent.
    static constexpr int TAG_PACK_BUTTON = 2;
    static constexpr int TAG_COLOR_LAYER = 6, Z_COLOR_LAYER = 10;
    static constexpr int TAG_PACK_ROW = 7;
    static constexpr int TAG_GEM_FRAME = 11, Z_GEM_FRAME = 40;
    static constexpr int TAG_GEM = 12, Z_GEM = 20;
    static constexpr int TAG_TITLE = 13, Z_TITLE = 40;
    static constexpr int TAG_PRICE = 15;
    static constexpr int TAG_COUNT = 16, Z_COUNT = 1;
    static constexpr int TAG_SALE = 20, Z_SALE = 50;
    static constexpr int TAG_SALE_TEXT = 23;
    // A child of the popup layer itself.
    static constexpr int TAG_EFFECT = 19, Z_EFFECT = 100;

    static constexpr float TITLE_Y = 666.0f;
    static constexpr float FONT_SIZE_TITLE = 40.0f;
    static constexpr float COLOR_LAYER_X = 40.0f;
    static constexpr float COLOR_LAYER_Y = 340.0f;
    static constexpr float COLOR_LAYER_W = 650.0f;
    static constexpr float COLOR_LAYER_H = 200.0f;
    static constexpr float GEM_X = 106.0f;
    static constexpr float GEM_FRAME_X = 153.0f;
    static constexpr float GEM_FRAME_Y = 602.0f;
    static constexpr float COUNT_X = 114.0f;
    static constexpr float COUNT_W = 60.0f;
    static constexpr float COUNT_H = 35.0f;
    static constexpr float FONT_SIZE_COUNT = 30.0f;
    static constexpr float SALE_DX = 40.0f;
    static constexpr float SALE_DY = 60.0f;
    static constexpr float SALE_SCALE = 0.7f;
    static constexpr float SALE_TEXT_DY = 6.0f;
    static constexpr float FONT_SIZE_SALE = 20.0f;
    static constexpr float SALE_JUMP_TIME = 1.0f;
    static constexpr float SALE_JUMP_HEIGHT = 12.0f;

    // Lines of the text table.
    static constexpr int TEXT_TITLE = 11;
    static constexpr int TEXT_SALE_GOOD = 16;
    static constexpr int TEXT_SALE_POPULAR = 17;
    static constexpr int TEXT_SALE_BEST = 18;
    static constexpr int TEXT_GEM_MAX = 90;
    static constexpr int TEXT_PURCHASE_FAILED = 91;

    ShopPopup();
    ~ShopPopup() override;
    bool init() override;
    std::string getDescription() const override { return "ShopPopup"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initPopup();
    void initMenu();
    void initContents();
    void initGem();
    void initBalloon();
    void setBalloon(const std::string& text, const engine::Vec2& pos, int tag);
    void startBalloonAction(const engine::Vec2& pos, int tag);

    void updateCount();
    int getCount() const;
    void callbeckMovieButton(int type);
    void setMenuEnabled(bool on);

    void checkGetItemPrice();
    void callbackIapEndRequestPrice(engine::EventCustom* event);
    void setItemPrice();
    void callbackIapEndPurchase(engine::EventCustom* event);
    void checkForeground();
    // Buys pack i when its gems fit; false when refused or busy.
    bool startAppPurchase(int i);
    bool checkItemMax(int i);
    void setEffectInIAP();
    void hideEffectInIAP();

    engine::Node* pictureChild(int tag) const;
    ShopMovieAdButton* getMovieButton() const;

    // A purchase started here waits for its result.
    bool purchasing = false;

private:
    engine::EventListenerCustom* priceListener_ = nullptr;
    engine::EventListenerCustom* purchaseListener_ = nullptr;
    engine::EventListenerCustom* foregroundListener_ = nullptr;
};

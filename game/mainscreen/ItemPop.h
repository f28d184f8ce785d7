// The bonus-stage popup of the shop button: what the bonus stage is, the
// gems held, a way to the gem shop and the play button that spends
// ITEM_NUM_PLAY_BONUSSTAGE gems and starts it. With too few gems the play
// button sends the player to the shop instead, spending nothing.
//
// The popup reports one result, before its close animation starts, to its
// own result callback (the base close callback is not used). Every way out
// closes once, so a second tap during the close neither reports again nor
// spends gems again; gems are spent and saved in the same step, and only
// when the bonus stage is started.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <functional>
#include <string>

class ItemPop : public MMBasePopup {
public:
    using CALLBACK_TYPE = int;
    static constexpr CALLBACK_TYPE CALLBACK_TYPE_CLOSE = 1;
    static constexpr CALLBACK_TYPE CALLBACK_TYPE_SHOP = 2;
    static constexpr CALLBACK_TYPE CALLBACK_TYPE_BONUS = 3;

    static constexpr const char* IMG_POPUP = "popup_m.png";
    static constexpr const char* IMG_ITEM = "popup_m_item.png";
    static constexpr const char* IMG_GEM = "item_gem.png";

    // Children of the popup picture.
    static constexpr int TAG_CLOSE = 0;
    static constexpr int TAG_PLAY = 1;
    static constexpr int TAG_BUY = 2;
    static constexpr int TAG_ITEM = 3;
    static constexpr int TAG_GEM = 4;
    static constexpr int TAG_TITLE = 5;
    static constexpr int TAG_TEXT1 = 6;
    static constexpr int TAG_TEXT2 = 7;
    static constexpr int TAG_GEM_NAME = 8;
    static constexpr int TAG_GEM_COUNT = 9;
    static constexpr int Z_ITEM = 10;
    static constexpr int Z_GEM = 20;
    static constexpr int Z_TEXT = 30;
    static constexpr int Z_BUTTON = 40;

    // Lines of the text table.
    static constexpr int TEXT_GEM = 1;
    static constexpr int TEXT_UNIT = 5;
    static constexpr int TEXT_TITLE = 6;
    static constexpr int TEXT_TEXT1 = 7;
    static constexpr int TEXT_TEXT2 = 8;
    static constexpr int TEXT_PLAY = 9;
    static constexpr int TEXT_BUY = 10;

    ItemPop();
    ~ItemPop() override;
    bool init() override;
    std::string getDescription() const override { return "ItemPop"; }

    // The held gems, as the count label shows them.
    void updateCount();
    // Held gems - n, sub map saved, the shop balloon told.
    void useGem(int n);

    std::function<void(CALLBACK_TYPE)> callback;

private:
    void initContents();
    void initMenu();
    // Reports type and starts the close; once.
    void finish(CALLBACK_TYPE type);
    void playPressed();

    // A tap on buy or play is taken once.
    bool tapGuard_ = true;
};

// The medal shop counter for one locked thing: a collection-book entry or
// an outfit of the dress-up screen. It shows the held medals against the
// price and, when medals are short, offers to make up the gap with gems
// (one gem for every GEM_MEDAL_EXCHANGE_RATE medals or part of them, the
// change staying with the player); when the gems are short too it sends
// the player to the gem shop.
//
// A payment is one step: the thing is checked to be still locked, the
// currency is taken, the unlock flag is written and both state maps are
// saved before the owner hears of it; a thing already unlocked is never
// charged. After a payment the popup closes at once, with or without an
// owner's callback, so a second tap finds no button.
//
// The views are decided once, when the popup is built: 0 the medals are
// enough, 1 medals and gems together are, 2 neither is.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <functional>
#include <string>

class GameDM;

// Told of a payment: unlock type, value and index of what was bought.
using MedalUnlockCallback = std::function<void(int, int, int)>;

class MedalUnlockPop : public MMBasePopup {
public:
    // 0 a collection-book entry, 1 an outfit.
    using UnlockType = int;
    static constexpr UnlockType UNLOCK_TYPE_DATABOOK = 0;
    static constexpr UnlockType UNLOCK_TYPE_DRESS = 1;

    static constexpr int VIEW_MEDAL = 0;
    static constexpr int VIEW_EXCHANGE = 1;
    static constexpr int VIEW_SHOP = 2;

    static constexpr const char* IMG_POPUP = "popup_m.png";
    static constexpr const char* IMG_ITEM = "btn_info_count.png";
    static constexpr const char* IMG_MEDAL_FRAME = "frame_medal.png";
    static constexpr const char* IMG_GEM_FRAME = "frame_gem.png";
    static constexpr const char* IMG_PLATE = "btn_l_off.png";

    // Children of the popup picture.
    static constexpr int TAG_ITEM = 0;
    static constexpr int TAG_ITEM_LABEL = 1;
    static constexpr int TAG_MEDAL_HELD = 2;
    static constexpr int TAG_MEDAL_PRICE = 3;
    static constexpr int TAG_MEDAL_LABEL = 5;
    static constexpr int TAG_GEM_HELD = 6;
    static constexpr int TAG_GEM_NEED = 7;
    static constexpr int TAG_GEM_LABEL = 8;
    static constexpr int TAG_CLOSE = 9;
    static constexpr int TAG_UNLOCK = 10;
    static constexpr int TAG_SHOP = 12;
    static constexpr int TAG_EXCHANGE = 13;
    static constexpr int TAG_PLATE = 14;
    static constexpr int TAG_PLATE_LABEL = 15;
    static constexpr int TAG_TEXT = 16;
    static constexpr int TAG_NOTE = 17;
    static constexpr int Z_ITEM = 20;
    static constexpr int Z_TEXT = 30;
    static constexpr int Z_BUTTON = 40;

    // Lines of the text table.
    static constexpr int TEXT_SHOP = 11;
    static constexpr int TEXT_BOOK = 23;
    static constexpr int TEXT_HELD = 24;
    static constexpr int TEXT_PRICE = 25;
    static constexpr int TEXT_UNLOCK = 26;
    static constexpr int TEXT_SHORT = 28;
    static constexpr int TEXT_EXCHANGE = 29;
    static constexpr int TEXT_BOOK_EXCHANGE = 30;
    static constexpr int TEXT_DRESS = 31;
    static constexpr int TEXT_DRESS_EXCHANGE = 32;
    static constexpr int TEXT_DRESS_NOTE = 33;
    static constexpr int TEXT_DRESS_NAME = 34;
    static constexpr int TEXT_BUY = 35;
    static constexpr int TEXT_OP = 55;
    static constexpr int TEXT_FORK = 56;

    // Layout in the popup picture.
    static constexpr float TEXT_Y = 650.0f;
    static constexpr float NOTE_Y = 595.0f;
    static constexpr float ITEM_Y = 520.0f;
    static constexpr float ROW_HELD_Y = 396.0f;
    static constexpr float ROW_PRICE_Y = 326.0f;
    static constexpr float CAPTION_X = 77.0f;
    static constexpr float MEDAL_X = 552.0f;
    static constexpr float GEM_X = 228.0f;
    static constexpr float MEDAL_LABEL_X = 184.0f;
    static constexpr float GEM_LABEL_X = 114.0f;
    static constexpr float BUTTON_Y = 152.0f;
    static constexpr float PLATE_Y = 212.0f;
    static constexpr float LOW_BUTTON_Y = 83.0f;

    // The price of a book entry as the price table gives it, or -1 when the
    // table has no row for it. Keys: UNLOCK_DATABOOK_PARAM_OP / _FORK / _END
    // (index the ending from 1), or a stage number with its story from 1.
    static int databookPrice(int value, int index);
    // Gems that make up `shortMedals` missing medals; not meaningful at 0 or below.
    static int gemsForShortfall(int shortMedals);
    // What the item plate and the result popup call a book entry.
    static std::string databookEntryName(int value, int index);

    bool init() override;
    void init(UnlockType type, int value, int index);
    std::string getDescription() const override { return "MedalUnlockPop"; }
    void endShowPopup() override {}

    void checkShowType();
    void checkUnlockMedal();
    void checkUnlockMedalDress();
    void checkUnlockMedalDatabook();
    void initPopup();
    void initText();
    void initUnlockItem();
    void initMedalNums();
    void initGemNums();
    void initMenu();

    void setButtonUnlock(float y);
    void setButtonChange(float y);
    void setButtonLabel(const std::string& text, float y);
    void setButtonGemExChange(float y);
    void setButtonShop(float y);
    void changeContentsExchange();
    void changeTextExchange();

    // The two payments: medals only (the unlock or buy button), and medals
    // made up with gems (the exchange button's second press).
    void consumeMedal();
    void consumeGem();
    // Whether what is sold is unlocked already, read from the game state now.
    bool isUnlocked() const;
    // The unlock flag of a book entry, of the opening, the branching scene,
    // an ending, a stage story, an outfit: set and saved unless set already.
    void unlockStory();
    void unlockStoryOP();
    void unlockStoryFork();
    void unlockStoryEND();
    void unlockStoryStage();
    void unlockDress();
    void closePopupAndCallback();
    void closePopupAndShowShop();
    void setMenuEnabled(bool on);
    void playSE();

    UnlockType unlockType = UNLOCK_TYPE_DATABOOK;
    int viewType = VIEW_MEDAL;
    int value = 0;
    int index = 0;
    int medalPrice = 0;
    int needGem = 0;
    bool isShowExchange = false;
    // False when the price table has no row for what is sold: nothing is
    // sold then, rather than given away.
    bool isForSale = true;
    MedalUnlockCallback unlockCallback;

private:
    // Takes the currency, writes the flag and saves, then closes; false
    // when the payment is not possible now (and nothing changed).
    bool pay(bool withGems);
    void addTextButton(const std::string& title, float y, int tag, const std::function<void()>& action);
    void saveMaps();
    GameDM* store() const;
};

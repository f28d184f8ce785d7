/*
 * Sells one outfit or one collection book entry for medals, with gems making up a shortfall. The
 * three-argument init() prices the item, compares the price with the player's balance and picks
 * one of three views: pay with medals, exchange gems, or go to the shop. The builders and buttons
 * then work from that choice. Both paying buttons end in pay(), which checks the balance again,
 * charges, sets the unlock flag, saves, tells the owner and closes. Items are numbered from 1,
 * while most of the saved flags are indexed from 0.
 */
#include "game/story/MedalUnlockPop.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

using namespace engine;

namespace {

constexpr const char* kLogTag = "unlock";
// The heroine, the one character whose outfits are sold.
constexpr int kDressChara = 1;
// The stage-table kind of the reward jingle, read for stage 1.
constexpr int kKindJingle = 11;

// Stays silent while there is no root scene or audio engine.
void playButtonSound()
{
    InitScene* root = InitScene::sharedInstance();
    if (root && root->audioEngine) root->audioEngine->seButton();
}

// The number label of a medal or gem frame.
void addNumberLabel(Sprite* frame, float x, float w, int tag, int n)
{
    if (!frame) return;
    // The anchor and the alignment are both on the right, so x is the right edge of the number and
    // longer numbers grow to the left.
    if (auto label = MMUI::createLabelCV(
            MMUtil::convertCommaSeparatedNumber(n, 3), Vec2(x, frame->getContentSize().height / 2), 30,
            ParamLoader::getFontName(), COLOR_UNLOCK_MEDAL_TEXT, Vec2(1.0f, 0.5f), Size(w, 35),
            TextHAlignment::RIGHT, TextVAlignment::CENTER))
        frame->addChild(label, 1, tag);
}

} // namespace

// --- prices and names

int MedalUnlockPop::databookPrice(int value, int index)
{
    std::string key;
    if (value == UNLOCK_DATABOOK_PARAM_OP)
        key = "OP";
    else if (value == UNLOCK_DATABOOK_PARAM_FORK)
        key = "分岐";
    else if (value == UNLOCK_DATABOOK_PARAM_END)
        key = TextFormat::fill("%s%02d", "end", index);
    else
        key = TextFormat::fill("%d", value);
    const bool isStage = value >= 1 && value <= STAGE_ALL;
    for (const ParamLoader::KEY_DATABOOK_PARAM& row : ParamLoader::getDatabookParam())
        if (row.key == key && (!isStage || row.index == index)) return row.medalPrice;
    return -1;
}

// Rounds up, so the gems always cover the shortfall. At a rate of 10, for example, 27 medals short
// gives 2 + 1 = 3 gems, and 20 short gives exactly 2. A shortfall of zero or less never yields a
// positive count.
int MedalUnlockPop::gemsForShortfall(int shortMedals)
{
    return shortMedals / GEM_MEDAL_EXCHANGE_RATE + (shortMedals % GEM_MEDAL_EXCHANGE_RATE > 0 ? 1 : 0);
}

std::string MedalUnlockPop::databookEntryName(int value, int index)
{
    if (value == UNLOCK_DATABOOK_PARAM_OP) return ParamLoader::getParamText(TEXT_OP);
    if (value == UNLOCK_DATABOOK_PARAM_FORK) return ParamLoader::getParamText(TEXT_FORK);
    // Ending names follow the fork's name in the text table, ending 1 directly after it, so those
    // lines must stay together and in order.
    if (value == UNLOCK_DATABOOK_PARAM_END) return ParamLoader::getParamText(TEXT_FORK + index);
    // Stage 3, entry 2 reads "03-02".
    return TextFormat::fill("%02d-%02d", value, index);
}

// --- building

bool MedalUnlockPop::init()
{
    return MMBasePopup::init(MODAL_TYPE_MODAL);
}

// The order matters: checkShowType() sets the price, the sale state and the view that the builders
// read, and initPopup() creates the picture they add their children to.
void MedalUnlockPop::init(UnlockType type, int v, int i)
{
    unlockType = type;
    value = v;
    index = i;
    checkShowType();
    initPopup();
    initText();
    initUnlockItem();
    initMedalNums();
    initMenu();
}

GameDM* MedalUnlockPop::store() const
{
    InitScene* root = InitScene::sharedInstance();
    return root ? root->gameDM.get() : nullptr;
}

// Prices the item first, since both the gem count and the view depend on medalPrice. An item that
// is not for sale gets the medal view, where initMenu() disables its button. Otherwise, at a rate
// of 10 and a price of 120, a player with 95 medals and 3 gems has 125 and sees the exchange,
// while with 2 gems the total is 115 and the shop view is chosen.
void MedalUnlockPop::checkShowType()
{
    if (unlockType == UNLOCK_TYPE_DRESS)
        checkUnlockMedalDress();
    else
        checkUnlockMedalDatabook();
    checkUnlockMedal();
    const GameDM* dm = store();
    const int medals = dm ? dm->getItemMedal() : 0;
    const int gems = dm ? dm->getItemGem() : 0;
    if (!isForSale || medals >= medalPrice)
        viewType = VIEW_MEDAL;
    else if (static_cast<long long>(medals) + static_cast<long long>(GEM_MEDAL_EXCHANGE_RATE) * gems >=
             medalPrice)
        viewType = VIEW_EXCHANGE;
    else
        viewType = VIEW_SHOP;
}

// needGem is for display in the gem rows; pay() works out its own count at the time of the tap.
// Must run after medalPrice is set.
void MedalUnlockPop::checkUnlockMedal()
{
    const GameDM* dm = store();
    needGem = gemsForShortfall(medalPrice - (dm ? dm->getItemMedal() : 0));
}

// The outfit number is checked against the table size before its row is read, so getDressParam()
// is never asked for a row outside 1..rows.
void MedalUnlockPop::checkUnlockMedalDress()
{
    const int rows = static_cast<int>(ParamLoader::getDressParamAll().size());
    isForSale = value >= 1 && value <= rows;
    medalPrice = isForSale ? ParamLoader::getDressParam(value).medalPrice : 0;
    if (!isForSale) Log::warn(kLogTag, "outfit " + std::to_string(value) + " has no price row: not for sale");
}

void MedalUnlockPop::checkUnlockMedalDatabook()
{
    const int price = databookPrice(value, index);
    // Zero counts as for sale, so an entry can be free; only the -1 of a missing row blocks the
    // sale.
    isForSale = price >= 0;
    medalPrice = isForSale ? price : 0;
    if (!isForSale)
        Log::warn(kLogTag, "book entry " + std::to_string(value) + "/" + std::to_string(index) +
                               " has no price row: not for sale");
}

void MedalUnlockPop::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void MedalUnlockPop::initText()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    const std::string font = ParamLoader::getFontName();
    const bool dress = unlockType == UNLOCK_TYPE_DRESS;
    if (auto label =
            MMUI::createLabelCV(ParamLoader::getParamText(dress ? TEXT_DRESS : TEXT_BOOK), Vec2(cx, TEXT_Y),
                                35, font, COLOR_POPUP_TEXT, Vec2(0.5f, 0.5f), Size(530, 100)))
        picture->addChild(label, Z_TEXT, TAG_TEXT);
    if (dress)
        if (auto note = MMUI::createLabelCV("※" + ParamLoader::getParamText(TEXT_DRESS_NOTE),
                                            Vec2(cx, NOTE_Y), 18, font, COLOR_POPUP_TEXT))
            picture->addChild(note, Z_TEXT, TAG_NOTE);

    const LOCALIZE_LANG lang = getLocaLizedLanguageWithDB();
    // The captions have a fixed 150 by 66 box, and four of the languages use the smaller letters
    // in it.
    const float size = (lang == 1 || lang == 5 || lang == 6 || lang == 7) ? 28 : 36;
    // These captions get no tag, as nothing looks them up later; the exchange view keeps them
    // unchanged.
    for (const auto& [text, y] : {std::pair{TEXT_HELD, ROW_HELD_Y}, std::pair{TEXT_PRICE, ROW_PRICE_Y}})
        if (auto caption = MMUI::createLabelCV(ParamLoader::getParamText(text), Vec2(CAPTION_X, y), size,
                                               font, COLOR_POPUP_TEXT, Vec2(0.0f, 0.5f), Size(150, 66),
                                               TextHAlignment::LEFT, TextVAlignment::CENTER))
            picture->addChild(caption, Z_TEXT);
}

void MedalUnlockPop::initUnlockItem()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    auto plate = MMUI::createSprite(IMG_ITEM, Vec2(picture->getContentSize().width / 2, ITEM_Y));
    if (!plate) return;
    picture->addChild(plate, Z_ITEM, TAG_ITEM);
    const std::string name = unlockType == UNLOCK_TYPE_DRESS ? ParamLoader::getParamText(TEXT_DRESS_NAME) +
                                                                   ": " + ParamLoader::getDressAvatar(value)
                                                             : databookEntryName(value, index);
    const Size ps = plate->getContentSize();
    if (auto label =
            MMUI::createLabelCV(name, Vec2(ps.width / 2, ps.height / 2), 30, ParamLoader::getFontName(),
                                COLOR_INFO_COUNTER_TEXT, Vec2(0.5f, 0.5f), Size(360, 62)))
        plate->addChild(label, 1, TAG_ITEM_LABEL);
}

// Puts the medals held above the price, one frame per row. The frames are tagged so that the price
// label can be found again below.
void MedalUnlockPop::initMedalNums()
{
    Sprite* picture = getPopup();
    const GameDM* dm = store();
    if (!picture) return;
    const int held = dm ? dm->getItemMedal() : 0;
    for (const auto& [tag, y, n] : {std::tuple{TAG_MEDAL_HELD, ROW_HELD_Y, held},
                                    std::tuple{TAG_MEDAL_PRICE, ROW_PRICE_Y, medalPrice}}) {
        auto frame = MMUI::createSprite(IMG_MEDAL_FRAME, Vec2(MEDAL_X, y));
        if (!frame) continue;
        picture->addChild(frame, Z_TEXT, tag);
        addNumberLabel(frame.get(), MEDAL_LABEL_X, 135, TAG_MEDAL_LABEL, n);
    }
    // Nothing is sold without a price: the price reads as a dash.
    if (!isForSale)
        if (Node* frame = picture->getChildByTag(TAG_MEDAL_PRICE))
            if (auto* label = dynamic_cast<Label*>(frame->getChildByTag(TAG_MEDAL_LABEL)))
                label->setString("-");
}

// Adds the gem column beside the medal rows when the exchange is shown. An existing TAG_GEM_HELD
// frame means the column is already there, so a repeated call adds nothing.
void MedalUnlockPop::initGemNums()
{
    Sprite* picture = getPopup();
    const GameDM* dm = store();
    if (!picture || picture->getChildByTag(TAG_GEM_HELD)) return;
    const int held = dm ? dm->getItemGem() : 0;
    for (const auto& [tag, y, n] :
         {std::tuple{TAG_GEM_HELD, ROW_HELD_Y, held}, std::tuple{TAG_GEM_NEED, ROW_PRICE_Y, needGem}}) {
        auto frame = MMUI::createSprite(IMG_GEM_FRAME, Vec2(GEM_X, y), Vec2(0.0f, 0.5f));
        if (!frame) continue;
        picture->addChild(frame, Z_TEXT, tag);
        addNumberLabel(frame.get(), GEM_LABEL_X, 60, TAG_GEM_LABEL, n);
    }
}

// The medal view gets one paying button. The other two views start alike, with a plate saying that
// medals are short and the exchange button below it; they differ only after that button is tapped.
void MedalUnlockPop::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    addCloseButton(1, Z_BUTTON, TAG_CLOSE);
    if (viewType == VIEW_MEDAL) {
        if (unlockType == UNLOCK_TYPE_DRESS)
            setButtonChange(BUTTON_Y);
        else
            setButtonUnlock(BUTTON_Y);
        // Both paying buttons carry TAG_UNLOCK, so one lookup serves outfits and book entries
        // alike.
        if (!isForSale)
            MMUI::buttonSetEnable(dynamic_cast<Widget*>(picture->getChildByTag(TAG_UNLOCK)), false);
    } else {
        setButtonLabel(ParamLoader::getParamText(TEXT_SHORT), PLATE_Y);
        setButtonGemExChange(LOW_BUTTON_Y);
    }
}

void MedalUnlockPop::addTextButton(const std::string& title, float y, int tag,
                                   const std::function<void()>& action)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    auto button = MMUI::createButtonLarge(Vec2(picture->getContentSize().width / 2, y), title);
    if (!button) return;
    // The listener keeps its own copy of the action, because the caller's function object is gone
    // by the time of a tap. Taps during the close are dropped before the sound, so a late tap
    // neither plays nor pays.
    button->addTouchEventListener([this, action](Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED || isClosing()) return;
        playButtonSound();
        action();
    });
    picture->addChild(button, Z_BUTTON, tag);
}

void MedalUnlockPop::setButtonUnlock(float y)
{
    addTextButton(ParamLoader::getParamText(TEXT_UNLOCK), y, TAG_UNLOCK, [this] { consumeMedal(); });
}

void MedalUnlockPop::setButtonChange(float y)
{
    addTextButton(ParamLoader::getParamText(TEXT_BUY), y, TAG_UNLOCK, [this] { consumeMedal(); });
}

// Creates the plate on the first call; later calls reuse it with a new text and position and make
// it visible again. The shop view relies on this to turn the shortage notice into the exchange
// caption.
void MedalUnlockPop::setButtonLabel(const std::string& text, float y)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    if (Node* plate = picture->getChildByTag(TAG_PLATE)) {
        if (auto* label = dynamic_cast<Label*>(plate->getChildByTag(TAG_PLATE_LABEL))) label->setString(text);
        plate->setPosition(Vec2(cx, y));
        plate->setVisible(true);
        return;
    }
    // Looks like a disabled large button and takes no touches.
    auto plate = MMUI::createSprite(IMG_PLATE, Vec2(cx, y));
    if (!plate) return;
    picture->addChild(plate, Z_BUTTON, TAG_PLATE);
    const Size ps = plate->getContentSize();
    if (auto label = MMUI::createLabelCV(text, Vec2(ps.width / 2, ps.height / 2), 26,
                                         ParamLoader::getFontName(), COLOR_GENERAL_BTN_L_TEXT))
        plate->addChild(label, 1, TAG_PLATE_LABEL);
}

// One button serves two taps. The first switches to the exchange contents and the second pays with
// gems; isShowExchange is read at the tap, so the listener need not be replaced. A call while the
// button exists only moves it.
void MedalUnlockPop::setButtonGemExChange(float y)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    if (Node* button = picture->getChildByTag(TAG_EXCHANGE)) {
        button->setPosition(Vec2(picture->getContentSize().width / 2, y));
        return;
    }
    addTextButton(ParamLoader::getParamText(TEXT_EXCHANGE), y, TAG_EXCHANGE, [this] {
        if (isShowExchange)
            consumeGem();
        else
            changeContentsExchange();
    });
}

void MedalUnlockPop::setButtonShop(float y)
{
    Sprite* picture = getPopup();
    if (!picture || picture->getChildByTag(TAG_SHOP)) return;
    addTextButton(ParamLoader::getParamText(TEXT_SHOP), y, TAG_SHOP, [this] { closePopupAndShowShop(); });
}

// Runs once per popup, guarded by isShowExchange. With enough gems the plate is hidden and the
// exchange button moves up to become the paying button. In the shop view the gems do not suffice,
// so that button is hidden and the shop button takes its place at LOW_BUTTON_Y.
void MedalUnlockPop::changeContentsExchange()
{
    Sprite* picture = getPopup();
    if (!picture || isShowExchange) return;
    isShowExchange = true;
    changeTextExchange();
    initGemNums();
    if (viewType == VIEW_SHOP) {
        setButtonLabel(ParamLoader::getParamText(TEXT_EXCHANGE), PLATE_Y);
        if (Node* button = picture->getChildByTag(TAG_EXCHANGE)) button->setVisible(false);
        setButtonShop(LOW_BUTTON_Y);
    } else {
        if (Node* plate = picture->getChildByTag(TAG_PLATE)) plate->setVisible(false);
        setButtonGemExChange(BUTTON_Y);
    }
}

void MedalUnlockPop::changeTextExchange()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const bool dress = unlockType == UNLOCK_TYPE_DRESS;
    if (auto* label = dynamic_cast<Label*>(picture->getChildByTag(TAG_TEXT)))
        label->setString(ParamLoader::getParamText(dress ? TEXT_DRESS_EXCHANGE : TEXT_BOOK_EXCHANGE));
    // The note exists only for outfits, so for book entries the lookup finds nothing.
    if (Node* note = picture->getChildByTag(TAG_NOTE)) note->setVisible(false);
}

// --- paying

void MedalUnlockPop::consumeMedal()
{
    pay(false);
}

void MedalUnlockPop::consumeGem()
{
    pay(true);
}

// Returns true only when the item was charged and unlocked. The checks all come before the first
// write, so a refusal leaves both balances as they were. Medals are used alone whenever they
// suffice, even with withGems set.
bool MedalUnlockPop::pay(bool withGems)
{
    GameDM* dm = store();
    if (isClosing() || !dm || !isForSale) return false;
    if (isUnlocked()) {
        // Bought already (another way in, or a tap that came late): nothing
        // is charged and the owner is not told of a purchase.
        Log::info(kLogTag, "already unlocked: nothing charged");
        closePopup();
        return false;
    }
    // Read again here because the balance may have changed since the popup was built.
    int medals = dm->getItemMedal();
    int gems = dm->getItemGem();
    int gemsUsed = 0;
    if (medals >= medalPrice) {
        medals -= medalPrice;
    } else {
        if (!withGems) return false;
        // At a rate of 10, a price of 125 with 98 medals held is 27 short and takes 3 gems: 98 +
        // 30 - 125 leaves 3 medals.
        gemsUsed = gemsForShortfall(medalPrice - medals);
        if (gems < gemsUsed ||
            static_cast<long long>(medals) + static_cast<long long>(GEM_MEDAL_EXCHANGE_RATE) * gemsUsed <
                medalPrice)
            return false;
        // The change, below one gem's worth, stays with the player.
        medals = medals + GEM_MEDAL_EXCHANGE_RATE * gemsUsed - medalPrice;
        gems -= gemsUsed;
    }
    // The balances must be set before the unlock, as the unlock does the saving. The isUnlocked()
    // check above ensures that the flag writer does not return early and skip that save.
    dm->setItemMedal(medals);
    if (gemsUsed > 0) dm->setItemGem(gems);
    // The flag writers save both maps, so the payment reaches the files together with the unlock.
    if (unlockType == UNLOCK_TYPE_DRESS)
        unlockDress();
    else
        unlockStory();
    // Sent only when gems were spent, after the new balances are saved.
    if (gemsUsed > 0)
        Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION);
    closePopupAndCallback();
    return true;
}

// Must pick the same flag as unlockStory() and unlockDress(), or pay() could charge for an item
// already owned. Outfits, endings and entries within a stage count from 1 here and from 0 in the
// flags, so outfit 1 is flag 0; the stage number itself is passed unchanged.
bool MedalUnlockPop::isUnlocked() const
{
    const GameDM* dm = store();
    if (!dm) return false;
    if (unlockType == UNLOCK_TYPE_DRESS) return dm->isDressChange(kDressChara, value - 1);
    if (value == UNLOCK_DATABOOK_PARAM_OP) return dm->isDataOpeningUnlock();
    if (value == UNLOCK_DATABOOK_PARAM_FORK) return dm->isDataForkUnlock();
    if (value == UNLOCK_DATABOOK_PARAM_END) return dm->isDataCompleteUnlock(index - 1);
    return dm->isDataStoryUnlock(value, index - 1);
}

void MedalUnlockPop::saveMaps()
{
    // The flags live in the settings map, medals and gems in the sub map.
    if (GameDM* dm = store()) {
        dm->saveGameData();
        dm->saveSubData();
    }
}

// Values other than the three special ones are taken as stage numbers, as in databookPrice() and
// isUnlocked().
void MedalUnlockPop::unlockStory()
{
    if (value == UNLOCK_DATABOOK_PARAM_OP)
        unlockStoryOP();
    else if (value == UNLOCK_DATABOOK_PARAM_FORK)
        unlockStoryFork();
    else if (value == UNLOCK_DATABOOK_PARAM_END)
        unlockStoryEND();
    else
        unlockStoryStage();
}

// Like the other flag writers, returns without saving when the flag is already set, so a repeated
// call writes nothing.
void MedalUnlockPop::unlockStoryOP()
{
    GameDM* dm = store();
    if (!dm || dm->isDataOpeningUnlock()) return;
    dm->setDataOpeningUnlock(true);
    saveMaps();
}

void MedalUnlockPop::unlockStoryFork()
{
    GameDM* dm = store();
    if (!dm || dm->isDataForkUnlock()) return;
    dm->setDataForkUnlock(true);
    saveMaps();
}

void MedalUnlockPop::unlockStoryEND()
{
    GameDM* dm = store();
    if (!dm || dm->isDataCompleteUnlock(index - 1)) return;
    // Ending 1 is stored at position 0.
    dm->setDataCompleteUnlock(index - 1, true);
    saveMaps();
}

void MedalUnlockPop::unlockStoryStage()
{
    GameDM* dm = store();
    if (!dm || dm->isDataStoryUnlock(value, index - 1)) return;
    // Only the entry index is shifted: stage 3, entry 2 sets flag 1 of stage 3.
    dm->setDataStoryUnlock(value, index - 1, true);
    saveMaps();
}

// Outfits are stored under the heroine alone, so value selects the outfit and never a character.
void MedalUnlockPop::unlockDress()
{
    GameDM* dm = store();
    if (!dm || dm->isDressChange(kDressChara, value - 1)) return;
    dm->setDressChange(kDressChara, value - 1, true);
    saveMaps();
}

void MedalUnlockPop::closePopupAndCallback()
{
    // The callback may release the popup, so a reference is held until closePopup() has run. With
    // a count of zero nobody owns the object by reference, and taking and dropping one here could
    // destroy it.
    RefPtr<MedalUnlockPop> keep(refCount() > 0 ? this : nullptr);
    if (unlockCallback) {
        // Called through a copy, so the owner may replace or clear unlockCallback while it runs.
        MedalUnlockCallback cb = unlockCallback;
        cb(unlockType, value, index);
    }
    // Closed whether or not anyone listens: a paid popup must not take a second tap.
    closePopup();
}

// Leaves without a purchase: unlockCallback is not called. The reference is held because a
// listener of the shop event may release this popup.
void MedalUnlockPop::closePopupAndShowShop()
{
    RefPtr<MedalUnlockPop> keep(refCount() > 0 ? this : nullptr);
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_POP_SHOP_OPEN);
    closePopup();
}

void MedalUnlockPop::setMenuEnabled(bool on)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    // Which of these buttons exist depends on the view, so some tags may find nothing. The plate
    // is left out because it is a plain sprite.
    for (int tag : {TAG_CLOSE, TAG_UNLOCK, 11, TAG_SHOP, TAG_EXCHANGE})
        MMUI::buttonSetEnable(dynamic_cast<Widget*>(picture->getChildByTag(tag)), on);
}

void MedalUnlockPop::playSE()
{
    // The table holds the name without its extension; an empty name means no jingle is played.
    const std::string name = ParamLoader::getStageParam(kKindJingle, 1);
    InitScene* root = InitScene::sharedInstance();
    if (!name.empty() && root && root->audioEngine) root->audioEngine->seExpL(name + ".mp3");
}

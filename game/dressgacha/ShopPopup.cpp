/*
 * Builds the gem shop inside the popup picture and keeps its gem count, its buttons and a single
 * purchase wait in step. init registers the listeners, builds the picture that the later steps add
 * to, and fills in the count last. Later changes come from outside: the video offer through
 * callbeckMovieButton, the purchase logic through two custom events, the return to the front
 * through a third. They share purchasing, which setMenuEnabled reads before it turns a button on,
 * so it has to be cleared before the shop is opened again.
 */
#include "game/dressgacha/ShopPopup.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/ui/MessageBox.h"

#include "game/dressgacha/InAppPurchaseForCustom.h"
#include "game/dressgacha/ShopMovieAdButton.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

using namespace engine;

namespace {

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

// Null until the root scene exists and holds its purchase logic; the callers test for that and
// give up.
InAppPurchaseForCustom* purchaseLogic()
{
    InitScene* root = InitScene::sharedInstance();
    return root ? root->purchase.get() : nullptr;
}

constexpr const char* kPurchaseGraceKey = "ShopPopup.purchaseGrace";

// Swaps the half-width yen sign for the full-width one, so "¥120" becomes "￥120"; a price without
// that sign passes unchanged.
std::string shopPrice(const std::string& storePrice)
{
    return MMUtil::replaceWordInString(std::string(storePrice), "¥", "￥");
}

} // namespace

ShopPopup::ShopPopup() = default;

ShopPopup::~ShopPopup()
{
    // The callbacks hold a bare this and were registered without a node, so left in the dispatcher
    // they would call into a destroyed popup.
    removeCustomEvent();
}

bool ShopPopup::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initCustomEvent();
    // The picture has to exist before the next three steps, which build nothing while getPopup is
    // null.
    initPopup();
    initMenu();
    initContents();
    initBalloon();
    // Comes after initContents, because initGem makes the count label with an empty text.
    updateCount();
    return true;
}

void ShopPopup::initCustomEvent()
{
    // A second call thus replaces the listeners; otherwise each report would be handled twice and
    // the old pointers lost.
    removeCustomEvent();
    priceListener_ = dispatcher()->addCustomEventListener(
        CALLBACK_IAP_PRICE_FOR_POP, [this](EventCustom* e) { callbackIapEndRequestPrice(e); });
    purchaseListener_ = dispatcher()->addCustomEventListener(
        CALLBACK_IAP_FOR_POP, [this](EventCustom* e) { callbackIapEndPurchase(e); });
    foregroundListener_ = dispatcher()->addCustomEventListener(CUSTOM_EVENT_APP_FOREGROUND,
                                                               [this](EventCustom*) { checkForeground(); });
}

// Only this popup's own listeners: another screen's shop may hear the same names.
void ShopPopup::removeCustomEvent()
{
    if (priceListener_) dispatcher()->removeEventListener(priceListener_);
    if (purchaseListener_) dispatcher()->removeEventListener(purchaseListener_);
    if (foregroundListener_) dispatcher()->removeEventListener(foregroundListener_);
    priceListener_ = nullptr;
    purchaseListener_ = nullptr;
    foregroundListener_ = nullptr;
}

// Back at the front, a store that has not answered within the grace never
// will for this wait: the shop is freed. A result that still comes is
// credited by the purchase logic all the same and only redraws the count.
void ShopPopup::checkForeground()
{
    if (!purchasing) return;
    scheduleOnce(
        [this](float) {
            // The result may have come during the grace, and then callbackIapEndPurchase has
            // already ended the wait.
            if (!purchasing) return;
            // Cleared before setMenuEnabled(true), which would otherwise still switch everything
            // off.
            purchasing = false;
            hideEffectInIAP();
            setMenuEnabled(true);
        },
        ShopMovieAdButton::SEC_ANSWER_GRACE, kPurchaseGraceKey);
}

Node* ShopPopup::pictureChild(int tag) const
{
    Sprite* picture = getPopup();
    return picture ? picture->getChildByTag(tag) : nullptr;
}

ShopMovieAdButton* ShopPopup::getMovieButton() const
{
    return dynamic_cast<ShopMovieAdButton*>(pictureChild(TAG_MOVIE));
}

void ShopPopup::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void ShopPopup::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    addCloseButton(1, Z_CLOSE, TAG_CLOSE);
    RefPtr<ShopMovieAdButton> movie = engine::makeRef<ShopMovieAdButton>();
    if (movie) {
        // Set before addChild, so that whatever the offer reports on entering the scene reaches
        // the shop.
        movie->stateCallback = [this](int type) { callbeckMovieButton(type); };
        picture->addChild(movie, Z_MOVIE, TAG_MOVIE);
    }
}

void ShopPopup::initContents()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const std::string font = ParamLoader::getFontName();
    if (auto title = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_TITLE),
                                         Vec2(picture->getContentSize().width / 2, TITLE_Y), FONT_SIZE_TITLE,
                                         font, COLOR_POPUP_TEXT))
        picture->addChild(title, Z_TITLE, TAG_TITLE);
    if (auto layer = MMUI::createColorLayer(Size(COLOR_LAYER_W, COLOR_LAYER_H), Color4B(255, 255, 255, 255),
                                            Vec2(COLOR_LAYER_X, COLOR_LAYER_Y))) {
        // Placed in the layer's own coordinates: half of COLOR_LAYER_H, 200, puts the gem at
        // height 100 in the layer, not in the picture.
        if (auto gem = MMUI::createSprite(IMG_GEM, Vec2(GEM_X, COLOR_LAYER_H / 2)))
            layer->addChild(gem, Z_GEM, TAG_GEM);
        picture->addChild(layer, Z_COLOR_LAYER, TAG_COLOR_LAYER);
    }
    initGem();
}

void ShopPopup::initGem()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    auto frame = MMUI::createSprite(IMG_GEM_FRAME, Vec2(GEM_FRAME_X, GEM_FRAME_Y));
    if (!frame) return;
    // The anchor (1, 0.5) makes COUNT_X the right edge: with a width of 60 the box runs from 54 to
    // 114 in the frame, and longer numbers grow to the left.
    if (auto count =
            MMUI::createLabelCV("", Vec2(COUNT_X, frame->getContentSize().height / 2), FONT_SIZE_COUNT,
                                ParamLoader::getFontName(), COLOR_UNLOCK_MEDAL_TEXT, Vec2(1, 0.5f),
                                Size(COUNT_W, COUNT_H), TextHAlignment::RIGHT, TextVAlignment::CENTER))
        frame->addChild(count, Z_COUNT, TAG_COUNT);
    picture->addChild(frame, Z_GEM_FRAME, TAG_GEM_FRAME);
}

void ShopPopup::initBalloon()
{
    struct Sale {
        int row, text, tag;
    };
    // The first number is the tag of a picture child, counted from TAG_PACK_BUTTON: 3 is pack 1, 5
    // is pack 3 and 2 is pack 0. A balloon takes its place from that child, so without it none is
    // made.
    for (const Sale& s : {Sale{3, TEXT_SALE_POPULAR, TAG_SALE + 1}, Sale{5, TEXT_SALE_BEST, TAG_SALE + 2},
                          Sale{2, TEXT_SALE_GOOD, TAG_SALE}}) {
        Node* row = pictureChild(s.row);
        if (!row) continue;
        setBalloon(ParamLoader::getParamText(s.text), row->getPosition() + Vec2(SALE_DX, SALE_DY), s.tag);
    }
}

void ShopPopup::setBalloon(const std::string& text, const Vec2& pos, int tag)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    auto balloon = MMUI::createSprite(IMG_SALE, pos);
    if (!balloon) return;
    balloon->setScale(SALE_SCALE);
    const Size bs = balloon->getContentSize();
    if (auto label =
            MMUI::createLabelCV(text, Vec2(bs.width / 2, bs.height / 2 + SALE_TEXT_DY), FONT_SIZE_SALE,
                                ParamLoader::getFontName(), COLOR_SHOP_POP_BALLOON_TEXT))
        balloon->addChild(label, 1, TAG_SALE_TEXT);
    // Added before the action starts, because startBalloonAction finds the balloon by its tag.
    picture->addChild(balloon, Z_SALE, tag);
    startBalloonAction(pos, tag);
}

void ShopPopup::startBalloonAction(const Vec2& pos, int tag)
{
    Node* balloon = pictureChild(tag);
    if (!balloon) return;
    balloon->stopAllActions();
    // The jump's target is the balloon's own place, so it hops 12 units high once a second without
    // drifting. Stopping the earlier actions keeps two jumps from pulling at one balloon.
    balloon->runAction(RepeatForever::create(JumpTo::create(SALE_JUMP_TIME, pos, SALE_JUMP_HEIGHT, 1).get()));
}

int ShopPopup::getCount() const
{
    const GameDM* dm = InitScene::store();
    return dm ? dm->getItemGem() : 0;
}

void ShopPopup::updateCount()
{
    Node* frame = pictureChild(TAG_GEM_FRAME);
    if (auto* count = frame ? dynamic_cast<Label*>(frame->getChildByTag(TAG_COUNT)) : nullptr)
        count->setString(MMUtil::convertCommaSeparatedNumber(getCount(), 3));
}

// STATE_MENU_ON is only a request: setMenuEnabled still refuses it during a purchase. Unknown
// values change nothing.
void ShopPopup::callbeckMovieButton(int type)
{
    switch (type) {
    case ShopMovieAdButton::STATE_MENU_ON: setMenuEnabled(true); break;
    case ShopMovieAdButton::STATE_MENU_OFF: setMenuEnabled(false); break;
    case ShopMovieAdButton::STATE_COUNT: updateCount(); break;
    default: break;
    }
}

void ShopPopup::setMenuEnabled(bool on)
{
    // A purchase under way keeps the shop waiting for its result.
    const bool enabled = on && !purchasing;
    if (auto* close = dynamic_cast<Widget*>(pictureChild(TAG_CLOSE))) close->setEnabled(enabled);
    for (int i = 0; i < MAX_IAP_ITEM; ++i)
        if (auto* buy = dynamic_cast<Widget*>(pictureChild(TAG_PACK_BUTTON + i)))
            MMUI::buttonSetEnable(buy, enabled);
    // The offer is told as well, even when it was the one that asked, so its own STATE_MENU_OFF
    // comes back to it as false.
    if (ShopMovieAdButton* movie = getMovieButton()) movie->setMenuEnabledFromWithOut(enabled);
}

void ShopPopup::checkGetItemPrice()
{
    InAppPurchaseForCustom* logic = purchaseLogic();
    if (!logic) return;
    // Known prices are written at once; otherwise they are requested, and
    // callbackIapEndRequestPrice writes them when the price event arrives.
    if (logic->isPriceGetEnd())
        setItemPrice();
    else
        logic->requestAppPurchasePrice();
}

void ShopPopup::callbackIapEndRequestPrice(EventCustom*)
{
    setItemPrice();
}

void ShopPopup::setItemPrice()
{
    InAppPurchaseForCustom* logic = purchaseLogic();
    if (!logic) return;
    for (int i = 0; i < MAX_IAP_ITEM; ++i) {
        // Pack i has its row at TAG_PACK_ROW + i, so pack 2 is child 9; TAG_PRICE is looked up
        // inside the row and can be the same in each.
        Node* row = pictureChild(TAG_PACK_ROW + i);
        if (auto* price = row ? dynamic_cast<Label*>(row->getChildByTag(TAG_PRICE)) : nullptr)
            price->setString(shopPrice(logic->getPurchasePrice(i)));
    }
}

// Ends the wait for a purchase, whatever the status. Success redraws the count even for a purchase
// not started here, while a failure reported after the grace has run out shows no message, because
// purchasing is already false by then. A status that is neither Success nor Failure reopens the
// shop silently, and a null event counts as Failure.
void ShopPopup::callbackIapEndPurchase(EventCustom* event)
{
    const int status = event ? event->getUserData().asInt() : IAPController::Failure;
    // Reports of purchases not started here (a store's leftover) only redraw.
    const bool ours = purchasing;
    purchasing = false;
    if (status == IAPController::Success) updateCount();
    hideEffectInIAP();
    if (!ours) return;
    setMenuEnabled(true);
    if (status == IAPController::Failure)
        MessageBox::show(ParamLoader::getParamText(TEXT_PURCHASE_FAILED), "");
}

// A pack that lands exactly on the limit still fits: with a limit of 1000 and 950 gems held, 50
// passes and 51 is refused with a message. The sum is made in long long so that it cannot overflow
// int. An index outside the packs is refused without a message.
bool ShopPopup::checkItemMax(int i)
{
    if (i < 0 || i >= MAX_IAP_ITEM) return false;
    if (static_cast<long long>(PURCHASE_ITEM_NUMS[i]) + getCount() <= MAX_ITEM_GEM) return true;
    MessageBox::show(ParamLoader::getParamText(TEXT_GEM_MAX), "");
    return false;
}

bool ShopPopup::startAppPurchase(int i)
{
    InAppPurchaseForCustom* logic = purchaseLogic();
    // checkItemMax stands last because it can open a message box; a busy shop or missing logic is
    // refused before that.
    if (purchasing || !logic || !checkItemMax(i)) return false;
    setEffectInIAP();
    setMenuEnabled(false);
    // Set before the request goes out, so that a result dispatched from within putAppPurchase
    // would still count as this shop's own.
    purchasing = true;
    logic->putAppPurchase(i);
    return true;
}

void ShopPopup::setEffectInIAP()
{
    // The veil is a child of the popup layer, not of the picture, so it covers the whole popup.
    // One that is already there is used again, so veils never stack.
    Node* effect = getChildByTag(TAG_EFFECT);
    if (!effect) {
        auto made = MMUI::createColorLayerFull(Color4B(0, 0, 0, 150));
        if (!made) return;
        // Nothing under the veil takes a touch while the store answers.
        if (auto swallow = EventListenerTouchOneByOne::create()) {
            swallow->setSwallowTouches(true);
            // Returning true claims the touch; a listener swallows only the touches it has
            // claimed.
            swallow->onTouchBegan = [](Touch*, Event*) { return true; };
            Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow,
                                                                                                  made);
        }
        addChild(made, Z_EFFECT, TAG_EFFECT);
        effect = made.get();
    }
    effect->setVisible(true);
}

void ShopPopup::hideEffectInIAP()
{
    // Gone rather than hidden: a hidden veil would still take every touch.
    if (Node* effect = getChildByTag(TAG_EFFECT)) effect->removeFromParent();
}

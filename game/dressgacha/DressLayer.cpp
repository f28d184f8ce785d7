/*
 * Runs the dress-up screen from one list of lock states, lockTypes, which initLockType fills and
 * the strip, texts and taps read. The order in init matters: the states come before the worn
 * outfit is clamped, the body before the face that hangs on it, and the frame before the strip and
 * labels inside it. A tap goes through the icon's listener to tapIconEvent, which wears, previews
 * or opens the medal popup; the popup's callback, closeUnlockPopup, marks the outfit owned and
 * wears it. Child nodes are looked up by tag on use instead of being held in members, so a piece
 * that could not be built is skipped.
 */
#include "game/dressgacha/DressLayer.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"

#include "game/dressgacha/DressUnlockLayer.h"
#include "game/dressgacha/ShopPopup.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/TextFormat.h"
#include "game/frame/TransScenes.h"
#include "game/rewards/GetPop.h"
#include "game/story/MedalUnlockPop.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"
#include "game/toolkit/ParticleController.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr const char* kTag = "dress";
// Names the single timer that brings the normal face back, so that it can be cancelled and set
// anew.
constexpr const char* kFaceKey = "DressLayer.face";
// The lowest outfit id, and the one shown when the table yields no icons.
constexpr int kPlainDress = 1;

// Item i of an int-list payload; 0 when the list is shorter.
int requestItem(const EventCustom* e, size_t i)
{
    // A missing event or a payload that is not a list also reads as 0. A list of 5 and 2 gives 5,
    // 2 and 0 for items 0, 1 and 2.
    if (!e) return 0;
    const Value& v = e->getUserData();
    if (v.getType() != Value::Type::Vector) return 0;
    const ValueVector& list = v.asValueVector();
    return i < list.size() ? list[i].asInt() : 0;
}

} // namespace

int DressLayer::entryCount(const std::vector<ParamLoader::KEY_DRESS_PARAM>& rows)
{
    // Counts back from the end while the type is negative. Types 0, 1, -1, 2, -1, -1 give 4: the
    // last two rows drop out, the -1 in the middle stays and keeps its id.
    int n = static_cast<int>(rows.size());
    while (n > 0 && rows[static_cast<size_t>(n) - 1].unlockType < 0)
        --n;
    return n;
}

float DressLayer::stripWidth(int n)
{
    // Three icons need 3 * 176 + 16 = 544 points; four would need 720 and are held to 628.
    return std::min(SCROLL_W, static_cast<float>(n) * ICON_STEP + STRIP_MARGIN);
}

DressLayer::DressLayer() = default;

DressLayer::~DressLayer()
{
    removeCustomEvent();
}

bool DressLayer::init()
{
    if (!MMBaseLayer::init()) return false;
    // The overlay is added first but still lies on top, since its z order of 1000 is above that of
    // the layer's other children.
    checkShowUnlockLayer();
    initBackLayer();
    initMenu();
    initLockType();
    const int n = static_cast<int>(lockTypes.size());
    if (GameDM* dm = InitScene::store()) {
        // The worn outfit is read within the outfits the table has.
        dm->setDressCount(n);
        currentDress = dm->getDressNow(DRESS_CHARA);
    }
    // Keeps the id within 1 to n: with 6 outfits, 9 becomes 6 and 0 becomes 1. The upper bound is
    // raised to 1 for an empty table, because std::clamp needs a low bound that is not above the
    // high one.
    currentDress = std::clamp(currentDress, kPlainDress, std::max(n, kPlainDress));
    setBody(currentDress);
    setFace(DRESS_SCENE_CHARA_FACE_NORMAL);
    initDressFlame();
    initScroll();
    initText(currentDress);
    setCurrentIconFlame(currentDress);
    initCustomEvent();
    return true;
}

void DressLayer::checkShowUnlockLayer()
{
    // The tag test keeps a repeated call from laying a second overlay over the first.
    if (getChildByTag(TAG_UNLOCK_LAYER) || DressUnlockLayer::releasedNewIds().empty()) return;
    showUnlockLayer();
}

void DressLayer::initBackLayer()
{
    setBackLayer(IMG_BACK, -1, Z_BACK, false, 1.0f);
}

void DressLayer::initMenu()
{
    const Size vs = Director::getInstance()->getVisibleSize();
    auto back = MMUI::createButtonReturn(Vec2(vs.width / 2 + RETURN_X, vs.height / 2 + RETURN_Y));
    if (!back) return;
    back->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) returnAction();
    });
    addChild(back, Z_RETURN, TAG_RETURN);
}

void DressLayer::initLockType()
{
    // The order of the tests below decides the state. Type 0 is free whatever the flags say, and
    // the owned flag wins over every other type, even a negative one. A type above 1 needs its
    // unlock flag before it goes on sale: type 3 is locked without the flag and for sale with it.
    // The flags are asked by row index i, one less than the outfit id. Without a store nothing
    // counts as owned or unlocked.
    lockTypes.clear();
    const auto rows = ParamLoader::getDressParamAll();
    const int n = entryCount(rows);
    const GameDM* dm = InitScene::store();
    for (int i = 0; i < n; ++i) {
        const int type = rows[static_cast<size_t>(i)].unlockType;
        if (type == 0)
            lockTypes.push_back(LOCK_FREE);
        else if (dm && dm->isDressChange(DRESS_CHARA, i))
            lockTypes.push_back(LOCK_OWNED);
        else if (type == 1)
            lockTypes.push_back(LOCK_FOR_SALE);
        else if (type < 0) {
            Log::warn(kTag, "outfit row " + std::to_string(i + 1) + " has no unlock type: shown locked");
            lockTypes.push_back(LOCK_LOCKED);
        } else
            lockTypes.push_back(dm && dm->isDressUnlock(DRESS_CHARA, i) ? LOCK_FOR_SALE : LOCK_LOCKED);
    }
}

int DressLayer::lockTypeOf(int id) const
{
    // The lower bound is tested first, so neither the cast nor the subtraction can wrap. Callers
    // use the -1 to tell that there is no such icon.
    if (id < 1 || static_cast<size_t>(id) > lockTypes.size()) return -1;
    return lockTypes[static_cast<size_t>(id) - 1];
}

// --- the figure

Sprite* DressLayer::getBody() const
{
    return dynamic_cast<Sprite*>(getChildByTag(TAG_BODY));
}

void DressLayer::setBody(int id)
{
    // Ids below 2 use the plain picture, whose name carries no outfit number.
    const std::string name = id < 2 ? TextFormat::fill(IMG_BODY, DRESS_SCENE_CHARA_BODY)
                                    : TextFormat::fill(IMG_BODY_DRESS, DRESS_CHARAS[0], id);
    // Later calls hand the existing sprite to replaceSprite instead of adding a second child under
    // the same tag.
    if (Sprite* body = getBody()) {
        MMUtil::replaceSprite(body, name);
        return;
    }
    const Size vs = Director::getInstance()->getVisibleSize();
    auto body = MMUI::createSprite(
        name, Vec2(vs.width / 2 + DRESS_SCENE_CHARA_X_GAP, vs.height / 2 + DRESS_SCENE_CHARA_Y_GAP),
        Vec2(0.5f, 0.5f));
    if (!body) return;
    body->setScale(DRESS_SCENE_CHARA_SCALE);
    addChild(body, Z_BODY, TAG_BODY);
}

void DressLayer::setFace(const std::string& name)
{
    Sprite* body = getBody();
    // The face is a child of the body, so setBody has to come first; without a body this does
    // nothing.
    if (!body) return;
    const std::string picture = TextFormat::fill(IMG_FACE, name);
    if (auto* face = dynamic_cast<Sprite*>(body->getChildByTag(TAG_FACE))) {
        MMUtil::replaceSprite(face, picture);
        return;
    }
    if (auto face = MMUI::createSprite(picture, Vec2(0, 0), Vec2(0, 0)))
        body->addChild(face, Z_FACE, TAG_FACE);
}

void DressLayer::resetFaceLater()
{
    // A newer face restarts the wait, so the normal face never cuts it short.
    unschedule(kFaceKey);
    scheduleOnce([this](float) { setFace(DRESS_SCENE_CHARA_FACE_NORMAL); }, SEC_FACE, kFaceKey);
}

void DressLayer::setFaceSccess()
{
    setFace(DRESS_SCENE_CHARA_FACE_SCCESS);
    resetFaceLater();
}

void DressLayer::setFaceFailed()
{
    setFace(DRESS_SCENE_CHARA_FACE_FAILED);
    resetFaceLater();
}

// --- the frame, the strip and the texts

Node* DressLayer::getFlame() const
{
    return getChildByTag(TAG_FLAME);
}

ScrollView* DressLayer::getScroll() const
{
    Node* frame = getFlame();
    return frame ? dynamic_cast<ScrollView*>(frame->getChildByTag(TAG_SCROLL)) : nullptr;
}

Button* DressLayer::getIcon(int id) const
{
    // Null for an id without an icon, and also when the frame or the strip was not built, so every
    // caller tests the result.
    ScrollView* scroll = getScroll();
    return scroll ? dynamic_cast<Button*>(scroll->getChildByTag(TAG_ICON + id)) : nullptr;
}

Button* DressLayer::getReturnButton() const
{
    return dynamic_cast<Button*>(getChildByTag(TAG_RETURN));
}

void DressLayer::initDressFlame()
{
    const Size vs = Director::getInstance()->getVisibleSize();
    auto frame = MMUI::createSprite(IMG_FLAME, Vec2(vs.width / 2, vs.height / 2 + FLAME_Y), Vec2(0.5f, 0.5f));
    if (!frame) return;
    if (auto bar = MMUI::createSprite(IMG_BAR, Vec2(0, 0), Vec2(0, 0))) frame->addChild(bar, Z_BAR);
    addChild(frame, Z_FLAME, TAG_FLAME);
}

void DressLayer::initScroll()
{
    Node* frame = getFlame();
    if (!frame) return;
    auto scroll = ScrollView::create();
    if (!scroll) return;
    const int n = static_cast<int>(lockTypes.size());
    scroll->setDirection(ScrollView::Direction::HORIZONTAL);
    scroll->setBounceEnabled(false);
    scroll->setScrollBarAutoHideEnabled(true);
    scroll->setContentSize(Size(SCROLL_W, SCROLL_H));
    // Five icons make an inner strip of 5 * 176 + 16 = 896 points that scrolls inside the 628
    // point view. Three make 544, and the view shrinks to that.
    const Size inner(static_cast<float>(n) * ICON_STEP + STRIP_MARGIN, SCROLL_H);
    scroll->setInnerContainerSize(inner);
    // A strip shorter than the view gets a view of its own width, centred.
    if (scroll->getContentSize().width > inner.width) scroll->setContentSize(inner);
    scroll->setAnchorPoint(Vec2(0.5f, 0.5f));
    scroll->setPosition(Vec2(frame->getContentSize().width / 2, SCROLL_Y));
    // The strip has to hang on the frame, and each icon on the strip, before setLock is called
    // below: it finds its icon again through getIcon, which walks from the frame down.
    frame->addChild(scroll, Z_SCROLL, TAG_SCROLL);
    for (int k = 1; k <= n; ++k) {
        auto icon = createIconButton(k, ICON_X + ICON_STEP * static_cast<float>(k - 1), ICON_Y);
        // An icon that fails leaves its place empty. The others keep their positions and tags, so
        // ids still match the rows.
        if (!icon) continue;
        scroll->addChild(icon, Z_ICON, TAG_ICON + k);
        // Free and owned icons keep their normal colour. One for sale is only greyed, while a
        // locked one gets the lock pieces as well.
        const int lock = lockTypeOf(k);
        if (lock == LOCK_LOCKED)
            setLock(k);
        else if (lock == LOCK_FOR_SALE)
            icon->setColor(COLOR_GRAY);
    }
}

RefPtr<Button> DressLayer::createIconButton(int id, float x, float y)
{
    auto icon =
        MMUI::createButtonCQ(Vec2(x, y), MMUI::RES_TYPE_PLIST, TextFormat::fill(IMG_ICON, id), "", "");
    if (!icon) return icon;
    icon->setScale(ICON_SCALE);
    icon->addTouchEventListener([this, id, x](Ref* sender, Widget::TouchEventType type) {
        auto* b = static_cast<Widget*>(sender);
        if (type == Widget::TouchEventType::BEGAN) {
            // The press effect shows on every touch, even while the guard below is dropping taps.
            if (b->getParent()) ParticleController::tapIcon(b->getParent(), Vec2(x, ICON_Y));
            return;
        }
        // The guard is shared by the whole strip, so a quick tap on a different icon is dropped
        // too.
        if (type != Widget::TouchEventType::ENDED || !tapEnabled) return;
        tapEnabled = false;
        if (AudioEngineMN* s = InitScene::sound()) s->seButton();
        tapIconEvent(id);
        // The layer itself runs the delay that opens the guard again, half a second after an
        // accepted tap.
        runAction(Sequence::create(DelayTime::create(SEC_TAP_GUARD),
                                   CallFunc::create([this] { tapEnabled = true; })));
    });
    return icon;
}

void DressLayer::setLock(int id)
{
    Button* icon = getIcon(id);
    if (!icon) return;
    icon->setColor(COLOR_GRAY);
    const Size s = icon->getContentSize();
    for (int p = 0; p < LOCK_PIECES; ++p) {
        // Pieces already present are skipped, so locking an icon twice adds nothing. The tags
        // count from 0, the pictures from 1.
        if (icon->getChildByTag(TAG_LOCK + p)) continue;
        if (auto piece = MMUI::createSprite(TextFormat::fill(IMG_LOCK, p + 1),
                                            Vec2(s.width / 2, s.height / 2), Vec2(0.5f, 0.5f)))
            icon->addChild(piece, Z_LOCKS[static_cast<size_t>(p)], TAG_LOCK + p);
    }
}

void DressLayer::setGrayOut(int id)
{
    if (Button* icon = getIcon(id)) icon->setColor(COLOR_GRAY);
}

void DressLayer::removeGrayOut(int id)
{
    if (Button* icon = getIcon(id)) icon->setColor(Color3B::white());
}

void DressLayer::setCurrentIconFlame(int id)
{
    const int n = static_cast<int>(lockTypes.size());
    // The frame is taken off every icon instead of remembering the last one, so at most one icon
    // carries it. An id without an icon leaves none marked.
    for (int k = 1; k <= n; ++k)
        if (Button* icon = getIcon(k)) icon->removeChildByTag(TAG_ICON_FRAME);
    Button* icon = getIcon(id);
    if (!icon) return;
    if (auto frame = MMUI::createSprite(IMG_ICON_FRAME, Vec2(0, 0), Vec2(0, 0)))
        icon->addChild(frame, Z_ICON_FRAME, TAG_ICON_FRAME);
}

void DressLayer::addLabel(int tag, float y, const std::string& text)
{
    Node* frame = getFlame();
    if (!frame) return;
    // The anchor is at the left middle, so a longer text grows to the right from TEXT_X.
    if (auto label = MMUI::createLabelCV(text, Vec2(TEXT_X, y), FONT_SIZE_TEXT, ParamLoader::getFontName(),
                                         COLOR_DRESS_FLAME_TEXT, Vec2(0.0f, 0.5f)))
        frame->addChild(label, Z_TEXT, tag);
}

void DressLayer::initText(int id)
{
    // The name and condition labels start empty; setText finds them by tag and fills them. The
    // frame must exist by now, or no label is made.
    addLabel(TAG_NAME, NAME_Y, "");
    addLabel(TAG_HEADING, HEADING_Y, ParamLoader::getParamText(TEXT_HEADING));
    addLabel(TAG_CONDITION, CONDITION_Y, "");
    setText(id);
}

void DressLayer::setText(int id)
{
    Node* frame = getFlame();
    if (!frame) return;
    auto* name = dynamic_cast<Label*>(frame->getChildByTag(TAG_NAME));
    auto* heading = frame->getChildByTag(TAG_HEADING);
    auto* condition = dynamic_cast<Label*>(frame->getChildByTag(TAG_CONDITION));
    if (name) name->setString(ParamLoader::getDressAvatar(id));
    std::string text;
    // A free outfit shows neither heading nor condition. The other states choose the line under
    // the heading.
    const int lock = lockTypeOf(id);
    if (lock == LOCK_OWNED) {
        text = ParamLoader::getParamText(TEXT_OWNED);
    } else if (lock == LOCK_FOR_SALE) {
        // The text for this unlock type is a pattern that takes the medal price.
        text = TextFormat::fill(
            ParamLoader::getDressUnlockTypeText(UNLOCK_TYPE_DRESS),
            MMUtil::convertCommaSeparatedNumber(ParamLoader::getDressParam(id).medalPrice, 3));
    } else if (lock == LOCK_LOCKED) {
        const int type = ParamLoader::getDressParam(id).unlockType;
        // A row with a negative type, kept only to hold its place, has no condition to name: the
        // line stays empty under a visible heading.
        if (type > UNLOCK_TYPE_DRESS) text = ParamLoader::getDressUnlockTypeText(type);
    }
    if (condition) condition->setString(text);
    if (heading) heading->setVisible(lock != LOCK_FREE);
}

// --- taps

void DressLayer::tapIconEvent(int id)
{
    const int lock = lockTypeOf(id);
    if (lock < 0) return;
    // Compared with the outfit shown, not the one worn. After wearing 1 and previewing 3, a tap on
    // 1 counts as a change and dresses the figure in 1 again.
    const bool other = id != currentDress;
    if (lock == LOCK_FREE || lock == LOCK_OWNED) {
        if (other) {
            setBody(id);
            setCurrentIconFlame(id);
            setText(id);
            setFaceSccess();
            const Size vs = Director::getInstance()->getVisibleSize();
            // Z_EFFECT is 30, which lies between the body at 20 and the frame at 40.
            ParticleController::dressup(this, Vec2(vs.width / 2, vs.height / 2 + EFFECT_DRESSUP_Y), Z_EFFECT);
            // Saved now: a kill before the return keeps what the player chose.
            if (GameDM* dm = InitScene::store()) {
                dm->setDressNow(DRESS_CHARA, id);
                dm->saveGameData();
            }
        }
    } else {
        // A preview only: the outfit worn stays the last one worn.
        if (other) {
            setBody(id);
            setCurrentIconFlame(id);
            setText(id);
            setFaceFailed();
        }
        // Outside the test for a change, so a second tap on the outfit already previewed opens the
        // counter again.
        if (lock == LOCK_FOR_SALE) showUnlockPopup(UNLOCK_TYPE_DRESS, id, 0);
    }
    // Follows previews too, so this is the outfit on screen; the worn one is kept in the store.
    currentDress = id;
}

void DressLayer::showUnlockPopup(int type, int value, int val)
{
    // One counter at a time.
    if (auto* open = dynamic_cast<MMBasePopup*>(getChildByTag(TAG_UNLOCK_POP)); open && !open->isClosing())
        return;
    RefPtr<MedalUnlockPop> pop = engine::makeRef<MedalUnlockPop>();
    if (!pop) return;
    pop->init(type, value, val);
    // Set before startShowPopup, so the popup cannot close before the callback is in place.
    pop->unlockCallback = [this](int t, int v, int i) { closeUnlockPopup(t, v, i); };
    addChild(pop, Z_POP, TAG_UNLOCK_POP);
    pop->startShowPopup();
}

void DressLayer::closeUnlockPopup(int type, int value, int)
{
    // After a purchase begun by a tap, the preview has already set the body and the icon frame.
    // Only the face, the icon colour and the text still have to change.
    setFaceSccess();
    const Size vs = Director::getInstance()->getVisibleSize();
    ParticleController::dressunlock(this, Vec2(vs.width / 2, vs.height / 2), Z_EFFECT);
    // Any other type gets the face and the effect but changes no outfit.
    if (type != UNLOCK_TYPE_DRESS || value <= 0) return;
    // Without this the next tap would still read the outfit as for sale and open the counter
    // instead of wearing it.
    if (static_cast<size_t>(value) <= lockTypes.size())
        lockTypes[static_cast<size_t>(value) - 1] = LOCK_OWNED;
    if (GameDM* dm = InitScene::store()) {
        // The counter has already saved the payment with the owned flag;
        // this wears the outfit.
        dm->setDressNow(DRESS_CHARA, value);
        // The worn outfit is stored by id, the owned flag by row index: outfit 4 is written as 4
        // above and as 3 here.
        dm->setDressChange(DRESS_CHARA, value - 1, true);
        dm->saveGameData();
    }
    // Restoring the colour is enough, since an icon for sale carries no lock pieces.
    removeGrayOut(value);
    setText(value);
}

// --- popups of the other parts

void DressLayer::showShopPopup(EventCustom*)
{
    // A shop still open is started again in place. One that is already closing does not count, so
    // a new one is added.
    if (auto* open = dynamic_cast<ShopPopup*>(getChildByTag(TAG_SHOP_POP)); open && !open->isClosing()) {
        open->startShowPopup();
        return;
    }
    RefPtr<ShopPopup> shop = engine::makeRef<ShopPopup>();
    if (!shop) return;
    addChild(shop, Z_POP, TAG_SHOP_POP);
    shop->startShowPopup();
}

void DressLayer::showGetPopupEvent(EventCustom* event)
{
    showGetPopup(requestItem(event, 0), requestItem(event, 1), requestItem(event, 2));
}

void DressLayer::showGetPopup(int itemType, int sceneType, int)
{
    // There is no test for a popup already open here, so each request adds its own.
    RefPtr<GetPop> pop = engine::makeRef<GetPop>();
    if (!pop) return;
    pop->init(itemType, sceneType);
    addChild(pop, Z_POP, TAG_GET_POP);
    pop->startShowPopup();
}

void DressLayer::initCustomEvent()
{
    // Makes a repeated call harmless: the old handlers go before the new ones are added.
    removeCustomEvent();
    listeners_.add(CUSTOM_EVENT_POP_SHOP_OPEN, [this](EventCustom* e) { showShopPopup(e); });
    listeners_.add(CUSTOM_EVENT_POP_GET_OPEN, [this](EventCustom* e) { showGetPopupEvent(e); });
}

void DressLayer::removeCustomEvent()
{
    // By handle: the main screen listens under the same names.
    listeners_.clear();
}

void DressLayer::returnAction()
{
    // The flag is not reset, so a second tap while the scene is leaving neither saves nor
    // navigates again.
    if (returnPressed) return;
    returnPressed = true;
    if (GameDM* dm = InitScene::store()) dm->saveDataAll();
    // Done here without waiting for the destructor: the main screen answers the same events, and a
    // layer still alive during the change would open a second popup.
    removeCustomEvent();
    if (TransScenes* nav = InitScene::navigator()) nav->toMainSceneFromOther();
}

// --- members nothing in the game calls

void DressLayer::repleceDress(int id)
{
    // Changes only what is seen. currentDress and the stored outfit stay as they were.
    setBody(id);
    setCurrentIconFlame(id);
    setText(id);
}

void DressLayer::showUnlockPopupEvent(EventCustom* event)
{
    // Items absent from the payload arrive as 0.
    showUnlockPopup(requestItem(event, 0), requestItem(event, 1), requestItem(event, 2));
}

void DressLayer::showUnlockLayer()
{
    // Adds the overlay unconditionally; the tests for new outfits and for an overlay already there
    // are in checkShowUnlockLayer.
    RefPtr<DressUnlockLayer> overlay = engine::makeRef<DressUnlockLayer>();
    if (!overlay) return;
    addChild(overlay, Z_UNLOCK_LAYER, TAG_UNLOCK_LAYER);
}

void DressLayer::initChara(int id)
{
    // The body goes first because setFace does nothing without it.
    setBody(id);
    setFace(DRESS_SCENE_CHARA_FACE_NORMAL);
}

void DressLayer::startEffectDressup()
{
    // Plays the same effect at the same place as putting on an outfit by tap, with no change to
    // the outfit or the save.
    const Size vs = Director::getInstance()->getVisibleSize();
    ParticleController::dressup(this, Vec2(vs.width / 2, vs.height / 2 + EFFECT_DRESSUP_Y), Z_EFFECT);
}

void DressLayer::startEffectDressUnlock()
{
    // The effect of a purchase alone; the lock state and the store are left untouched.
    const Size vs = Director::getInstance()->getVisibleSize();
    ParticleController::dressunlock(this, Vec2(vs.width / 2, vs.height / 2), Z_EFFECT);
}

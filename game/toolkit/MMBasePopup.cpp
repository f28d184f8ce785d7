/*
 * Takes a popup from building through showing to closing. Building has a fixed order, backdrop,
 * then picture, then buttons, because each step looks up the one before it by tag and gives null
 * when it is absent. startShowPopup reveals both nodes and animates the picture by showType, with
 * endShowPopup as the last step. Every close that reports a result passes beginClose, which lets
 * one through, and then finishClose, which hides, calls closeCallback and removes the popup;
 * startClosePopup puts the shrink between the two.
 */
#include "game/toolkit/MMBasePopup.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/action/ActionTint.h"
#include "engine/backend/FrameStats.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/InitScene.h"
#include "game/toolkit/MMUI.h"

#include <utility>

using namespace engine;

namespace {

// Switches off every widget under node, so that no button of a closing popup
// takes a press.
void disableWidgets(Node* node)
{
    for (const auto& child : node->getChildren()) {
        // The recursion below also runs through nodes that are not widgets, since the buttons hang
        // under the picture, which is a plain Sprite.
        if (auto* w = dynamic_cast<Widget*>(child.get())) w->setEnabled(false);
        disableWidgets(child.get());
    }
}

// The backdrop covers the popup from its origin and stays hidden until the
// popup shows.
void addBackdrop(MMBasePopup* popup, Node* back)
{
    back->setAnchorPoint(Vec2(0, 0));
    back->setPosition(Vec2(0, 0));
    back->setVisible(false);
    // The tag is the one link to the backdrop: setPopup, getPopup and the show and hide methods
    // all find it by this number.
    popup->addChild(back, MMBasePopup::Z_BACK_LAYER, MMBasePopup::TAG_BACK_LAYER);
}

} // namespace

MMBasePopup::MMBasePopup() = default;

MMBasePopup::~MMBasePopup()
{
    // The listener was registered with this popup as its node, so it must leave the dispatcher
    // before the popup is gone.
    removeModal();
}

// This form leaves modalType at 0 and registers no listener.
bool MMBasePopup::init()
{
    return Layer::init();
}

bool MMBasePopup::init(ModalType t)
{
    if (!Layer::init()) return false;
    modalType = t;
    // The listener is registered here or by a direct setModal call; setModalType changes the
    // stored number alone.
    if (t == MODAL_TYPE_MODAL) setModal();
    return true;
}

void MMBasePopup::setModal()
{
    // Without this, a second call would overwrite modalListener and leave the first listener
    // registered with nothing to remove it by.
    removeModal();
    auto listener = EventListenerTouchOneByOne::create();
    if (!listener) return;
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and a swallowing listener stops a claimed touch from going
    // on to the listeners after it.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    modalListener = listener;
}

void MMBasePopup::removeModal()
{
    if (!modalListener) return;
    Director::getInstance()->getEventDispatcher()->removeEventListener(modalListener);
    modalListener = nullptr;
}

LayerColor* MMBasePopup::setBackLayerColor(const Color4B& c)
{
    auto back = LayerColor::create(c);
    if (!back) return nullptr;
    addBackdrop(this, back.get());
    return back;
}

Sprite* MMBasePopup::setBackLayerImage(const std::string& file)
{
    auto back = Sprite::create(file);
    if (!back) return nullptr;
    addBackdrop(this, back.get());
    return back;
}

// Needs a backdrop first. The show type is stored even when null is returned, so a later
// startShowPopup follows it.
Sprite* MMBasePopup::setPopup(const std::string& name, bool fromFrame, ShowType t, float y)
{
    showType = t;
    Node* back = getChildByTag(TAG_BACK_LAYER);
    if (!back) {
        Log::warn("popup", "picture " + name + " has no backdrop to sit on");
        return nullptr;
    }
    auto picture = fromFrame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    if (!picture) return nullptr;

    const Size vs = Director::getInstance()->getVisibleSize();
    Vec2 pos(vs.width / 2, vs.height / 2);
    // Types 1 and 2 start one full screen away from the centre. With a visible size of 640 x 960,
    // type 1 starts at (320, 1440) and type 2 at (960, 480), while the others start at (320, 480).
    if (t == SHOW_TYPE_TOP) pos = Vec2(vs.width / 2, vs.height * 1.5f);
    if (t == SHOW_TYPE_RIGHT) pos = Vec2(vs.width * 1.5f, vs.height / 2);
    // A height replaces the whole position, the off-screen start included. Types 0, 3 and 4 never
    // move, so they stay at this height; the moves of types 1 and 2 still end at the screen's
    // centre.
    if (y != 0) pos = Vec2(vs.width / 2, y);
    picture->setPosition(pos);
    picture->setVisible(false);
    back->addChild(picture, Z_POPUP, TAG_POPUP);
    // The starting look must suit the animation startShowPopup picks from showType later, so a
    // setShowType call between the two would pair one type's start with another's movement.
    if (t == SHOW_TYPE_SCALE) picture->setScale(SHOW_SCALE_START);
    if (t == SHOW_TYPE_FADE) picture->setOpacity(0);
    return picture;
}

Sprite* MMBasePopup::getPopup() const
{
    Node* back = getChildByTag(TAG_BACK_LAYER);
    return back ? dynamic_cast<Sprite*>(back->getChildByTag(TAG_POPUP)) : nullptr;
}

void MMBasePopup::startShowPopup()
{
    if (closing) return;
    // A moment of the window's figures, and under --verbose a line for whoever drives the window.
    engine::FrameStats::mark(getDescription());
    engine::Log::debug("popup", getDescription() + " shown");
    if (Node* back = getChildByTag(TAG_BACK_LAYER)) back->setVisible(true);
    Sprite* picture = getPopup();
    // An unknown show type appears at once: a hidden popup would still swallow every touch.
    const ShowType t =
        (showType >= SHOW_TYPE_SCALE && showType <= SHOW_TYPE_NORMAL) ? showType : SHOW_TYPE_NORMAL;
    // Type 4 calls endShowPopup before startShowPopup returns; the animated types call it from a
    // later frame.
    if (t == SHOW_TYPE_NORMAL) {
        if (picture) picture->setVisible(true);
        endShowPopup();
        return;
    }
    if (!picture) return;
    picture->setVisible(true);

    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 centre(vs.width / 2, vs.height / 2);
    RefPtr<FiniteTimeAction> move;
    switch (t) {
    case SHOW_TYPE_SCALE:
        // With the defaults the picture grows from 0.1 to 1.3 and settles at 1.0, 0.4 seconds in
        // all. In the cases below showParamA is a duration instead, so the same default means 1.3
        // seconds.
        move = Sequence::create(ScaleTo::create(SHOW_SCALE_STEP, showParamA),
                                ScaleTo::create(SHOW_SCALE_STEP, showParamB));
        break;
    case SHOW_TYPE_TOP: move = EaseBounceOut::create(MoveTo::create(showParamA, centre)); break;
    case SHOW_TYPE_RIGHT: move = EaseOut::create(MoveTo::create(showParamA, centre), 2); break;
    default: move = FadeIn::create(showParamA); break;
    }
    // A repeated show replaces the running one, so two moves never work on the picture together
    // and the replaced one does not reach endShowPopup.
    picture->stopActionByTag(ACTION_TAG_SHOW);
    auto seq = Sequence::create(move, CallFunc::create([this] {
                                    // An override of endShowPopup may drop the last reference to
                                    // the popup; this one keeps it alive until the call returns.
                                    RefPtr<MMBasePopup> keep(this);
                                    endShowPopup();
                                }));
    seq->setTag(ACTION_TAG_SHOW);
    picture->runAction(seq);
}

void MMBasePopup::showPopup()
{
    if (Node* back = getChildByTag(TAG_BACK_LAYER)) back->setVisible(true);
    if (Sprite* picture = getPopup()) {
        picture->setVisible(true);
        // Undoes the 0.1 scale that setPopup gives type 0.
        picture->setScale(1.0f);
    }
}

void MMBasePopup::hidePopup()
{
    if (Node* back = getChildByTag(TAG_BACK_LAYER)) back->setVisible(false);
    if (Sprite* picture = getPopup()) picture->setVisible(false);
}

bool MMBasePopup::beginClose()
{
    if (closing) return false;
    // Nothing sets this back to false, so a popup object that has begun to close cannot be shown
    // by startShowPopup or closed again.
    closing = true;
    disableWidgets(this);
    return true;
}

void MMBasePopup::finishClose(int result, bool viaEndClosePopup)
{
    // Held through the callback and the removal; a popup nobody holds yet is not taken over.
    RefPtr<MMBasePopup> keep(refCount() > 0 ? this : nullptr);
    hidePopup();
    engine::FrameStats::mark(getDescription() + ".closed");
    engine::Log::debug("popup", getDescription() + " closed");
    if (closeCallback) {
        // A copy, so that a callback that replaces closeCallback does not destroy itself mid-call.
        PopupCloseCallback cb = closeCallback;
        // The popup is already hidden here but has not yet been removed by this method.
        cb(result);
    }
    // endClosePopup is virtual. An override that does not call the base has to remove the popup
    // itself, or the hidden layer stays in the scene with its modal listener still registered.
    if (viaEndClosePopup)
        endClosePopup();
    else
        removeFromParentAndCleanup(true);
}

void MMBasePopup::startClosePopup(int result)
{
    if (!beginClose()) return;
    if (!closeSound.empty()) {
        InitScene* root = InitScene::sharedInstance();
        if (root->audioEngine) root->audioEngine->playSe(closeSound, root->audioEngine->volumeSe);
    }
    Sprite* picture = getPopup();
    if (!picture) {
        // Without a picture there is nothing to shrink; close at once rather
        // than leave a modal layer on the screen.
        finishClose(result, true);
        return;
    }
    // A show still running would fight the shrink over the scale, and would call endShowPopup
    // after the close had begun.
    picture->stopActionByTag(ACTION_TAG_SHOW);
    // The result is captured now and reported 0.2 seconds later, when the picture has reached a
    // tenth of its size.
    picture->runAction(Sequence::create(ScaleTo::create(CLOSE_DURATION, CLOSE_SCALE),
                                        CallFunc::create([this, result] { finishClose(result, true); })));
}

// Closes within the call and plays no closeSound, but still leaves through endClosePopup, unlike
// closePopup.
void MMBasePopup::endClosePopupPre(int result)
{
    if (!beginClose()) return;
    finishClose(result, true);
}

void MMBasePopup::endClosePopup()
{
    removeFromParentAndCleanup(true);
}

void MMBasePopup::closePopup()
{
    if (!beginClose()) return;
    finishClose(1, false);
}

Button* MMBasePopup::setCloseButton(const Vec2& pos, const std::string& normal, const std::string& pressed)
{
    Sprite* picture = getPopup();
    if (!picture) return nullptr;
    auto button = MMUI::createButtonClosePopup(pos, normal, pressed);
    if (!button) return nullptr;
    button->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        // No isClosing check is needed, because beginClose turns away a second close.
        if (type == Widget::TouchEventType::ENDED) startClosePopup(0);
    });
    picture->addChild(button, Z_CLOSE_BUTTON, TAG_CLOSE_BUTTON);
    return button;
}

Button* MMBasePopup::getCloseButton() const
{
    Sprite* picture = getPopup();
    return picture ? dynamic_cast<Button*>(picture->getChildByTag(TAG_CLOSE_BUTTON)) : nullptr;
}

Button* MMBasePopup::addCloseButton(int result, int z, int tag)
{
    return addCloseButton([this, result] { startClosePopup(result); }, z, tag);
}

Button* MMBasePopup::addCloseButton(const Vec2& pos, int result, int z, int tag)
{
    // attachCloseButton uses getPopup() unchecked, so its callers rule out a missing picture
    // first.
    if (!getPopup()) return nullptr;
    return attachCloseButton(
        MMUI::createButtonPopClose(pos), [this, result] { startClosePopup(result); }, z, tag);
}

Button* MMBasePopup::addCloseButton(std::function<void()> onPress, int z, int tag)
{
    Sprite* picture = getPopup();
    if (!picture) return nullptr;
    return attachCloseButton(MMUI::createButtonPopClose(picture), std::move(onPress), z, tag);
}

Button* MMBasePopup::attachCloseButton(RefPtr<Button> button, std::function<void()> onPress, int z, int tag)
{
    if (!button) return nullptr;
    // The button lives on the popup's picture, so the popup outlives every press.
    button->addTouchEventListener([this, onPress = std::move(onPress)](Ref*, Widget::TouchEventType type) {
        // beginClose disables just the widgets present at that moment; this check also covers a
        // button added after it, and keeps onPress from running during the shrink.
        if (type != Widget::TouchEventType::ENDED || isClosing()) return;
        if (AudioEngineMN* se = InitScene::sound()) se->seButton();
        onPress();
    });
    getPopup()->addChild(button, z, tag);
    // The picture now holds the button, so the returned pointer is good while the button stays
    // there.
    return button.get();
}

Sprite* MMBasePopup::addPopupOverlay(const std::string& name, int z)
{
    Sprite* picture = getPopup();
    if (!picture) return nullptr;
    RefPtr<Sprite> over = MMUI::createSprite(name, Vec2(0, 0), Vec2(0, 0));
    if (!over) return nullptr;
    picture->addChild(over, z);
    return over.get();
}

void MMBasePopup::showCloseButtonAction(float delay, bool useDefaultTag, int tag)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    Node* button = picture->getChildByTag(useDefaultTag ? TAG_CLOSE_BUTTON : tag);
    if (!button) return;

    const Size ps = picture->getContentSize();
    const Vec2 rest(ps.width - 30, ps.height - 30);
    // On a 600 x 800 picture the button starts at (570, 720), flies to (570, 770), hops down to
    // about (570, 753) at double size and returns. That takes 1.1 seconds after the delay.
    const Vec2 hop(rest.x, rest.y - 16.666666f);
    button->setScale(10);
    button->setOpacity(0);
    button->setPosition(Vec2(ps.width - 30, ps.height - 80));
    button->runAction(Sequence::create(
        DelayTime::create(delay), Show::create(),
        Spawn::create(MoveTo::create(0.4f, rest), ScaleTo::create(0.4f, 1), FadeIn::create(0.4f)),
        DelayTime::create(0.05f),
        EaseOut::create(Spawn::create(MoveTo::create(0.3f, hop), ScaleTo::create(0.3f, 2)), 10),
        DelayTime::create(0.05f), Spawn::create(MoveTo::create(0.3f, rest), ScaleTo::create(0.3f, 1))));
}

void MMBasePopup::touchBegan(Touch*) {}

// The touch itself is not examined, so the caller decides what counts as outside. The close is the
// same as closePopup, without sound, shrink or endClosePopup.
void MMBasePopup::touchEnd(Touch*)
{
    if (!isOutsideClose) return;
    if (!beginClose()) return;
    finishClose(1, false);
}

/*
 * Shows the player's tap count and pays gems once for sharing it. init() reads the count and
 * builds the whole popup, with the listener for the post's result in place before the share button
 * exists. A press goes through onShare() to the post, and its result comes back as an event to
 * callbackTwitter(), which either lets the player try again or pays. After a short delay a reward
 * popup opens on top, and closing that one closes this popup as well. The flags isShareReady and
 * isPaid decide which presses and results count.
 */
#include "game/rewards/NadeNadePop.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventCustom.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/SNSCustom.h"
#include "game/frame/TextFormat.h"
#include "game/rewards/GetPop.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

using namespace engine;

NadeNadePop::NadeNadePop() = default;

NadeNadePop::~NadeNadePop()
{
    removeCustomEvent();
}

bool NadeNadePop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    // Read once, ahead of initText(), which prints it; taps counted later do not change the label.
    if (const GameDM* dm = InitScene::store()) tapCount = dm->getCharaTapCount();
    initCustomEvent();
    initPopup();
    initImage();
    initMenu();
    initText();
    return true;
}

void NadeNadePop::initCustomEvent()
{
    // A second listener would handle each result twice, so any earlier one is dropped before
    // adding.
    removeCustomEvent();
    listeners_.add(CUSTOM_EVENT_TWITTER_COMPLETE_NADENADE, [this](EventCustom* e) { callbackTwitter(e); });
}

// Only this popup's own listener: whoever comes next may listen to the same name.
void NadeNadePop::removeCustomEvent()
{
    listeners_.clear();
}

void NadeNadePop::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void NadeNadePop::initImage()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    auto image =
        MMUI::createSprite(IMG_SHARE, Vec2(picture->getContentSize().width / 2, IMAGE_Y), Vec2(0.5f, 0.5f));
    if (!image) return;
    image->setScale(IMAGE_SCALE);
    picture->addChild(image, Z_IMAGE, TAG_IMAGE);
}

void NadeNadePop::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    // The usual close: its sound, then the close with 0; no sparkle.
    addCloseButton(0, Z_MENU, TAG_CLOSE);
    if (auto share = MMUI::createButtonShareL(Vec2(picture->getContentSize().width / 2, SHARE_Y))) {
        MMUI::addButtonTouchHandler(share.get(), [this](Ref*) { onShare(); });
        picture->addChild(share, Z_MENU, TAG_SHARE);
    }
}

std::string NadeNadePop::titleText()
{
    return TextFormat::fill(ParamLoader::getParamText(TEXT_TITLE), ParamLoader::getParamText(TEXT_NAME));
}

std::string NadeNadePop::countText(int count)
{
    return TextFormat::fill(ParamLoader::getParamText(TEXT_COUNT),
                            MMUtil::convertCommaSeparatedNumber(count, 3));
}

void NadeNadePop::initText()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    const std::string font = ParamLoader::getFontName();
    // The title is anchored at its left edge and grows to the right with longer text, while the
    // count and the note stay centred on the picture.
    const struct {
        int tag;
        std::string text;
        Vec2 pos;
        Vec2 anchor;
        float size;
    } labels[] = {
        {TAG_TITLE, titleText(), Vec2(TITLE_X, TITLE_Y), Vec2(0, 0.5f), TITLE_SIZE},
        {TAG_COUNT, countText(tapCount), Vec2(cx, COUNT_Y), Vec2(0.5f, 0.5f), COUNT_SIZE},
        {TAG_NOTE, ParamLoader::getParamText(TEXT_NOTE), Vec2(cx, NOTE_Y), Vec2(0.5f, 0.5f), NOTE_SIZE},
    };
    for (const auto& l : labels)
        if (auto label = MMUI::createLabelCV(l.text, l.pos, l.size, font, COLOR_POPUP_TEXT, l.anchor))
            picture->addChild(label, Z_TEXT, l.tag);
}

void NadeNadePop::onShare()
{
    // One post at a time, and none once paid: the button stays off until
    // the host answers.
    if (!isShareReady || isPaid || isClosing()) return;
    // Cleared before the post is requested, because callbackTwitter() takes a result only while
    // this flag is false. An answer that arrives during the call itself is therefore still
    // accepted.
    isShareReady = false;
    setMenuEnabled(false);
    SNSCustom::sharedModule()->postTwitter(POST_KIND_PETTING, CUSTOM_EVENT_TWITTER_COMPLETE_NADENADE, 0);
}

void NadeNadePop::callbackTwitter(EventCustom* event)
{
    if (!event) return;
    // The event's value is read as a bool: true for a finished post, false for one that did not go
    // through.
    callbackTwitter(event->getUserData().asBool());
}

void NadeNadePop::callbackTwitter(bool posted)
{
    // A result for no press of ours, or one after the popup began to close,
    // is not this popup's to pay.
    if (isPaid || isShareReady || isClosing()) return;
    // A failed post costs nothing: the flag and the button come back, and the next press starts a
    // new post.
    if (!posted) {
        isShareReady = true;
        setMenuEnabled(true);
        return;
    }
    // Set before the gems are added, so a repeated result for the same post stops at the check
    // above.
    isPaid = true;
    setMenuEnabled(false);
    if (GameDM* dm = InitScene::store()) {
        dm->addItemGem(ITEM_NUM_POST_TWITTER);
        // The gems are saved before the delay starts, so closing the popup while it runs does not
        // take them back.
        dm->saveSubData();
    }
    runAction(Sequence::create(DelayTime::create(SEC_GET_POP), CallFunc::create([this] { showGetPop(); })));
}

void NadeNadePop::showGetPop()
{
    // The popup can start closing during the delay, in which case no reward popup opens. The tag
    // lookup keeps a second one from being stacked on the first.
    if (isClosing() || getChildByTag(TAG_GET_POP)) return;
    RefPtr<GetPop> pop = engine::makeRef<GetPop>();
    if (!pop) {
        // Without a reward popup no close callback would ever come, so this popup closes itself
        // here.
        closeGetPop(0);
        return;
    }
    pop->init(GetPop::ITEM_TYPE_GEM, GetPop::SCENE_TYPE_PAYMENT);
    // Set before the reward popup is shown, so that its close is sure to find the callback that
    // ends this popup too.
    pop->closeCallback = [this](int r) { closeGetPop(r); };
    addChild(pop, Z_GET_POP, TAG_GET_POP);
    pop->startShowPopup();
}

void NadeNadePop::closeGetPop(int)
{
    // The reward popup's own result is ignored; the close gets 0, the same value as from the close
    // button.
    startClosePopup(0);
}

void NadeNadePop::setMenuEnabled(bool on)
{
    // Only the share button is switched. The close button stays usable while a post is pending,
    // and a result that arrives after that close is ignored.
    if (Button* share = getShareButton()) share->setEnabled(on);
}

Button* NadeNadePop::getShareButton() const
{
    Sprite* picture = getPopup();
    // The result is null when there is no picture or no button under that tag, so callers have to
    // check it.
    return picture ? dynamic_cast<Button*>(picture->getChildByTag(TAG_SHARE)) : nullptr;
}

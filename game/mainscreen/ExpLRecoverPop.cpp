/*
 * Builds the refill popup and turns a press on one of its two offers into a refill. The
 * one-argument init sets the picture first, because buttons and contents are added to it. A gem
 * press pays, saves and reports by event before the popup removes itself. A video press locks both
 * offers, tells the owner through movieStartCallback and starts the video, whose answer returns
 * through callbackMovieComplete. The video can be pressed while both ready, the lock, and
 * movieEnabled, the state of the offer, are true.
 */
#include "game/mainscreen/ExpLRecoverPop.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"
#include "engine/ui/MessageBox.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/rewards/InfoChara.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"
#include "game/toolkit/MessagePop.h"

using namespace engine;

namespace {

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

bool stockFull()
{
    // Without a store the stock counts as not full, so no warning appears; recoverExpLItem checks
    // for the store again itself.
    const GameDM* dm = InitScene::store();
    return dm && dm->getFoodSpecial() >= MAX_FOOD_SPECIAL;
}

} // namespace

ExpLRecoverPop::ExpLRecoverPop() = default;

ExpLRecoverPop::~ExpLRecoverPop()
{
    removeCustomEvent();
}

bool ExpLRecoverPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initCustomEvent();
    return true;
}

void ExpLRecoverPop::init(bool videoOffered)
{
    movieEnabled = videoOffered;
    initPopup();
    initMenu();
    initContents();
    // Has to follow initMenu, which makes the button. A resting video starts greyed, and the
    // timer's later reports show the time left or switch it on.
    if (!movieEnabled) MMUI::buttonSetEnableManual(getMenuButton(TAG_MOVIE), false, COLOR_DISABLED);
    built = true;
}

// The refill controller hears the video's answer for this popup (see the
// header), so the popup itself listens to nothing.
void ExpLRecoverPop::initCustomEvent() {}
void ExpLRecoverPop::removeCustomEvent() {}

void ExpLRecoverPop::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

// Null until initPopup has set the picture, and also when the tag belongs to something other than
// a button.
Button* ExpLRecoverPop::getMenuButton(int tag) const
{
    Sprite* picture = getPopup();
    return picture ? dynamic_cast<Button*>(picture->getChildByTag(tag)) : nullptr;
}

void ExpLRecoverPop::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    if (auto item = MMUI::createButtonBuyLarge(Vec2(cx, ITEM_Y), ParamLoader::getParamText(TEXT_ITEM))) {
        MMUI::addButtonTouchHandler(item.get(), [this](Ref*) { pressItem(); });
        picture->addChild(item, Z_ITEM, TAG_ITEM);
    }
    if (auto movie = MMUI::createButtonMovieLarge(Vec2(cx, MOVIE_Y), ParamLoader::getParamText(TEXT_MOVIE))) {
        MMUI::addButtonTouchHandler(movie.get(), [this](Ref*) { pressMovie(); });
        // The time label is a hidden child at the button's centre; setWailMovieTime shows it and
        // setMovieButtonEnabled hides it again.
        const Size bs = movie->getContentSize();
        if (auto wait = MMUI::createLabelCV("", Vec2(bs.width / 2, bs.height / 2), SIZE_BTN_FONT,
                                            ParamLoader::getFontName(), Color3B::white())) {
            wait->setVisible(false);
            movie->addChild(wait, Z_WAIT, TAG_WAIT);
        }
        picture->addChild(movie, Z_MOVIE, TAG_MOVIE);
    }
    addCloseButton(1, Z_CLOSE, TAG_CLOSE);
}

void ExpLRecoverPop::initContents()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    const std::string font = ParamLoader::getFontName();
    InfoChara::addPopupFigure(picture, CHARA_FIGURE, Z_CHARA, TAG_CHARA);
    // Text and icon are placed in the balloon's own coordinates, both 12 units (TEXT_X) right of
    // its centre. If the balloon cannot be made they are left out with it, while the note further
    // down still appears.
    if (auto balloon = MMUI::createSprite(IMG_BALLOON, Vec2(BALLOON_X, BALLOON_Y))) {
        const Size bs = balloon->getContentSize();
        if (auto text = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_BODY),
                                            Vec2(bs.width / 2 + TEXT_X, bs.height / 2), FONT_SIZE_TEXT, font,
                                            COLOR_FUKIDASHI_TEXT, Vec2(0.5f, 0.5f), Size(TEXT_W, TEXT_H),
                                            TextHAlignment::LEFT, TextVAlignment::TOP))
            balloon->addChild(text, Z_TEXT, TAG_TEXT);
        if (auto icon = MMUI::createSprite(IMG_ICON, Vec2(bs.width / 2 + TEXT_X, ICON_Y))) {
            // A jump without displacement lands where it began, so the endless repeat does not
            // drift: the icon rises 10 units and falls back once a second.
            icon->runAction(
                RepeatForever::create(JumpBy::create(ICON_JUMP_TIME, Vec2(), ICON_JUMP_HEIGHT, 1).get()));
            balloon->addChild(icon, Z_ICON, TAG_ICON);
        }
        picture->addChild(balloon, Z_BALLOON, TAG_BALLOON);
    }
    if (auto note = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_NOTE), Vec2(cx, NOTE_Y),
                                        FONT_SIZE_NOTE, font, COLOR_NOTE))
        picture->addChild(note, Z_NOTE, TAG_NOTE);
}

void ExpLRecoverPop::setWailMovieTime(int seconds)
{
    // A tick that comes once the video is on offer must not bring the time label back.
    if (movieEnabled || !built) return;
    Button* movie = getMenuButton(TAG_MOVIE);
    auto* wait = movie ? dynamic_cast<Label*>(movie->getChildByTag(TAG_WAIT)) : nullptr;
    if (!wait) return;
    // The time left sits over the button's title while the video rests.
    wait->setString(MMUtil::formatTime01(seconds));
    wait->setVisible(true);
}

void ExpLRecoverPop::setMovieButtonEnabled(bool on)
{
    // Recorded even while a press is under way, so that setMenuEnabled can apply it when the lock
    // is released.
    movieEnabled = on;
    Button* movie = getMenuButton(TAG_MOVIE);
    if (!movie) return;
    if (on)
        if (Node* wait = movie->getChildByTag(TAG_WAIT)) wait->setVisible(false);
    // A press under way keeps both offers off until its answer.
    MMUI::buttonSetEnableManual(movie, on && ready, COLOR_DISABLED);
}

// Switching the menu on does not wake a resting video: with movieEnabled false the gem button
// becomes active and the video button stays off.
void ExpLRecoverPop::setMenuEnabled(bool on)
{
    if (Button* item = getMenuButton(TAG_ITEM)) item->setEnabled(on);
    if (Button* movie = getMenuButton(TAG_MOVIE)) movie->setEnabled(on && movieEnabled);
}

void ExpLRecoverPop::pressItem()
{
    if (isClosing()) return;
    // The stock is read at the press, since it may have changed after the popup opened. If it is
    // full, nothing is paid and the popup stays.
    if (stockFull()) {
        showWarningExpLFull();
        return;
    }
    if (!ready) return;
    // Locked before any event goes out, so a press arriving while the events are handled cannot
    // pay a second time. It is not unlocked, because the popup is removed below even when the gems
    // were too few.
    ready = false;
    // removeFromParent may drop the last other reference while this method is still running.
    RefPtr<Node> keep(this);
    recoverExpLItem();
    removeFromParent();
}

void ExpLRecoverPop::pressMovie()
{
    if (isClosing()) return;
    if (stockFull()) {
        showWarningExpLFull();
        return;
    }
    if (!ready || !movieEnabled) return;
    ready = false;
    setMenuEnabled(false);
    checkPlayMovie();
}

void ExpLRecoverPop::recoverExpLItem()
{
    GameDM* dm = InitScene::store();
    if (!dm) return;
    const int gems = dm->getItemGem();
    // Holding exactly the price is enough and leaves 0 gems. With fewer, nothing is changed or
    // saved.
    if (gems < ITEM_NUM_RECOVERY_EXP_L) {
        dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_POP_SHOP_OPEN);
        return;
    }
    // The gems paid and the full stock go to disk in one save.
    dm->setItemGem(gems - ITEM_NUM_RECOVERY_EXP_L);
    dm->setFoodSpecial(MAX_FOOD_SPECIAL);
    dm->saveSubData();
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION);
    // Sent after the save, because the controller does not write the stock itself on this path.
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_EXPL_RECOVER_FROM_ITEM);
}

void ExpLRecoverPop::checkPlayMovie()
{
    if (!AdController::checkShowMovie()) {
        // No video will start, so no answer will come to release the lock taken in pressMovie; it
        // is released here.
        MessageBox::show(ParamLoader::getParamText(TEXT_NO_MOVIE), "");
        ready = true;
        setMenuEnabled(true);
        return;
    }
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL);
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_ADCHARA_SHOW_CANCEL);
    InitScene* root = InitScene::sharedInstance();
    // The controller's movieComplete resumes the music, whether or not the video was watched to
    // the end.
    if (root && root->audioEngine) root->audioEngine->pauseBgm();
    // Must come before showMovie: the controller drops an answer while moviePending is false, even
    // one that arrived from inside that call.
    if (movieStartCallback) movieStartCallback();
    AdController::showMovie(CUSTOM_EVENT_MOVIE_COMPLETE_EXPL_RECOVER);
}

void ExpLRecoverPop::callbackMovieComplete(bool watched)
{
    // A watched video just removes the popup here; the refill is the controller's next step.
    // Otherwise both offers open again, the video still subject to movieEnabled.
    if (watched) {
        RefPtr<Node> keep(this);
        removeFromParent();
        return;
    }
    ready = true;
    setMenuEnabled(true);
}

void ExpLRecoverPop::showWarningExpLFull()
{
    auto warning = MessagePop::create(ParamLoader::getParamText(TEXT_FULL));
    if (!warning) return;
    // As a child of this popup the warning goes away together with it.
    addChild(warning, Z_WARNING);
    warning->startShowPopup();
}

// More than a question: on a full stock it also opens the warning.
bool ExpLRecoverPop::isExpLCountFull()
{
    if (!stockFull()) return false;
    showWarningExpLFull();
    return true;
}

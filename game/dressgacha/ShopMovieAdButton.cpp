/*
 * Offers gems for a rewarded video, then rests for a cool-down before offering again. A tap leads
 * through checkShowMovie to the video, whose answer comes back as an event to movieComplete; a
 * watched video pays, closes the offer and starts the timer, and timerEventCallback opens the
 * offer again. The stored flag carries the offer from one screen to the next, movieReady is its
 * on-screen copy, and moviePending marks the time between showing a video and its answer. The
 * owner follows along through stateCallback.
 */
#include "game/dressgacha/ShopMovieAdButton.h"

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
#include "game/frame/TextFormat.h"
#include "game/rewards/GetPop.h"
#include "game/rewards/GetPopRequest.h"
#include "game/toolkit/MMTimeRecovery.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MovieAnswerWait.h"
#include "game/toolkit/ParticleController.h"

using namespace engine;

namespace {

constexpr const char* kGetPopKey = "ShopMovieAdButton.getPop";
constexpr const char* kGraceKey = "ShopMovieAdButton.grace";
constexpr const char* kGuardKey = "ShopMovieAdButton.guard";
constexpr LOCALIZE_LANG kLangFrench = 5;

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

// With no game store the offer counts as open.
bool offerStored()
{
    const GameDM* dm = InitScene::store();
    return !dm || dm->isMovieAd01Enable();
}

} // namespace

ShopMovieAdButton::ShopMovieAdButton() = default;

ShopMovieAdButton::~ShopMovieAdButton()
{
    removeCustomEvent();
    // The timer's callbacks hold a bare this, so it is stopped before the button goes.
    if (timer_) timer_->stopTimer();
}

// Both the timer and the first waiting text take their length from here, so they agree in debug
// mode too.
int ShopMovieAdButton::coolDown()
{
    return static_cast<int>(DEBUG_MOVIE_TIME ? SEC_SHOP_MOVIE_RECOVERY_DEBUG : SEC_SHOP_MOVIE_RECOVERY);
}

bool ShopMovieAdButton::init()
{
    if (!Layer::init()) return false;
    initCustomEvent();
    initMenu();
    initTimer();
    return true;
}

void ShopMovieAdButton::initCustomEvent()
{
    // Keeps a repeated call from leaving two listeners, which would report each answer twice.
    removeCustomEvent();
    movieListener_ =
        dispatcher()->addCustomEventListener(CUSTOM_EVENT_MOVIE_COMPLETE_SHOP_BUTTON, [this](EventCustom* e) {
            movieComplete(e->getUserData().asBool());
        });
    foregroundListener_ = dispatcher()->addCustomEventListener(CUSTOM_EVENT_APP_FOREGROUND,
                                                               [this](EventCustom*) { checkForeground(); });
}

// Only this button's own listeners.
void ShopMovieAdButton::removeCustomEvent()
{
    if (movieListener_) dispatcher()->removeEventListener(movieListener_);
    if (foregroundListener_) dispatcher()->removeEventListener(foregroundListener_);
    movieListener_ = nullptr;
    foregroundListener_ = nullptr;
}

Button* ShopMovieAdButton::getButton() const
{
    return dynamic_cast<Button*>(getChildByTag(TAG_BUTTON));
}

void ShopMovieAdButton::initMenu()
{
    if (auto button =
            MMUI::createButtonMovieSmall(Vec2(BUTTON_X, BUTTON_Y), ParamLoader::getParamText(TEXT_TITLE))) {
        // The sparkle on every touch; the press is taken once per half second.
        button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
            auto* w = static_cast<Widget*>(sender);
            if (type == Widget::TouchEventType::BEGAN) {
                ParticleController::tapIcon(this, w->getPosition());
                return;
            }
            if (type != Widget::TouchEventType::ENDED || !tapEnabled) return;
            tapEnabled = false;
            scheduleOnce([this](float) { tapEnabled = true; }, SEC_TAP_GUARD, kGuardKey);
            checkShowMovie();
        });
        addChild(button, Z_BUTTON, TAG_BUTTON);
    }
    const float size = getLocaLizedLanguageWithDB() == kLangFrench ? FONT_SIZE_TEXT_FR : FONT_SIZE_TEXT;
    if (auto text = MMUI::createLabelCV("", Vec2(TEXT_X, TEXT_Y), size, ParamLoader::getFontName(),
                                        Color3B::black(), Vec2(0, 0.5f), Size(TEXT_W, TEXT_H),
                                        TextHAlignment::LEFT, TextVAlignment::TOP))
        addChild(text, Z_TEXT, TAG_TEXT);
    // Comes after the button and the label are added, because it finds both by their tags.
    setMovieButtonEnabled(offerStored());
}

void ShopMovieAdButton::initTimer()
{
    timer_ = makeRef<MMTimeRecovery>();
    if (!timer_) return;
    timer_->initTimer(MMTIMER_NO_MOVIE_SHOP);
    timer_->remainCallback = [this](MMTimeRecovery* t, int seconds) { timerCountCallback(t, seconds); };
    timer_->recoveryCallback = [this](MMTimeRecovery* t, int count) { timerEventCallback(t, count); };
    // A rest that was running when the screen was left goes on here. No new start time is saved;
    // only a watched video does that.
    if (!offerStored()) startTimer();
}

void ShopMovieAdButton::startTimer()
{
    if (timer_) timer_->setTimer(coolDown(), false, true);
}

void ShopMovieAdButton::stopTimer()
{
    if (timer_) timer_->stopTimer();
}

// Changes the look and movieReady only. The stored flag is written by the callers, movieComplete
// when closing and timerEventCallback when opening.
void ShopMovieAdButton::setMovieButtonEnabled(bool on)
{
    movieReady = on;
    Button* button = getButton();
    if (on) {
        setTxtMovie();
        MMUI::buttonSetEnable(button, true);
        startButtonAction();
        return;
    }
    MMUI::buttonSetEnable(button, false);
    stopButtonAction();
    // Shows the full rest until the timer reports the seconds that remain.
    setTxtTime(coolDown());
}

void ShopMovieAdButton::setTxtMovie()
{
    if (auto* text = dynamic_cast<Label*>(getChildByTag(TAG_TEXT)))
        text->setString(ParamLoader::getParamText(TEXT_MOVIE));
}

void ShopMovieAdButton::setTxtTime(int seconds)
{
    // Negative seconds show as 0:00:00. For 3725 seconds the parts are 1, 125 / 60 = 2 and 5,
    // shown as 1:02:05.
    const int t = std::max(0, seconds);
    if (auto* text = dynamic_cast<Label*>(getChildByTag(TAG_TEXT)))
        text->setString(TextFormat::fill("%s %d:%02d:%02d", ParamLoader::getParamText(TEXT_WAIT), t / 3600,
                                         (t % 3600) / 60, t % 60));
}

void ShopMovieAdButton::timerCountCallback(Ref*, int seconds)
{
    // A count that arrives while the offer is open must not write over the offer's text.
    if (!movieReady) setTxtTime(seconds);
}

void ShopMovieAdButton::timerEventCallback(Ref*, int count)
{
    // A count of zero or less means no rest has ended, so the offer stays closed.
    if (count <= 0) return;
    stopTimer();
    setMovieButtonEnabled(true);
    if (GameDM* dm = InitScene::store()) {
        dm->setMovieAd01Enable(true);
        dm->saveGameData();
    }
}

void ShopMovieAdButton::setMenuEnabledFromWithOut(bool on)
{
    // Switching on is granted only while the stored offer is open and no video is awaited;
    // switching off works at any time. setMenuEnabled below makes no such check.
    if (Button* button = getButton()) button->setEnabled(on && offerStored() && !moviePending);
}

void ShopMovieAdButton::setMenuEnabled(bool on)
{
    if (Button* button = getButton()) button->setEnabled(on);
}

void ShopMovieAdButton::startButtonAction()
{
    Button* button = getButton();
    if (!button) return;
    // Stops only the pulse, by its tag, so a second start does not leave two scalings running
    // against each other.
    button->stopActionByTag(ACTION_TAG_PULSE);
    auto pulse = RepeatForever::create(
        Sequence::create(ScaleTo::create(PULSE_TIME, PULSE_SCALE), ScaleTo::create(PULSE_TIME, 1.0f)).get());
    pulse->setTag(ACTION_TAG_PULSE);
    button->runAction(pulse);
}

void ShopMovieAdButton::stopButtonAction()
{
    Button* button = getButton();
    if (!button) return;
    button->stopActionByTag(ACTION_TAG_PULSE);
    // The pulse may stop halfway, between 1 and PULSE_SCALE, so the size is put back by hand.
    button->setScale(1.0f);
}

void ShopMovieAdButton::state(int s)
{
    if (stateCallback) stateCallback(s);
}

void ShopMovieAdButton::checkShowMovie()
{
    if (!movieReady || moviePending) return;
    // The menu goes off before the check, so each way out has to send STATE_MENU_ON: at once when
    // there is no video, otherwise from movieComplete.
    state(STATE_MENU_OFF);
    if (!AdController::checkShowMovie()) {
        MessageBox::show(ParamLoader::getParamText(TEXT_NO_MOVIE), "");
        state(STATE_MENU_ON);
        return;
    }
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL);
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_ADCHARA_SHOW_CANCEL);
    InitScene* root = InitScene::sharedInstance();
    if (root && root->audioEngine) root->audioEngine->pauseBgm();
    // Set before the video is asked for, since movieComplete drops an answer that comes while this
    // is false.
    moviePending = true;
    AdController::showMovie(CUSTOM_EVENT_MOVIE_COMPLETE_SHOP_BUTTON);
}

void ShopMovieAdButton::movieComplete(bool watched)
{
    // Reached from the video's event and from the grace wait. The first to come clears the flag,
    // and the other then does nothing.
    if (!moviePending) return;
    moviePending = false;
    unschedule(kGraceKey);
    // The events and state callbacks below may make the owner drop this button; the reference
    // keeps it alive until the method returns.
    RefPtr<Node> keep(this);
    if (watched) {
        if (GameDM* dm = InitScene::store()) {
            dm->addItemGem(ITEM_NUM_MOVIE_RECOVERY); // a reward, so no ceiling
            dm->setMovieAd01Enable(false);
        }
        // Sent after the credit, because ShopButton reads the gems from the store when it hears
        // this.
        dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION);
        setMovieButtonEnabled(false);
        if (timer_) {
            // The start time is saved before the timer starts, so that the rest is counted from
            // this video.
            timer_->saveNowTime();
            startTimer();
        }
        // The gems first: a kill between the two saves costs a rest, never the gems.
        if (GameDM* dm = InitScene::store()) {
            dm->saveSubData();
            dm->saveGameData();
        }
        state(STATE_COUNT);
        scheduleOnce([this](float) { showGetPopup(); }, SEC_GET_POP_DELAY, kGetPopKey);
    }
    // Watched or not, the music paused and the menu switched off in checkShowMovie come back here.
    // An unwatched video changes nothing else: the offer stays open and no gems are added.
    InitScene* root = InitScene::sharedInstance();
    if (root && root->audioEngine) root->audioEngine->resumeBgm();
    state(STATE_MENU_ON);
}

void ShopMovieAdButton::showGetPopup()
{
    // Only announces the reward; movieComplete has credited and saved the gems by now.
    GetPopRequest request;
    request.itemType = GetPop::ITEM_TYPE_GEM;
    request.sceneType = GetPop::SCENE_TYPE_MOVIE;
    request.closeKind = GetPopRequest::CLOSE_KIND_NONE;
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_POP_GET_OPEN, request.toValue());
}

void ShopMovieAdButton::checkForeground()
{
    if (!moviePending) return;
    MovieAnswerWait::start(this, kGraceKey, SEC_ANSWER_GRACE, [this] {
        // Asked again because the answer may have come during the wait. If it has not, the video
        // counts as unwatched and the menu comes back.
        if (moviePending) movieComplete(false);
    });
}

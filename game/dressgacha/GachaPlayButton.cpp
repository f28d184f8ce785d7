/*
 * Turns taps, the recovery timer and video answers into plays, which it reports through
 * playCallback. The stored free-play flag and video count decide both the button's looks and what
 * a tap does: a free play starts at once, a video play only after a watched video. Each paid play
 * keeps one order: ask canPlay, spend the play in memory, call playCallback, which draws and saves
 * the prize, then savePlay. moviePending marks a video whose answer is awaited, so that one video
 * is answered once.
 */
#include "game/dressgacha/GachaPlayButton.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/EventCustom.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/MessageBox.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/LocalNotificationCustom.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMTimeRecovery.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MovieAnswerWait.h"
#include "game/toolkit/ParticleController.h"

using namespace engine;

namespace {

constexpr const char* kTag = "gacha";
constexpr const char* kForegroundKey = "GachaPlayButton.foreground";

// Negative time is shown as zero, and hours are not wrapped: 3725 seconds gives "1:02:05".
std::string clockText(int seconds)
{
    if (seconds < 0) seconds = 0;
    return TextFormat::fill("%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

} // namespace

GachaPlayButton::GachaPlayButton() = default;

GachaPlayButton::~GachaPlayButton()
{
    // The listeners and the timer's callbacks hold a bare this, so both must end with the button.
    removeCustomEvent();
    if (timer) timer->stopTimer();
}

bool GachaPlayButton::init()
{
    if (!Layer::init()) return false;
    initCustomEvent();
    // Made before the timer, because an interval that has already ended is reported during
    // initTimer and setButtonType then needs the button.
    initMenu();
    initTimer();
    return true;
}

void GachaPlayButton::initCustomEvent()
{
    // Clearing first keeps a repeated call from adding each listener twice, which would handle one
    // answer two times.
    removeCustomEvent();
    listeners_.add(CUSTOM_EVENT_MOVIE_COMPLETE_GACHA, [this](EventCustom* e) { movieComplete(e); });
    listeners_.add(CUSTOM_EVENT_APP_FOREGROUND, [this](EventCustom*) { checkMovieOnForeground(); });
}

// Only this button's own listeners: the next screen may hear the same names.
void GachaPlayButton::removeCustomEvent()
{
    // Also called by GachaLayer::returnAction, so a video answer that arrives while the scene is
    // leaving is not heard.
    listeners_.clear();
}

Button* GachaPlayButton::getButton() const
{
    return dynamic_cast<Button*>(getChildByTag(TAG_BUTTON));
}

void GachaPlayButton::initMenu()
{
    const Size vs = Director::getInstance()->getVisibleSize();
    auto button = MMUI::createButtonGacha(Vec2(vs.width / 2, vs.height / 2 + BUTTON_Y), "");
    if (!button) return;
    button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
        auto* w = static_cast<Widget*>(sender);
        if (type == Widget::TouchEventType::BEGAN) {
            ParticleController::tapIcon(this, w->getPosition());
        } else if (type == Widget::TouchEventType::ENDED) {
            onPlayTap();
        }
    });
    addChild(button, Z_BUTTON, TAG_BUTTON);
    setButtonType();
}

void GachaPlayButton::initTimer()
{
    timer = makeRef<MMTimeRecovery>();
    if (!timer) return;
    timer->initTimer(MMTIMER_NO_GACHA_EVENT);
    timer->remainCallback = [this](MMTimeRecovery* t, int s) { timerCountCallback(t, s); };
    timer->recoveryCallback = [this](MMTimeRecovery* t, int c) { timerEventCallback(t, c); };
    GameDM* dm = InitScene::store();
    // The count also runs while video plays are left; timerCountCallback then just keeps it off
    // the button.
    if (dm && !dm->isGachaEnable()) startTimer();
}

void GachaPlayButton::startTimer()
{
    if (!timer) return;
    timer->setTimer(SEC_GACHA_RECOVER, false, true);
    // An interval that ended while nobody counted is reported inside
    // setTimer, before its schedule exists: stop the count here.
    GameDM* dm = InitScene::store();
    if (dm && dm->isGachaEnable()) timer->stopTimer();
}

void GachaPlayButton::stopTimer()
{
    if (timer) timer->stopTimer();
}

// --- looks

void GachaPlayButton::setButtonType()
{
    // Picks one of three looks: free play ready, video plays left (with a balloon telling how
    // many), or nothing left, where the button is disabled with an empty title and the remaining
    // time takes its place.
    Button* button = getButton();
    GameDM* dm = InitScene::store();
    if (!button || !dm) return;
    if (dm->isGachaEnable()) {
        setTextGacha();
        hideFukidashi();
        setMenuEnabled(true);
    } else if (dm->getGachaMovieCount() > 0) {
        setTxtMovie();
        showFukidashi();
        setMenuEnabled(true);
    } else {
        setTxtClear();
        hideFukidashi();
        setMenuEnabled(false);
    }
}

void GachaPlayButton::setTextGacha()
{
    if (Button* b = getButton()) b->setTitleText(ParamLoader::getParamText(TEXT_FREE));
}

void GachaPlayButton::setTxtMovie()
{
    if (Button* b = getButton()) b->setTitleText(ParamLoader::getParamText(TEXT_MOVIE));
}

void GachaPlayButton::setTxtClear()
{
    if (Button* b = getButton()) b->setTitleText("");
}

void GachaPlayButton::setTxtTime(int seconds)
{
    Button* button = getButton();
    if (!button) return;
    auto* label = dynamic_cast<Label*>(button->getChildByTag(TAG_TIME));
    // The label is made on the first tick that needs it and reused afterwards.
    if (!label) {
        const Size s = button->getContentSize();
        auto made = MMUI::createLabelCV("", Vec2(s.width / 2, s.height / 2), FONT_SIZE_TIME,
                                        ParamLoader::getFontName(), Color3B::white());
        if (!made) return;
        button->addChild(made, Z_TIME, TAG_TIME);
        // The bare pointer stays valid after made goes out of scope, because the button now holds
        // the label as its child.
        label = made.get();
    }
    label->setVisible(true);
    label->setString(clockText(seconds));
}

void GachaPlayButton::hideTextTime()
{
    if (Button* b = getButton())
        if (Node* label = b->getChildByTag(TAG_TIME)) label->setVisible(false);
}

void GachaPlayButton::showFukidashi()
{
    Button* button = getButton();
    GameDM* dm = InitScene::store();
    if (!button || !dm) return;
    Node* balloon = button->getChildByTag(TAG_FUKIDASHI);
    if (!balloon) {
        auto made =
            MMUI::createSprite("gacha_fukidashi.png", Vec2(FUKIDASHI_X, FUKIDASHI_Y), Vec2(0.5f, 0.5f));
        if (!made) return;
        button->addChild(made, Z_FUKIDASHI, TAG_FUKIDASHI);
        auto label = MMUI::createLabelCV("", Vec2(FUKIDASHI_TEXT_X, FUKIDASHI_TEXT_Y), FONT_SIZE_FUKIDASHI,
                                         ParamLoader::getFontName(), COLOR_BUTTON_BALLOON_TEXT,
                                         Vec2(0.5f, 0.5f), Size(FUKIDASHI_TEXT_W, FUKIDASHI_TEXT_H));
        if (label) made->addChild(label, Z_FUKIDASHI_TEXT, TAG_FUKIDASHI_TEXT);
        balloon = made.get();
    }
    balloon->setVisible(true);
    // The text is set on every call, not just when the balloon is made, so it follows the count as
    // videos are spent.
    if (auto* label = dynamic_cast<Label*>(balloon->getChildByTag(TAG_FUKIDASHI_TEXT)))
        label->setString(TextFormat::fill(ParamLoader::getParamText(TEXT_FUKIDASHI),
                                          TextFormat::fill("%d", dm->getGachaMovieCount())));
}

void GachaPlayButton::hideFukidashi()
{
    if (Button* b = getButton())
        if (Node* balloon = b->getChildByTag(TAG_FUKIDASHI)) balloon->setVisible(false);
}

void GachaPlayButton::setMenuEnabled(bool on)
{
    MMUI::buttonSetEnableManual(getButton(), on, COLOR_DISABLED);
    // Enabling hides the time so that it does not lie over the title. Disabling does not show it;
    // the next tick does, through setTxtTime.
    if (on) hideTextTime();
}

// --- timer

void GachaPlayButton::timerCountCallback(MMTimeRecovery*, int seconds)
{
    GameDM* dm = InitScene::store();
    // The time shows only when neither a free play nor a video play is left, since it shares the
    // button's face with the title.
    if (dm && !dm->isGachaEnable() && dm->getGachaMovieCount() <= 0) setTxtTime(seconds);
}

void GachaPlayButton::timerEventCallback(MMTimeRecovery*, int count)
{
    if (count <= 0) return;
    // When this runs inside setTimer there is no schedule to stop yet, which is why startTimer
    // checks the flag once more afterwards.
    stopTimer();
    if (GameDM* dm = InitScene::store()) {
        dm->setGachaEnable(true);
        dm->setGachaMovieCount(COUNT_GACHA_MOVIE_REWARD);
        dm->saveGameData();
    }
    setButtonType();
}

// --- plays

bool GachaPlayButton::canPlay() const
{
    // With no callback set, plays are not held back.
    return !canPlayCallback || canPlayCallback();
}

void GachaPlayButton::onPlayTap()
{
    if (!tapEnabled) return;
    tapEnabled = false;
    // The guard is an action of this node, so it goes away with the button and cannot set the flag
    // on a dead one. It also runs after a tap that started no play.
    runAction(
        Sequence::create(DelayTime::create(SEC_TAP_GUARD), CallFunc::create([this] { tapEnabled = true; })));

    GameDM* dm = InitScene::store();
    // While a video is out, its answer decides what happens next.
    if (!dm || moviePending) return;
    if (dm->isGachaEnable()) {
        // Asked before spending: a refused tap must leave the free play, the timer and the record
        // as they are.
        if (!canPlay()) return;
        spendFreePlay();
        if (playCallback) playCallback(true);
        savePlay();
    } else if (dm->getGachaMovieCount() > 0) {
        if (!canPlay()) return;
        checkShowMovie();
    }
}

void GachaPlayButton::spendFreePlay()
{
    GameDM* dm = InitScene::store();
    if (!dm) return;
    // The new start is stored before startTimer. With the old one, setTimer could find the
    // interval already over and hand the free play straight back.
    if (timer) timer->saveNowTime();
    // Saved with the prize the play pays (the sub map first), not before it.
    dm->setGachaRecord(false, COUNT_GACHA_MOVIE_REWARD);
    // Comes after the record is changed, because startTimer stops the count again whenever the
    // flag still says a free play is ready.
    startTimer();
    if (dm->isNotifEnabled()) LocalNotificationCustom::setLocalNotificationGacha();
}

// After the play's prize: its save put the spent play in the sub map beside
// the prize; the settings map's copy follows.
void GachaPlayButton::savePlay()
{
    if (GameDM* dm = InitScene::store()) dm->saveGameData();
}

void GachaPlayButton::checkShowMovie()
{
    if (!AdController::checkShowMovie()) {
        // No video to show costs nothing: the count is untouched and the player can tap again.
        MessageBox::show(ParamLoader::getParamText(TEXT_NO_MOVIE), "");
        return;
    }
    showMovie();
}

void GachaPlayButton::showMovie()
{
    if (AudioEngineMN* s = InitScene::sound()) s->pauseBgm();
    // A foreground wait left from an earlier video would otherwise run out during this one and
    // close it as unwatched.
    unschedule(kForegroundKey);
    // Waiting starts once the video is asked for: an earlier video that is
    // still open is answered (closed) inside this call, and that answer is
    // not this video's.
    moviePending = false;
    AdController::showMovie(CUSTOM_EVENT_MOVIE_COMPLETE_GACHA);
    moviePending = true;
}

void GachaPlayButton::movieComplete(EventCustom* event)
{
    // An event that is missing or carries no true value counts as not watched.
    movieComplete(event && event->getUserData().asBool());
}

void GachaPlayButton::movieComplete(bool watched)
{
    if (!moviePending) {
        engine::Log::info(kTag, "a video answer with no video waiting is dropped");
        return;
    }
    // Cleared before anything else, so that a late answer after the foreground wait has given up,
    // or a second answer, is dropped by the check above.
    moviePending = false;
    unschedule(kForegroundKey);
    GameDM* dm = InitScene::store();
    // The scene may have stopped taking plays while the video ran (it is
    // leaving): then the video pays nothing and spends nothing.
    const bool play = watched && dm && canPlay();
    // The decision is taken once, before playCallback: that call moves the layer to PHASE_PLAY,
    // where canPlay would say no and savePlay would be skipped.
    if (play) {
        // Spent in memory only: the prize's save carries it (the sub map
        // keeps a copy of the count), so a kill cannot part the two.
        const int count = dm->getGachaMovieCount();
        // A count of 3 becomes 2, and 1 or less becomes 0, never negative. The free-play flag is
        // left alone, so a free play that became ready during the video is kept.
        dm->setGachaMovieCount(count < 2 ? 0 : count - 1);
    }
    // Called with false as well, so that the layer can return to idle after an unpaid video.
    if (playCallback) playCallback(play);
    if (play) savePlay();
    // Paired with the pause in showMovie, and done whether or not the video paid.
    if (AudioEngineMN* s = InitScene::sound()) s->resumeBgm();
}

void GachaPlayButton::checkMovieOnForeground()
{
    if (!moviePending) return;
    // The answer may still be on its way when the game returns, so it gets a grace time first. The
    // shared key lets showMovie and movieComplete cancel the wait.
    MovieAnswerWait::start(this, kForegroundKey, SEC_GACHA_MOVIE_FOREGROUND_GRACE, [this] {
        if (!moviePending) return;
        engine::Log::info(kTag, "no video answer after the return to the game: taken as closed");
        movieComplete(false);
    });
}

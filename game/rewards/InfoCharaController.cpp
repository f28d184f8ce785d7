/*
 * Runs the visits as a state machine driven by a single timer, which counts both the wait between
 * visits and the stay in the middle; state tells which one has just ended. The path is WAIT, DUE,
 * MOVE_IN, STAND, optionally POPUP, MOVE_OUT and back to WAIT, with the figure's stopCallback
 * reporting the end of each walk. Every way out of a visit stores the long flag before walkOut,
 * because the next wait is chosen from it when the walk ends. Rewards run beside this: a pending
 * flag is set when an offer is taken and cleared by its result event, so gems can arrive while the
 * figure is already leaving.
 */
#include "game/rewards/InfoCharaController.h"

#include "engine/scene/Director.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/rewards/GetPop.h"
#include "game/rewards/InfoChara.h"
#include "game/rewards/InfoMoviePop.h"
#include "game/rewards/InfoSnsPop.h"
#include "game/rewards/VisitorSupport.h"
#include "game/toolkit/MMRandom.h"
#include "game/toolkit/MMTimeRecovery.h"
#include "game/toolkit/ParticleController.h"

using namespace engine;

namespace {

// Shared by the delayed reward popups of the video and the post.
constexpr const char* kGetPopKey = "InfoCharaController.getPop";

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

} // namespace

InfoCharaController::InfoCharaController() = default;

InfoCharaController::~InfoCharaController()
{
    removeCustomEvent();
    VisitorSupport::releaseTimer(timer.get());
    // The figures and a popup may outlive this controller on the host layer
    // for a moment; none of them may call back into it.
    for (auto& chara : charaList) {
        if (!chara) continue;
        chara->stopCallback = nullptr;
        chara->stopAllActions(InfoChara::CHARA_WALK);
        chara->stopAllActions(InfoChara::CHARA_IDLE);
    }
    // The base popup type has no resultCallback here, so each offer type is tried in turn; a null
    // openPopup matches neither.
    if (auto* pop = dynamic_cast<InfoMoviePop*>(openPopup.get())) pop->resultCallback = nullptr;
    if (auto* pop = dynamic_cast<InfoSnsPop*>(openPopup.get())) pop->resultCallback = nullptr;
}

// Registers the listeners only. Figures and timer need the host layer and come with the
// two-argument init.
bool InfoCharaController::init()
{
    if (!Layer::init()) return false;
    initCustomEvent();
    return true;
}

void InfoCharaController::init(Node* hostLayer, int zOrder)
{
    host = hostLayer;
    z = zOrder;
    initChara();
    initTimer();
}

void InfoCharaController::initCustomEvent()
{
    // Clearing first keeps a repeated call from handling each event twice.
    removeCustomEvent();
    listeners.add(CUSTOM_EVENT_MOVIE_COMPLETE_INFO_CHARA,
                  [this](EventCustom* e) { movieComplete(e->getUserData().asBool()); });
    listeners.add(CUSTOM_EVENT_MOVIE_LOADED, [this](EventCustom*) { movieLoaded(); });
    listeners.add(CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL, [this](EventCustom*) { cancelShowChara(); });
    listeners.add(CUSTOM_EVENT_TWITTER_COMPLETE_INFOCHARA,
                  [this](EventCustom* e) { callbeckTwitter(e->getUserData().asBool()); });
}

// Only this controller's own listeners: the screen around it hears some of the same names.
void InfoCharaController::removeCustomEvent()
{
    listeners.clear();
}

void InfoCharaController::initChara()
{
    if (!host) return;
    for (int n = 1; n <= MAX_INFO_CHARA_NUM; ++n) {
        RefPtr<InfoChara> chara = engine::makeRef<InfoChara>();
        if (!chara || !chara->init(n, false)) {
            // An empty entry keeps the places aligned: index i must stay figure i + 1, also when a
            // figure before it could not be built.
            charaList.emplace_back();
            continue;
        }
        chara->stopCallback = [this](InfoChara* c, bool arrived) { charaStopEvent(c, arrived); };
        host->addChild(chara, z, TAG_CHARA);
        charaList.push_back(chara);
    }
}

// Null for an index outside the list and for a figure that could not be built, so callers check
// the result.
InfoChara* InfoCharaController::getChara(int i) const
{
    return i >= 0 && static_cast<size_t>(i) < charaList.size() ? charaList[i].get() : nullptr;
}

int InfoCharaController::getWaitSec() const
{
    const bool longWait = VisitorSupport::isLongWait(&GameDM::isInfoTimerLongFlg);
    if (DEBUG_INFO_CHARA_TIME)
        return static_cast<int>(longWait ? SEC_SHOW_INFO_CHARA_DEBUG : SEC_RESHOW_INFO_CHARA_DEBUG);
    return static_cast<int>(longWait ? SEC_SHOW_INFO_CHARA : SEC_RESHOW_INFO_CHARA);
}

void InfoCharaController::initTimer()
{
    VisitorSupport::startTimer(
        timer, MMTIMER_NO_INFO_CHARA, getWaitSec(),
        [this](MMTimeRecovery* t, int remain) { timerCountCallback(t, remain); },
        [this](MMTimeRecovery* t, int count) { timerEventCallback(t, count); });
}

void InfoCharaController::restartTimer(int seconds, bool checkNow)
{
    VisitorSupport::restartTimer(timer.get(), seconds, checkNow);
}

// Sent during waits as well as stays, since state is not looked at here; an open video popup shows
// the number as its countdown.
void InfoCharaController::timerCountCallback(MMTimeRecovery*, int remain)
{
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_COUNT_POP_INFO, Value(remain));
}

// The timer is stopped first, and the next period starts only from charaStopEvent or a failed
// startVisit. A due visit with the switch off stays in STATE_DUE until requestAction picks it up.
void InfoCharaController::timerEventCallback(MMTimeRecovery* t, int)
{
    if (t) t->stopTimer();
    switch (state) {
    case STATE_WAIT:
        state = STATE_DUE;
        if (actionEnabled) startVisit();
        break;
    // The stay ran out with the offer open: the popup goes without a result, then the figure
    // leaves as if it had not been tapped, with the short wait to follow.
    case STATE_POPUP: closeInfoPop(); [[fallthrough]];
    case STATE_STAND:
        tappable = false;
        setLongFlag(false);
        walkOut();
        break;
    default: break;
    }
}

void InfoCharaController::startVisit()
{
    if (timer) timer->stopTimer();
    index = getRandomIndex();
    InfoChara* chara = getChara(index);
    // If the drawn figure is missing, the first one comes instead, and index follows so that taps
    // and the walk out address the same figure.
    if (!chara) chara = getChara(index = 0);
    if (!chara) {
        // With no figure to show, a new wait begins; otherwise the timer would stay stopped and no
        // visit would follow.
        state = STATE_WAIT;
        restartTimer(getWaitSec(), false);
        return;
    }
    state = STATE_MOVE_IN;
    chara->startMoveIn();
}

void InfoCharaController::walkOut()
{
    state = STATE_MOVE_OUT;
    if (InfoChara* chara = getChara(index)) {
        chara->startMoveOut();
        return;
    }
    // Without a figure no walk would ever report its end, so the end is reported here and the next
    // wait still starts.
    charaStopEvent(nullptr, false);
}

// Does nothing unless a visit is due, so it may be called at any time, as when the switch is
// turned on or a video loads.
void InfoCharaController::requestAction()
{
    if (actionEnabled && state == STATE_DUE) startVisit();
}

void InfoCharaController::setActionEnabled(bool on)
{
    // With no video to offer the switch stays as it was: the visitor waits
    // for the next start of the game with a video ready.
    if (on && !AdController::checkShowMovie()) return;
    actionEnabled = on;
    requestAction();
}

// A video that loads brings a due visitor only while the switch is on.
void InfoCharaController::movieLoaded()
{
    requestAction();
}

// After a walk in, the timer is set to the length of the stay and taps are accepted. After a walk
// out, it is set to the wait that the long flag selects.
void InfoCharaController::charaStopEvent(InfoChara*, bool arrived)
{
    if (arrived) {
        state = STATE_STAND;
        tappable = true;
        restartTimer(static_cast<int>(SEC_HIDE_INFO_CHARA), false);
        return;
    }
    state = STATE_WAIT;
    restartTimer(getWaitSec(), false);
}

// Returns true for a tap on the standing figure even with the switch off: the tap effect plays and
// the touch is taken, but no offer opens and the figure stays tappable.
bool InfoCharaController::touchBegan(const Vec2& p)
{
    if (!touchEnabled || !tappable) return false;
    InfoChara* chara = getChara(index);
    if (!chara || !chara->isTapInfoChara(p)) return false;
    if (host) ParticleController::tapIcon(host, p);
    if (actionEnabled) {
        // Cleared at once, so that a second tap cannot open a second offer.
        tappable = false;
        if (AudioEngineMN* s = InitScene::sound()) s->seInfoSpeak();
        // Set before the popup is shown: if showing fails, closeInfoPopCallback runs inside the
        // call and moves on to STATE_MOVE_OUT, which a later assignment would overwrite.
        state = STATE_POPUP;
        const GameDM* dm = InitScene::store();
        if (!dm || dm->infoMovieFlg)
            showInfoMoviePop(index + 1);
        else
            showInfoSnsPop(index + 1);
    }
    return true;
}

// Creates the offer and connects its result to closeInfoPopCallback. When nothing could be shown,
// that callback is called with a null popup and false, so play resumes and the visitor leaves as
// after a refusal.
template <class Pop> void InfoCharaController::showInfoPop(int figure, int tag)
{
    auto shown = VisitorSupport::showOffer<Pop>(host, Z_INFO_POP, tag, [this, figure](Pop* pop) {
        pop->init(figure);
        pop->resultCallback = [this](MMBasePopup* p, bool acted) { closeInfoPopCallback(p, acted); };
        openPopup = pop;
    });
    if (!shown) closeInfoPopCallback(nullptr, false);
}

void InfoCharaController::showInfoMoviePop(int figure)
{
    showInfoPop<InfoMoviePop>(figure, TAG_INFO_MOVIE_POP);
}

void InfoCharaController::showInfoSnsPop(int figure)
{
    showInfoPop<InfoSnsPop>(figure, TAG_INFO_SNS_POP);
}

void InfoCharaController::closeInfoPopCallback(MMBasePopup* popup, bool acted)
{
    openPopup = nullptr;
    // The one result of the video (or post) just started is waited for.
    if (acted && dynamic_cast<InfoSnsPop*>(popup))
        postPending = true;
    else if (acted)
        moviePending = true;
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_GAME_START);
    // Stored before walkOut, which can end the visit at once when the figure is missing. A taken
    // offer selects the long wait, a refused one the short wait.
    setLongFlag(acted);
    if (timer) timer->stopTimer();
    walkOut();
}

// Used when the stay runs out. A forced close reports no result, so closeInfoPopCallback does not
// run and the game start event has to be sent here.
void InfoCharaController::closeInfoPop()
{
    openPopup = nullptr;
    if (host) {
        if (auto* sns = dynamic_cast<InfoSnsPop*>(host->getChildByTag(TAG_INFO_SNS_POP)))
            sns->forceClosePopup();
        if (auto* movie = dynamic_cast<InfoMoviePop*>(host->getChildByTag(TAG_INFO_MOVIE_POP)))
            movie->forceClosePopup();
    }
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_GAME_START);
}

// Acts only on a visitor walking in or standing; with an offer open, or while it is leaving or
// waiting, the request is ignored. cancelMove drops the pending arrival, and the walk out then
// starts from where the figure is.
void InfoCharaController::cancelShowChara()
{
    if (state != STATE_MOVE_IN && state != STATE_STAND) return;
    tappable = false;
    if (InfoChara* chara = getChara(index)) chara->cancelMove();
    setLongFlag(false);
    if (timer) timer->stopTimer();
    walkOut();
}

void InfoCharaController::setLongFlag(bool on)
{
    VisitorSupport::storeLongFlag(&GameDM::isInfoTimerLongFlg, &GameDM::setInfoTimerLongFlg, on);
}

void InfoCharaController::movieComplete(bool watched)
{
    // One result per video started here; a repeat or a stray one pays nothing.
    if (!moviePending) return;
    moviePending = false;
    if (watched) {
        VisitorSupport::payGems(ITEM_NUM_MOVIE_RECOVERY);
        scheduleOnce([this](float) { showGetPopup(true); }, GET_POP_DELAY_MOVIE, kGetPopKey);
    }
    // Music resumes whether or not the video was watched to the end, but only for a video started
    // from this offer.
    if (AudioEngineMN* s = InitScene::sound()) s->resumeBgm();
}

void InfoCharaController::callbeckTwitter(bool posted)
{
    // Works as movieComplete does: the first result clears the flag, so a repeated event pays
    // nothing.
    if (!postPending) return;
    postPending = false;
    if (!posted) return;
    VisitorSupport::payGems(ITEM_NUM_POST_TWITTER);
    scheduleOnce([this](float) { showGetPopup(false); }, GET_POP_DELAY_TWITTER, kGetPopKey);
}

void InfoCharaController::showGetPopup(bool video)
{
    VisitorSupport::openGetPop(video ? GetPop::SCENE_TYPE_MOVIE : GetPop::SCENE_TYPE_PAYMENT);
}

int InfoCharaController::getRandomIndex()
{
    InitScene* root = InitScene::sharedInstance();
    // Without the random source the first figure comes.
    if (!root || !root->random) return 0;
    return getIndexForDraw(root->random->randomFloatAtOnce(0, 1));
}

// With chances of 0.5, 0.3 and 0.2, for example, a draw of 0.6 passes the first sum 0.5 and stops
// at 0.8, giving index 1. If rounding leaves the full sum just below r, index 0 is returned.
int InfoCharaController::getIndexForDraw(float r)
{
    float sum = 0;
    for (int i = 0; i < MAX_INFO_CHARA_NUM; ++i) {
        sum += ADDS_INFO_CHARA_NUM[i];
        if (sum >= r) return i;
    }
    return 0;
}

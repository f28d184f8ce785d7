/*
 * Builds the main menu's gacha button as a small tree, the button with its badge plus a balloon
 * with the time text, and finds the parts again by tag. The stored free-play flag decides what
 * shows: the badge follows it through updateBadge, and the balloon shows while a count runs. The
 * timer drives both, each tick going to setTime and the end of the interval to timerEventCallback,
 * which refills the plays, saves and switches the looks.
 */
#include "game/dressgacha/GachaButton.h"

#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMTimeRecovery.h"
#include "game/toolkit/MMUI.h"

using namespace engine;

namespace {

// Without a store the play counts as ready, so the badge shows and no count is started.
bool freePlayReady()
{
    GameDM* dm = InitScene::store();
    return !dm || dm->isGachaEnable();
}

} // namespace

RefPtr<GachaButton> GachaButton::create()
{
    return engine::makeRef<GachaButton>();
}

GachaButton::GachaButton() = default;

GachaButton::~GachaButton()
{
    // The timer's callbacks hold a bare this, so the count must not outlive the button.
    if (timer) timer->stopTimer();
}

bool GachaButton::init()
{
    if (!Node::init()) return false;
    // The order matters: the badge and the balloon need the button, and the timer can report an
    // ended interval at once, which touches both.
    initMenu();
    initBadge();
    initTime();
    initTimer();
    return true;
}

Button* GachaButton::getButton() const
{
    return dynamic_cast<Button*>(getChildByTag(TAG_BUTTON));
}

Node* GachaButton::getBadge() const
{
    Button* button = getButton();
    return button ? button->getChildByTag(TAG_BADGE) : nullptr;
}

Node* GachaButton::getBalloon() const
{
    return getChildByTag(TAG_BALLOON);
}

void GachaButton::initMenu()
{
    const Size vs = Director::getInstance()->getVisibleSize();
    auto button =
        MMUI::createButtonMainMenuGacha(Vec2(vs.width / 2 - W_GAP_MAIN_MENU, vs.height / 2 + H_MAIN_MENU));
    if (!button) return;
    // The sparkle on every touch; the sound and the move to the gacha once a second at most.
    MMUI::addButtonTouchHandler(
        button.get(),
        [](Ref*) {
            Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
                CUSTOM_EVENT_TRANS_GACHA_SCENE);
        },
        true, SEC_TAP_GUARD);
    addChild(button, Z_BUTTON, TAG_BUTTON);
}

void GachaButton::initBadge()
{
    Button* button = getButton();
    if (!button) return;
    auto badge = MMUI::createSprite(IMG_BADGE, Vec2(0, 0), Vec2(0, 0));
    if (!badge) return;
    button->addChild(badge, Z_BADGE, TAG_BADGE);
    updateBadge();
}

void GachaButton::initTime()
{
    Button* button = getButton();
    if (!button) return;
    const Vec2 at = button->getPosition();
    auto balloon = MMUI::createSprite(IMG_BALLOON, Vec2(at.x, at.y + BALLOON_Y), Vec2(0.5f, 0.5f));
    if (!balloon) return;
    balloon->setVisible(false);
    // The balloon is a child of this node, not of the button, so it is placed from the button's
    // position and drawn behind it (1 against 10).
    addChild(balloon, Z_BALLOON, TAG_BALLOON);
    const Size s = balloon->getContentSize();
    if (auto label = MMUI::createLabelCV(TIME_FIRST, Vec2(s.width / 2, s.height / 2 + TIME_Y), FONT_SIZE_TIME,
                                         ParamLoader::getFontName(), COLOR_BUTTON_BALLOON_TEXT))
        balloon->addChild(label, Z_TIME, TAG_TIME);
}

void GachaButton::initTimer()
{
    timer = makeRef<MMTimeRecovery>();
    if (!timer) return;
    timer->initTimer(MMTIMER_NO_GACHA_EVENT);
    // Both callbacks are set before startTimer, because setTimer may already call them.
    timer->remainCallback = [this](MMTimeRecovery* t, int s) { timerCountCallback(t, s); };
    timer->recoveryCallback = [this](MMTimeRecovery* t, int c) { timerEventCallback(t, c); };
    if (freePlayReady()) return;
    startTimer();
}

void GachaButton::setMenuEnabled(bool on)
{
    MMUI::buttonSetEnable(getButton(), on);
}

void GachaButton::timerCountCallback(MMTimeRecovery*, int seconds)
{
    setTime(seconds);
}

void GachaButton::timerEventCallback(MMTimeRecovery*, int)
{
    if (GameDM* dm = InitScene::store()) {
        // The end of the wait gives back the full number of video plays too, not just the free
        // play.
        dm->setGachaEnable(true);
        dm->setGachaMovieCount(COUNT_GACHA_MOVIE_REWARD);
        dm->saveGameData();
    }
    stopTimer();
    hideTime();
    updateBadge();
}

void GachaButton::setTime(int seconds)
{
    Node* balloon = getBalloon();
    auto* label = balloon ? dynamic_cast<Label*>(balloon->getChildByTag(TAG_TIME)) : nullptr;
    if (!label) return;
    if (seconds < 0) seconds = 0;
    // Hours are not wrapped or padded: 5400 seconds gives "1:30:00".
    label->setString(TextFormat::fill("%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60));
}

void GachaButton::startTimer()
{
    // The balloon is shown before the timer is set: if the interval has already ended,
    // timerEventCallback hides it inside setTimer, and showing it afterwards would undo that.
    showTime();
    if (!timer) return;
    timer->setTimer(SEC_GACHA_RECOVER, false, true);
    // An interval that ended while nobody counted is reported inside
    // setTimer, before its schedule exists: stop the count here.
    if (freePlayReady()) timer->stopTimer();
}

void GachaButton::showTime()
{
    if (Node* balloon = getBalloon()) balloon->setVisible(true);
}

void GachaButton::hideTime()
{
    if (Node* balloon = getBalloon()) balloon->setVisible(false);
}

void GachaButton::stopTimer()
{
    if (timer) timer->stopTimer();
}

void GachaButton::updateBadge()
{
    if (Node* badge = getBadge()) badge->setVisible(freePlayReady());
}

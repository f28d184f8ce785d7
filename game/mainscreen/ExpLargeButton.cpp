/*
 * Shows the special-food stock as a main-menu button, spends a unit on a tap and brings units back
 * over time. The stored count is the shared state: a release either takes one unit and saves it,
 * or asks for the refill popup. While the stock is below MAX_FOOD_SPECIAL the recovery timer runs
 * and credits the intervals that have passed; at the maximum it stops and the time balloon hides.
 * init keeps an order: the button before the stock picture that sits on it, and the balloon before
 * the timer that shows it and writes into it.
 */
#include "game/mainscreen/ExpLargeButton.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/LocalNotificationCustom.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMTimeRecovery.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"
#include "game/toolkit/ParticleController.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr const char* kGuardKey = "ExpLargeButton.guard";
// Lets startSpFoodAction replace a running wiggle without touching other actions on the picture.
constexpr int kActionTagWiggle = 61;

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

// The hop of the wiggle: one jump in place while stretching up and back.
RefPtr<FiniteTimeAction> hopWithStretch()
{
    // Both halves take 0.6 seconds (the stretch is 0.3 up and 0.3 back), so the picture lands just
    // as it regains its normal size.
    return Spawn::create(
        JumpBy::create(0.6f, Vec2(), 10, 1),
        Sequence::create(ScaleTo::create(0.3f, 0.8f, 1.2f), ScaleTo::create(0.3f, 1.0f, 1.0f)));
}

} // namespace

RefPtr<ExpLargeButton> ExpLargeButton::create()
{
    return engine::makeRef<ExpLargeButton>();
}

ExpLargeButton::ExpLargeButton() = default;

ExpLargeButton::~ExpLargeButton()
{
    removeCustomEvent();
    // The timer's callbacks capture a bare this, so it is stopped before the button goes.
    if (timer_) timer_->stopTimer();
}

int ExpLargeButton::recoveryInterval()
{
    return RECOVERY_TIME_ESA_L_LIMITED ? RECOVERY_TIME_ESA_L_LIMITED_TIME : static_cast<int>(SEC_SP_ESA_TIME);
}

bool ExpLargeButton::init()
{
    if (!MainMenuButton::init()) return false;
    initCustomEvent();
    initMenu();
    const GameDM* dm = InitScene::store();
    // Without a store the button shows a full stock.
    setSpFoodNum(dm ? dm->getFoodSpecial() : MAX_FOOD_SPECIAL);
    initTime();
    initTimer();
    return true;
}

void ExpLargeButton::initCustomEvent()
{
    removeCustomEvent();
    listeners_.add(CUSTOM_EVENT_EXPL_MENU_RECOVER, [this](EventCustom* e) { allRecoverEvent(e); });
}

// Only this button's own listener: the next screen may listen to the same name.
void ExpLargeButton::removeCustomEvent()
{
    listeners_.clear();
}

Button* ExpLargeButton::getButton() const
{
    return dynamic_cast<Button*>(getChildByTag(TAG_BUTTON));
}

void ExpLargeButton::initMenu()
{
    const Size vs = Director::getInstance()->getVisibleSize();
    // Kept in a member because the tap particles and the time balloon are placed from it too.
    buttonPos = Vec2(vs.width / 2 - 2 * W_GAP_MAIN_MENU, vs.height / 2 + H_MAIN_MENU);
    auto button = MMUI::createButtonMainMenuEXPL(buttonPos);
    if (!button) return;
    button->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::BEGAN) {
            ParticleController::tapIcon(this, buttonPos);
            return;
        }
        if (type == Widget::TouchEventType::ENDED) onRelease();
    });
    addChild(button, Z_BUTTON, TAG_BUTTON);
}

void ExpLargeButton::onRelease()
{
    // A release within SEC_TAP_GUARD seconds of an accepted one is dropped, so a double tap spends
    // one unit, not two.
    if (tapGuard) return;
    tapGuard = true;
    scheduleOnce([this](float) { tapGuard = false; }, SEC_TAP_GUARD, kGuardKey);
    // By the time the first event goes out the unit has been taken and saved. The second event
    // reaches the refill controller, which checks the stock once more before opening its popup.
    if (useSpFood())
        dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_MAIN_EXPL);
    else
        dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_CHECK_POP_EXPL_RECOVER_OPEN);
}

void ExpLargeButton::initTime()
{
    auto balloon = MMUI::createSprite(IMG_BALLOON, buttonPos + Vec2(0, BALLOON_Y));
    if (!balloon) return;
    // Hidden until startTimer shows it, so a full stock has no clock.
    balloon->setVisible(false);
    const Size bs = balloon->getContentSize();
    if (auto label =
            MMUI::createLabelCV("00:00:00", Vec2(bs.width / 2, bs.height / 2 + TIME_Y), TIME_FONT_SIZE,
                                ParamLoader::getFontName(), COLOR_BUTTON_BALLOON_TEXT))
        balloon->addChild(label, Z_TIME, TAG_TIME);
    addChild(balloon, Z_BALLOON, TAG_BALLOON);
}

void ExpLargeButton::initTimer()
{
    timer_ = makeRef<MMTimeRecovery>();
    if (!timer_) return;
    timer_->initTimer(MMTIMER_NO_SP_FOOD);
    // Both callbacks are in place before startTimer, whose first check may already report units.
    timer_->remainCallback = [this](MMTimeRecovery* t, int seconds) { timerCountCallback(t, seconds); };
    timer_->recoveryCallback = [this](MMTimeRecovery* t, int intervals) { timerEventCallback(t, intervals); };
    const GameDM* dm = InitScene::store();
    if (dm && dm->getFoodSpecial() < MAX_FOOD_SPECIAL) startTimer();
}

void ExpLargeButton::startTimer()
{
    showTime();
    // The stored start stands and the first check runs now, so units that
    // came back while the app was closed are credited at once.
    if (timer_) timer_->setTimer(recoveryInterval(), false, true);
    // That first check may have filled the stock: nothing left to count.
    const GameDM* dm = InitScene::store();
    if (dm && dm->getFoodSpecial() >= MAX_FOOD_SPECIAL) {
        stopTimer();
        hideTime();
    }
}

void ExpLargeButton::stopTimer()
{
    if (timer_) timer_->stopTimer();
}

void ExpLargeButton::showTime()
{
    if (Node* balloon = getChildByTag(TAG_BALLOON)) balloon->setVisible(true);
}

void ExpLargeButton::hideTime()
{
    if (Node* balloon = getChildByTag(TAG_BALLOON)) balloon->setVisible(false);
}

// Changes the display and leaves the stored stock alone. The picture number is clamped to 0
// through MAX_FOOD_SPECIAL, so -1 shows the picture for 0; at 0 or below the picture also stands
// still.
void ExpLargeButton::setSpFoodNum(int n)
{
    const int k = std::clamp(n, 0, MAX_FOOD_SPECIAL);
    Button* button = getButton();
    if (!button) return;
    const std::string name = TextFormat::fill(IMG_STOCK, k);
    auto* stock = dynamic_cast<Sprite*>(button->getChildByTag(TAG_STOCK));
    if (!stock) {
        // Position and anchor use the same share of the width, and the anchor is at the foot, so
        // the wiggle stretches the picture upward from its base.
        stockPos_ = Vec2(button->getContentSize().width * STOCK_ANCHOR_X, 0);
        auto made = MMUI::createSprite(name, stockPos_, Vec2(STOCK_ANCHOR_X, 0));
        if (!made) return;
        button->addChild(made, Z_STOCK, TAG_STOCK);
        stock = made.get();
    } else {
        // The wiggle may be caught in mid-hop, so it is stopped and the picture put back in place
        // before the image changes.
        stopSpFoodAction();
        MMUtil::replaceSprite(stock, name);
    }
    if (n > 0) startSpFoodAction();
}

void ExpLargeButton::initSpFoodNum()
{
    if (const GameDM* dm = InitScene::store()) setSpFoodNum(dm->getFoodSpecial());
}

void ExpLargeButton::startSpFoodAction()
{
    Button* button = getButton();
    Node* stock = button ? button->getChildByTag(TAG_STOCK) : nullptr;
    if (!stock) return;
    // One round lasts 0.6 + 0.1 + 0.1 + 0.6 = 1.4 seconds. Two rounds after a pause of 3 seconds
    // make a cycle of 5.8 seconds, and the round ends at normal scale, ready for the next.
    auto once = Sequence::create(hopWithStretch(), ScaleTo::create(0.1f, 1.1f, 0.7f),
                                 ScaleTo::create(0.1f, 1.0f, 1.0f), hopWithStretch());
    auto wiggle =
        RepeatForever::create(Sequence::create(DelayTime::create(3.0f), Repeat::create(once.get(), 2)).get());
    wiggle->setTag(kActionTagWiggle);
    // Without this a second call would run two wiggles on the same picture.
    stock->stopActionByTag(kActionTagWiggle);
    stock->runAction(wiggle);
}

void ExpLargeButton::stopSpFoodAction()
{
    Button* button = getButton();
    Node* stock = button ? button->getChildByTag(TAG_STOCK) : nullptr;
    if (!stock) return;
    stock->stopAllActions();
    // Stopping leaves the picture wherever the hop and stretch had brought it, so scale and
    // position are restored by hand.
    stock->setScale(1.0f);
    stock->setPosition(stockPos_);
}

// Takes one unit and returns true; with no store or an empty stock it returns false and changes
// nothing.
bool ExpLargeButton::useSpFood()
{
    GameDM* dm = InitScene::store();
    if (!dm) return false;
    const int s = dm->getFoodSpecial();
    if (s < 1) return false;
    setSpFoodNum(s - 1);
    // The lower stock has to be stored before startTimer below: that method reads it back and
    // would stop the timer again if it still found a full stock.
    dm->setFoodSpecial(s - 1);
    dm->saveSubData();
    if (timer_) {
        // A full stock has no recovery under way, so an old stored start must not count: saving
        // the present time first keeps the immediate check from crediting the time spent full.
        if (s == MAX_FOOD_SPECIAL || !timer_->isTimerRunning()) {
            // The first unit out starts the hour now.
            timer_->saveNowTime();
            startTimer();
        } else {
            // The running hour goes on: the start moves to its last boundary.
            timer_->saveBackEventTime();
        }
        // Asked for after the timer has been brought up to date, so the notice uses the new time
        // left.
        if (dm->isNotifEnabled()) LocalNotificationCustom::setSpFoodRecover(timer_->getRemainSec());
    }
    return true;
}

void ExpLargeButton::timerCountCallback(Ref*, int seconds)
{
    setTime(seconds);
}

void ExpLargeButton::setTime(int seconds)
{
    Node* balloon = getChildByTag(TAG_BALLOON);
    if (auto* label = balloon ? dynamic_cast<Label*>(balloon->getChildByTag(TAG_TIME)) : nullptr)
        label->setString(MMUtil::formatTime01(seconds));
}

void ExpLargeButton::timerEventCallback(Ref*, int intervals)
{
    GameDM* dm = InitScene::store();
    if (!dm || intervals <= 0) return;
    // Several intervals can arrive together. Two of them on a stock one short of the maximum add
    // up to one too many: the timer stops, the balloon hides and the stock is set to the maximum.
    int t = intervals + dm->getFoodSpecial();
    if (t < MAX_FOOD_SPECIAL) {
        // The next unit counts from the boundary just passed.
        if (timer_) timer_->saveBackEventTime();
    } else {
        stopTimer();
        hideTime();
        t = MAX_FOOD_SPECIAL;
    }
    dm->setFoodSpecial(t);
    dm->saveSubData();
    setSpFoodNum(t);
}

void ExpLargeButton::allRecoverEvent(EventCustom*)
{
    allRecover();
}

void ExpLargeButton::allRecover()
{
    // Writing the maximum again does no harm when the gem or video path has already saved it.
    if (GameDM* dm = InitScene::store()) {
        dm->setFoodSpecial(MAX_FOOD_SPECIAL);
        dm->saveSubData();
    }
    // A full stock has nothing left to recover, so the count, its balloon and the pending
    // notification end together.
    stopTimer();
    hideTime();
    setSpFoodNum(MAX_FOOD_SPECIAL);
    LocalNotificationCustom::cancelExpLarge();
}

// Affects touches alone; the recovery timer goes on counting while the button is off.
void ExpLargeButton::setMenuEnabled(bool on)
{
    if (Button* button = getButton()) button->setEnabled(on);
}

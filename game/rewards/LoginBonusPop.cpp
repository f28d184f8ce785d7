/*
 * Shows a week of login rewards and then plays a stamp on the current day before handing over to
 * the result. The plain init() lays out the picture and its cells, and init(int) then adds the
 * stamps, so they must run in that order. When the popup has finished appearing, endShowPopup()
 * runs the stamp animation, whose last step calls showResult(). That method grants the bonus
 * through LoginManager, sends the day in an event and closes the popup.
 */
#include "game/rewards/LoginBonusPop.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/action/ActionTint.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/rewards/LoginManager.h"
#include "game/toolkit/MMUI.h"

#include <algorithm>

using namespace engine;

Vec2 LoginBonusPop::cellPosition(int day)
{
    // Days 1 to 4 fill the upper row and 5 to 7 the lower. Day 1 lands at x = -42 + 163 = 121 and
    // day 4 at 610; day 5 lands at 202.5 and day 7 at 528.5. Both rows are thus centred on x =
    // 365.5, so a change to the step needs new offsets.
    constexpr float kStep = 163.0f;
    if (day <= 4) return Vec2(-42.0f + kStep * static_cast<float>(day), 399.0f);
    return Vec2(39.5f + kStep * static_cast<float>(day - 4), 137.0f);
}

void LoginBonusPop::addItemToFrame(Node* frame, int day)
{
    if (!frame) return;
    const auto rows = ParamLoader::getLoginBonusParam();
    // Table rows count from 0 and days from 1. A day without a row leaves the frame empty.
    if (day < 1 || static_cast<size_t>(day) > rows.size()) return;
    const ParamLoader::KEY_LOGIN_BONUS_PARAM& row = rows[static_cast<size_t>(day - 1)];
    const float cx = frame->getContentSize().width / 2;
    if (auto item = MMUI::createSprite(row.itemType == 1 ? IMG_ITEM_MEDAL : IMG_ITEM_GEM, Vec2(cx, ITEM_Y),
                                       Vec2(0.5f, 0.5f))) {
        item->setScale(ITEM_SCALE);
        frame->addChild(item, Z_ITEM);
    }
    if (auto count = MMUI::createLabelCV(TextFormat::fill("x %d", row.count), Vec2(cx, COUNT_Y),
                                         FONT_SIZE_COUNT, ParamLoader::getFontName(), COLOR_LOGIN_BONUS_TEXT))
        frame->addChild(count, Z_ITEM);
}

bool LoginBonusPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    setBackLayerColor(Color4B(0, 0, 0, 150));
    Sprite* picture = setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
    // A missing picture does not fail the popup: it opens without cells, and endShowPopup() goes
    // straight to the result.
    if (!picture) return true;
    addPopupOverlay(getLocalizedPictureName(IMG_POPUP_OVER, getLocaLizedLanguageWithDB()), Z_OVER);
    // The calendar closes only through its result; the button is kept hidden.
    if (Button* close = addCloseButton(1, Z_CLOSE, TAG_CLOSE)) close->setVisible(false);
    for (int d = 1; d <= LOGIN_BONUS_DAY_NUM; ++d)
        initDayCell(d);
    return true;
}

void LoginBonusPop::initDayCell(int day)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const Vec2 pos = cellPosition(day);
    if (auto frame = MMUI::createSprite(IMG_FRAME, pos, Vec2(0.5f, 0.5f))) {
        addItemToFrame(frame.get(), day);
        picture->addChild(frame, Z_FRAME, day);
    }
    const std::string text = TextFormat::fill(ParamLoader::getParamText(TEXT_DAY), std::to_string(day));
    if (auto label = MMUI::createLabelCV(text, Vec2(pos.x, pos.y + DAY_LABEL_DY), FONT_SIZE_DAY,
                                         ParamLoader::getFontName(), COLOR_LOGIN_BONUS_TEXT))
        picture->addChild(label, Z_LABEL, day + TAG_LABEL_BASE);
}

void LoginBonusPop::init(int day)
{
    day_ = std::clamp(day, 0, LOGIN_BONUS_DAY_NUM);
    loginTime_ = static_cast<long>(Clock::instance().wallSecondsInt());
    Sprite* picture = getPopup();
    if (!picture) return;
    for (int d = 1; d <= day_; ++d) {
        auto stamp = MMUI::createSprite(IMG_STAMP, cellPosition(d), Vec2(0.5f, 0.5f));
        if (!stamp) continue;
        // Today's stamp waits hidden for endShowPopup(). For day 3, cells 1 and 2 are stamped from
        // the start and the stamp with tag 17 stays out of sight.
        if (d == day_) stamp->setVisible(false);
        picture->addChild(stamp, Z_STAMP, d + TAG_STAMP_BASE);
    }
}

void LoginBonusPop::endShowPopup()
{
    // A second call must not restart the animation, which would queue another showResult().
    if (stampStarted_) return;
    stampStarted_ = true;
    Sprite* picture = getPopup();
    Node* stamp = picture ? picture->getChildByTag(day_ + TAG_STAMP_BASE) : nullptr;
    // With no stamp to animate, nothing would reach the callback at the end of the sequence, so
    // the result is shown directly.
    if (!stamp) {
        showResult();
        return;
    }
    const Vec2 place = cellPosition(day_);
    stamp->setScale(STAMP_START_SCALE);
    // Zero opacity keeps the stamp unseen through the first wait, although it is already made
    // visible; FadeIn then brings it out as it moves and shrinks.
    stamp->setOpacity(0);
    stamp->setVisible(true);
    stamp->setPosition(Vec2(place.x, place.y + STAMP_START_DY));
    // The steps add up to 0.5 + 0.4 + 0.05 + 0.3 + 0.05 + 0.3 + 0.5 = 2.1 seconds before the
    // result. Changing any of these durations shifts the moment of the grant too.
    stamp->runAction(Sequence::create(
        DelayTime::create(STAMP_WAIT), Show::create(),
        Spawn::create(MoveTo::create(STAMP_IN, place), ScaleTo::create(STAMP_IN, 1),
                      FadeIn::create(STAMP_IN)),
        DelayTime::create(STAMP_PAUSE),
        EaseOut::create(Spawn::create(MoveTo::create(STAMP_HOP, Vec2(place.x, place.y + STAMP_HOP_DY)),
                                      ScaleTo::create(STAMP_HOP, STAMP_HOP_SCALE)),
                        STAMP_HOP_EASE),
        DelayTime::create(STAMP_PAUSE),
        Spawn::create(MoveTo::create(STAMP_HOP, place), ScaleTo::create(STAMP_HOP, 1)),
        DelayTime::create(STAMP_END_WAIT), CallFunc::create([this] {
            // Closing may drop the last other reference to the popup, so this one keeps it alive
            // until the callback returns.
            RefPtr<LoginBonusPop> keep(this);
            showResult();
        })));
}

void LoginBonusPop::showResult()
{
    // A popup that is already closing grants nothing, so the day stays due.
    if (resultShown_ || isClosing()) return;
    resultShown_ = true;
    // The grant and both saves happen here, together, as the result shows.
    const int granted = LoginManager::grantLogin(loginTime_);
    ValueVector request;
    // grantLogin() gives 0 when it granted nothing; the event then carries the day the calendar
    // was opened with.
    request.emplace_back(granted > 0 ? granted : day_);
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        CUSTOM_EVENT_POP_LOGIN_BONUS_RESULT_OPEN, Value(std::move(request)));
    closePopup();
}

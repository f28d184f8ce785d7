/*
 * Builds the pieces the offer popups share and carries a press from the button through to the
 * owner's callback. A release passes the closing check in addOfferButton and the guard in
 * addMovieButton, then runs the caller's start step; startMovie either opens the guard again or
 * closes the popup and reports. The guard is a flag the popup owns, reached here by reference. The
 * balloon and the plate are put together from the layout constants of InfoMoviePop, and showCount
 * later finds the digits by the tags the caller chose.
 */
#include "game/rewards/OfferPopParts.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"
#include "engine/ui/MessageBox.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/rewards/InfoMoviePop.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"
#include "game/toolkit/ParticleController.h"

#include <algorithm>
#include <string>
#include <utility>

using namespace engine;

// The buttons live on the popup's picture, so the popup outlives every press.
Button* OfferPopParts::addOfferButton(MMBasePopup* popup, RefPtr<Button> button, const Vec2& pos, int z,
                                      int tag, std::function<void()> onRelease)
{
    // A missing popup, picture or button gives null with nothing added, so callers must be ready
    // for a null button.
    Sprite* picture = popup ? popup->getPopup() : nullptr;
    if (!picture || !button) return nullptr;
    button->addTouchEventListener(
        [popup, pos, onRelease = std::move(onRelease)](Ref*, Widget::TouchEventType type) {
            // Asked on every touch event, not just at the press: a finger that is already down
            // when the popup begins to close lifts without any effect.
            if (popup->isClosing()) return;
            if (type == Widget::TouchEventType::BEGAN) {
                if (Sprite* p = popup->getPopup()) ParticleController::tapIcon(p, pos);
                return;
            }
            // Only a finished release counts. Drags and cancelled touches end here, so a press can
            // sparkle and still start nothing.
            if (type != Widget::TouchEventType::ENDED) return;
            onRelease();
        });
    picture->addChild(button, z, tag);
    return button.get();
}

Button* OfferPopParts::addMovieButton(MMBasePopup* popup, float y, int textLine, int z, int tag, bool& guard,
                                      std::function<void()> start)
{
    Sprite* picture = popup ? popup->getPopup() : nullptr;
    if (!picture) return nullptr;
    // The button is centred across the picture: a picture 600 wide gives x = 300. The same point
    // serves the button and its sparkle.
    const Vec2 pos(picture->getContentSize().width / 2, y);
    return addOfferButton(popup, MMUI::createButtonMovieLarge(pos, ParamLoader::getParamText(textLine)), pos,
                          z, tag, [&guard, start = std::move(start)] {
                              // True means a video may start. The flag is held by reference, so it
                              // must live as long as the button does.
                              if (!guard) return;
                              // Taken before start runs, not after: start may set the flag back to
                              // true when no video is ready, and clearing it afterwards would
                              // leave the button dead.
                              guard = false;
                              start();
                          });
}

void OfferPopParts::startMovie(MMBasePopup* popup, bool& guard, const OfferResultCallback& result,
                               const char* sendAway, const char* resultEvent, int noMovieText)
{
    // Readiness is asked at the release itself. With no video ready, no event is sent, the music
    // plays on and the popup stays open, so the player can press again.
    if (!AdController::checkShowMovie()) {
        MessageBox::show(ParamLoader::getParamText(noMovieText), "");
        guard = true;
        return;
    }
    // One video at a time: the other visitor leaves at once.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(sendAway);
    // The music is paused before the video is asked for, so the two do not sound together. No
    // sound service just skips the pause.
    if (AudioEngineMN* s = InitScene::sound()) s->pauseBgm();
    AdController::showMovie(resultEvent);
    popup->startClosePopup(0);
    // The report comes last: the owner's callback may let go of the popup, and nothing here
    // touches popup or guard after it.
    report(result, popup, true);
}

void OfferPopParts::report(const OfferResultCallback& result, MMBasePopup* popup, bool acted)
{
    // Running the copy keeps the callable and what it captured alive until it returns, even when
    // the owner clears the original. An empty callback is skipped.
    OfferResultCallback cb = result;
    if (cb) cb(popup, acted);
}

void OfferPopParts::addBalloon(Node* picture, int textLine, int z, int tag, int textTag, int gemTag)
{
    if (!picture) return;
    auto balloon =
        MMUI::createSprite(InfoMoviePop::IMG_BALLOON, Vec2(InfoMoviePop::BALLOON_X, InfoMoviePop::BALLOON_Y));
    if (!balloon) return;
    const Size bs = balloon->getContentSize();
    // The text box has a fixed size and is centred on its point, while the words start at its top
    // left corner.
    if (auto text = MMUI::createLabelCV(ParamLoader::getParamText(textLine),
                                        Vec2(bs.width / 2 + InfoMoviePop::BALLOON_TEXT_DX, bs.height / 2),
                                        InfoMoviePop::FONT_SIZE_BALLOON, ParamLoader::getFontName(),
                                        COLOR_FUKIDASHI_TEXT, Vec2(0.5f, 0.5f),
                                        Size(InfoMoviePop::BALLOON_TEXT_W, InfoMoviePop::BALLOON_TEXT_H),
                                        TextHAlignment::LEFT, TextVAlignment::TOP))
        balloon->addChild(text, z, textTag);
    const Vec2 gemPos(bs.width / 2 + InfoMoviePop::BALLOON_TEXT_DX, InfoMoviePop::BALLOON_GEM_Y);
    if (auto gem = MMUI::createSprite(InfoMoviePop::IMG_BALLOON_GEM, gemPos)) {
        // The jump's target is the place where the gem already stands, so each hop lands where it
        // began and endless repeats do not make it drift.
        gem->runAction(RepeatForever::create(
            JumpTo::create(InfoMoviePop::GEM_JUMP_TIME, gemPos, InfoMoviePop::GEM_JUMP_HEIGHT, 1)));
        balloon->addChild(gem, InfoMoviePop::Z_BALLOON_GEM, gemTag);
    }
    // Only tag is found on the picture; textTag and gemTag belong to children of the balloon. A
    // text or gem that could not be made is left out and the balloon is still shown.
    picture->addChild(balloon, z, tag);
}

void OfferPopParts::addCountPlate(Node* picture, int z, int tag, int tensTag, int unitsTag)
{
    if (!picture) return;
    auto plate = MMUI::createSprite(InfoMoviePop::IMG_COUNT_PLATE,
                                    Vec2(picture->getContentSize().width / 2, InfoMoviePop::COUNT_PLATE_Y));
    if (!plate) return;
    const Size ps = plate->getContentSize();
    const std::string font = ParamLoader::getFontName();
    const float ty = ps.height / 2 + InfoMoviePop::COUNT_TEXT_DY;
    if (auto lead = MMUI::createLabelCV(ParamLoader::getParamText(InfoMoviePop::TEXT_COUNT_LEAD),
                                        Vec2(ps.width / 2 + InfoMoviePop::COUNT_LEAD_DX, ty),
                                        InfoMoviePop::FONT_SIZE_COUNT, font, COLOR_INFO_COUNTER_TEXT))
        plate->addChild(lead, z);
    if (auto tail = MMUI::createLabelCV(ParamLoader::getParamText(InfoMoviePop::TEXT_COUNT_TAIL),
                                        Vec2(ps.width / 2 + InfoMoviePop::COUNT_TAIL_DX, ty),
                                        InfoMoviePop::FONT_SIZE_COUNT, font, COLOR_INFO_COUNTER_TEXT))
        plate->addChild(tail, z);
    // Both digits start with the picture for 0, so the plate reads 00 until the first showCount.
    // They are children of the plate, so showCount needs the plate, not the picture.
    const std::string zero = TextFormat::fill(InfoMoviePop::IMG_DIGIT_FORMAT, 0);
    if (auto tens =
            MMUI::createSprite(zero, Vec2(ps.width / 2 - InfoMoviePop::COUNT_DIGIT_DX, ps.height / 2)))
        plate->addChild(tens, z, tensTag);
    if (auto units =
            MMUI::createSprite(zero, Vec2(ps.width / 2 + InfoMoviePop::COUNT_DIGIT_DX, ps.height / 2)))
        plate->addChild(units, z, unitsTag);
    picture->addChild(plate, z, tag);
}

void OfferPopParts::showCount(Node* plate, int tensTag, int unitsTag, int seconds)
{
    if (!plate) return;
    // Two digit pictures: anything beyond them would name a picture that is not there.
    const int s = std::clamp(seconds, 0, 99);
    // For example 47 gives 4 and 7, 7 gives 0 and 7, 125 is held at 99 and -3 at 00.
    for (auto [digitTag, digit] : {std::pair{tensTag, s / 10}, std::pair{unitsTag, s % 10}}) {
        if (auto* sprite = dynamic_cast<Sprite*>(plate->getChildByTag(digitTag))) {
            MMUtil::replaceSprite(sprite, TextFormat::fill(InfoMoviePop::IMG_DIGIT_FORMAT, digit));
            // Each update also shows the digit, so one that was hidden in the meantime comes back
            // with the next count.
            sprite->setVisible(true);
        }
    }
}

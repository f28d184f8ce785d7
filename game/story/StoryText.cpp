/*
 * Builds the talk window and relays its button presses to the owner. init(owner, type) places the
 * frame and the under bar, fills the frame with four buttons and starts the arrows bobbing; the
 * two labels are made by the first setTitle() and setStory(). Children are not kept in fields but
 * looked up by tag through getFlame(), so the visibility setters do nothing while a child is
 * absent. A press runs from the listener of addMenuHandler(), through onGuardedTap() for left,
 * right and skip, to a btn...Tapped() method and on to the owner.
 */
#include "game/story/StoryText.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/story/StoryTextOwner.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/ParticleController.h"

using engine::Vec2;

StoryText::StoryText() = default;
StoryText::~StoryText() = default;

bool StoryText::init()
{
    return engine::Layer::init();
}

bool StoryText::init(StoryTextOwner* o, TYPE type)
{
    owner = o;
    ownerType = type;
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    const Vec2 place(vs.width / 2, vs.height / 2 + Y_FLAME);
    auto flame = MMUI::createSprite(IMG_FLAME, place, Vec2(0.5f, 0.5f));
    // The buttons and labels all hang on the frame, so init fails without it, while a missing
    // under bar is tolerated.
    if (!flame) return false;
    addChild(flame, Z_FLAME, TAG_FLAME);
    // The under bar is the window's own child so that it covers the frame
    // and everything in it.
    if (auto bar = MMUI::createSprite(IMG_UNDER_BAR, place, Vec2(0.5f, 0.5f)))
        addChild(bar, Z_UNDER_BAR, TAG_UNDER_BAR);
    initMenu();
    // The arrows must exist by now, as setArrowAnimation() finds them by tag. Right starts
    // rightwards and left starts leftwards, so both swing outwards together.
    setArrowAnimation(TAG_RIGHT, true);
    setArrowAnimation(TAG_LEFT, false);
    return true;
}

Vec2 StoryText::menuPlace(int tag) const
{
    const engine::Node* flame = getFlame();
    // Places on the right are counted back from the frame's width: in a frame 700 wide the right
    // arrow stands at x 665, skip and close at 626.
    const float fw = flame ? flame->getContentSize().width : 0;
    switch (tag) {
    case TAG_LEFT: return Vec2(ARROW_X, ARROW_Y);
    case TAG_RIGHT: return Vec2(fw - ARROW_X, ARROW_Y);
    default: return Vec2(fw - MENU_X, MENU_Y);
    }
}

void StoryText::initMenu()
{
    engine::Node* flame = getFlame();
    if (!flame) return;
    struct Entry {
        int tag;
        int z;
        engine::RefPtr<engine::Button> (*make)(const Vec2&);
        // Skip and close share one place and both start hidden; setMenuVisibleSkip() and
        // setMenuVisibleClose() bring them in.
        bool visible;
    } entries[] = {{TAG_LEFT, Z_ARROW, &MMUI::createButtonTextLeft, true},
                   {TAG_RIGHT, Z_ARROW, &MMUI::createButtonTextRight, true},
                   {TAG_SKIP, Z_MENU, &MMUI::createButtonTextSkip, false},
                   {TAG_CLOSE, Z_MENU, &MMUI::createButtonTextClose, false}};
    for (const Entry& e : entries) {
        auto button = e.make(menuPlace(e.tag));
        if (!button) continue;
        button->setVisible(e.visible);
        addMenuHandler(button.get(), e.tag);
        flame->addChild(button, e.z, e.tag);
    }
}

void StoryText::addMenuHandler(engine::Button* button, int tag)
{
    button->addTouchEventListener([this, tag](engine::Ref* sender, engine::Widget::TouchEventType type) {
        auto* w = static_cast<engine::Widget*>(sender);
        if (type == engine::Widget::TouchEventType::BEGAN) {
            // The button's position is in its parent's coordinates, so the sparkle goes to that
            // parent and not to the window.
            if (w->getParent()) ParticleController::tapIcon(w->getParent(), w->getPosition());
            return;
        }
        // Only a completed press acts; moves and cancelled touches end here.
        if (type != engine::Widget::TouchEventType::ENDED) return;
        switch (tag) {
        case TAG_LEFT: onGuardedTap(&StoryText::btnLeftTapped); break;
        case TAG_RIGHT: onGuardedTap(&StoryText::btnRightTapped); break;
        case TAG_SKIP: onGuardedTap(&StoryText::btnSkipTapped); break;
        // Close is the one tag of initMenu() that lands here. It bypasses onGuardedTap(), so it
        // has to play the button sound itself.
        default:
            if (AudioEngineMN* s = InitScene::sound()) s->seButton();
            btnCloseTapped();
            break;
        }
    });
}

// Runs one handler and then keeps the shared guard shut for SEC_TAP_GUARD. With left accepted at
// 0.00 s, right at 0.15 s is dropped and right at 0.25 s goes through.
void StoryText::onGuardedTap(void (StoryText::*handler)())
{
    if (!isTapEnabled) return;
    // Shut before the handler runs, so that a guarded press raised from inside the handler is
    // dropped too.
    isTapEnabled = false;
    if (AudioEngineMN* s = InitScene::sound()) s->seButton();
    (this->*handler)();
    // The reopening is an action on the window itself: stopping all of the window's actions within
    // the 0.2 s would leave the guard shut.
    runAction(engine::Sequence::create(engine::DelayTime::create(SEC_TAP_GUARD),
                                       engine::CallFunc::create([this] { isTapEnabled = true; })));
}

// Makes either label by its tag. The title is anchored at its left middle and grows rightwards
// from TITLE_X. The story text is laid out in a box centred on its point: 354 and 146 with a size
// of 420 by 224 cover x 144 to 564 and y 34 to 258.
engine::Label* StoryText::makeLabel(int tag, const std::string& text)
{
    engine::Node* flame = getFlame();
    if (!flame) return nullptr;
    engine::RefPtr<engine::Label> label;
    if (tag == TAG_TITLE)
        label = MMUI::createLabelCV(text, Vec2(TITLE_X, TITLE_Y), TITLE_SIZE, ParamLoader::getFontName(),
                                    COLOR_STORY_TEXT, Vec2(0, 0.5f));
    else
        label =
            MMUI::createLabelCV(text, Vec2(STORY_X, STORY_Y), STORY_SIZE, ParamLoader::getFontName(),
                                COLOR_STORY_TEXT, Vec2(0.5f, 0.5f), engine::Size(STORY_WIDTH, STORY_HEIGHT),
                                engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    if (!label) return nullptr;
    flame->addChild(label, tag == TAG_TITLE ? Z_TITLE : Z_STORY, tag);
    return label.get();
}

void StoryText::setTitle(const std::string& text)
{
    if (engine::Label* label = getTitleLabel())
        label->setString(text);
    else
        makeLabel(TAG_TITLE, text);
}

void StoryText::setStory(const std::string& text)
{
    if (engine::Label* label = getStoryLabel())
        label->setString(text);
    else
        makeLabel(TAG_STORY, text);
}

void StoryText::setMenuVisibleClose(bool on)
{
    if (engine::Button* b = getButton(TAG_CLOSE)) b->setVisible(on);
}

void StoryText::setMenuVisibleSkip(bool on)
{
    if (engine::Button* b = getButton(TAG_SKIP)) b->setVisible(on);
}

void StoryText::setMenuVisibleArrow(bool left, bool right)
{
    if (engine::Button* b = getButton(TAG_LEFT)) b->setVisible(left);
    if (engine::Button* b = getButton(TAG_RIGHT)) b->setVisible(right);
}

void StoryText::setMenuVisibleMovie(bool on)
{
    // No window of this game has a movie button; the call stays harmless.
    if (engine::Node* flame = getFlame())
        if (engine::Node* movie = flame->getChildByTag(TAG_MOVIE)) movie->setVisible(on);
}

void StoryText::setMenuEnabled(bool on)
{
    // Separate from isTapEnabled: this switches the buttons themselves, and the guard's timer does
    // not turn them on again.
    for (int tag : {TAG_LEFT, TAG_RIGHT, TAG_SKIP, TAG_CLOSE})
        if (engine::Button* b = getButton(tag)) b->setEnabled(on);
}

void StoryText::setFlameVisible(bool on)
{
    if (engine::Node* flame = getFlame()) flame->setVisible(on);
}

void StoryText::setUnderBarVisibele(bool on)
{
    // The under bar is not a child of the frame, so setFlameVisible() does not reach it.
    if (engine::Node* bar = getChildByTag(TAG_UNDER_BAR)) bar->setVisible(on);
}

void StoryText::setArrowAnimation(int tag, bool rightFirst)
{
    engine::Button* arrow = getButton(tag);
    if (!arrow) return;
    // Always from the arrow's own place, so that a restart does not drift.
    const Vec2 place = menuPlace(tag);
    const float first = rightFirst ? ARROW_MOVE : -ARROW_MOVE;
    // The old bob goes first, or two endless actions would both set the arrow's position.
    arrow->stopActionByTag(ACTION_TAG_ARROW);
    arrow->setPosition(place);
    // Both targets are absolute. An arrow at x 665 that starts rightwards goes to 670, then to 660
    // and back to 670, so the first leg covers 5 units and later ones 10 in the same 0.4 s.
    auto bob = engine::Sequence::create(engine::MoveTo::create(ARROW_MOVE_TIME, place + Vec2(first, 0)),
                                        engine::MoveTo::create(ARROW_MOVE_TIME, place + Vec2(-first, 0)));
    auto forever = engine::RepeatForever::create(bob.get());
    // The tag belongs on the outer action, since that is the one the arrow runs and
    // stopActionByTag() has to find.
    forever->setTag(ACTION_TAG_ARROW);
    arrow->runAction(forever.get());
}

void StoryText::startArrowAnimation()
{
    setArrowAnimation(TAG_RIGHT, true);
    setArrowAnimation(TAG_LEFT, false);
}

void StoryText::stopArrowAnimation()
{
    for (int tag : {TAG_LEFT, TAG_RIGHT}) {
        if (engine::Button* arrow = getButton(tag)) {
            arrow->stopActionByTag(ACTION_TAG_ARROW);
            // A stopped bob leaves the arrow anywhere in its swing, so it is put back on its
            // place.
            arrow->setPosition(menuPlace(tag));
        }
    }
}

void StoryText::btnLeftTapped()
{
    if (owner) owner->btnLeftTapped();
}

void StoryText::btnRightTapped()
{
    if (owner) owner->btnRightTapped();
}

void StoryText::btnSkipTapped()
{
    if (owner) owner->btnSkipTapped();
}

void StoryText::btnCloseTapped()
{
    if (owner) owner->btnCloseTapped();
}

engine::Node* StoryText::getFlame() const
{
    return getChildByTag(TAG_FLAME);
}

engine::Button* StoryText::getButton(int tag) const
{
    engine::Node* flame = getFlame();
    return flame ? dynamic_cast<engine::Button*>(flame->getChildByTag(tag)) : nullptr;
}

engine::Label* StoryText::getTitleLabel() const
{
    engine::Node* flame = getFlame();
    return flame ? dynamic_cast<engine::Label*>(flame->getChildByTag(TAG_TITLE)) : nullptr;
}

engine::Label* StoryText::getStoryLabel() const
{
    engine::Node* flame = getFlame();
    return flame ? dynamic_cast<engine::Label*>(flame->getChildByTag(TAG_STORY)) : nullptr;
}

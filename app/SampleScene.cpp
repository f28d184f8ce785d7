/*
 * Builds one screen of animated sprites, labels and buttons, and turns taps, item picks and shakes
 * into text on a single status label. init registers the pictures and adds each node under a tag;
 * from then on everything happens in callbacks that share the scene's counters. The button and the
 * status label are not kept as pointers: the callbacks find them again by tag, so a node added
 * without its tag is out of their reach.
 */
#include "app/SampleScene.h"

#include "app/SamplePictures.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/event/EventListenerAcceleration.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "host/Services.h"

#include <cmath>

namespace app {

using namespace engine;

namespace {
constexpr const char* kFont = "Arial";
// A reading counts as part of a shake above this many g.
constexpr double kShakeThreshold = 1.5;

// Sets up the look shared by the tap button and the list items; position, click listener and tag
// are left to the caller. PLIST makes the two names sprite frames rather than files, so
// registerAll must have run before.
RefPtr<Button> makeButton(const std::string& title, float fontSize)
{
    auto b = Button::create(SamplePictures::BUTTON, SamplePictures::BUTTON_PRESSED, "",
                            Widget::TextureResType::PLIST);
    // An empty pointer goes back before the setters below would use it.
    if (!b) return b;
    b->setTitleFontName(kFont);
    b->setTitleFontSize(fontSize);
    b->setTitleText(title);
    b->setPressedActionEnabled(true);
    return b;
}
} // namespace

RefPtr<SampleScene> SampleScene::create()
{
    return makeRef<SampleScene>();
}

bool SampleScene::init()
{
    if (!Scene::init()) return false;
    // The sprites and buttons below look up their frames by name, so this has to come before the
    // first of them.
    SamplePictures::registerAll();
    const Size vis = Director::getInstance()->getVisibleSize();

    auto sky = Sprite::createWithSpriteFrameName(SamplePictures::SKY);
    sky->setAnchorPoint({0, 0});
    // Fills the visible area whatever the picture's own size, scaling each axis separately.
    sky->setScale(vis.width / sky->getContentSize().width, vis.height / sky->getContentSize().height);
    addChild(sky, -10, TAG_SKY);

    auto star = Sprite::createWithSpriteFrameName(SamplePictures::STAR);
    star->setPosition(vis.width - 120, vis.height - 420);
    // A turn of 360 degrees ends where it began, so the endless repeat shows no jump.
    star->runAction(RepeatForever::create(RotateBy::create(4.0f, 360)));
    addChild(star, 1, TAG_STAR);

    const Color3B tints[] = {
        {255, 200, 220}, {200, 240, 255}, {220, 255, 200}, {255, 240, 190}, {230, 210, 255}};
    for (int i = 0; i < 5; ++i) {
        auto b = Sprite::createWithSpriteFrameName(SamplePictures::BUBBLE);
        b->setColor(tints[i]);
        // Scales run 0.6, 0.8, 1.0, 0.6, 0.8. With a visible width of 640 the x positions are 60,
        // 190, 320, 450 and 580, and the heights alternate between 140 and 230.
        b->setScale(0.6f + 0.2f * (i % 3));
        b->setPosition(60 + i * (vis.width - 120) / 4, 140 + 90 * (i % 2));
        const float rise = 30 + 10 * i;
        // Up and down cover the same distance in the same time, so a bubble does not drift over
        // the repeats. Bubble 0 moves 30 in 1.5 s and bubble 4 moves 70 in 2.7 s, which keeps them
        // out of step.
        b->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1.5f + 0.3f * i, {0, rise}),
                                                            MoveBy::create(1.5f + 0.3f * i, {0, -rise}))));
        addChild(b, 0, TAG_BUBBLE + i);
    }

    auto title = Label::createWithSystemFont("Ambrevale", kFont, 64);
    title->setTextColor({255, 255, 255, 255});
    title->enableOutline({90, 60, 140, 255}, 3);
    title->setPosition(vis.width / 2, vis.height - 120);
    addChild(title, 2, TAG_TITLE);

    auto greeting = Label::createWithTTF("ようこそ、ここは見本の画面です", "fonts/ambr_jp.ttf", 34,
                                         Size(vis.width - 80, 0), TextHAlignment::CENTER);
    greeting->setTextColor({60, 50, 90, 255});
    greeting->setPosition(vis.width / 2, vis.height - 210);
    addChild(greeting, 2, TAG_GREETING);

    auto status = Label::createWithSystemFont("Tap the button", kFont, 32);
    status->setTextColor({40, 40, 70, 255});
    status->setPosition(vis.width / 2, 760);
    addChild(status, 2, TAG_STATUS);

    auto button = makeButton("Tap me", 38);
    button->setPosition({160, 880});
    button->addClickEventListener([this](Ref*) { onButton(); });
    addChild(button, 3, TAG_BUTTON);

    buildList(vis.width);

    // Back leaves, the way the main screen does.
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](int code, Event*) {
        if (code == KeyCode::BACK) Director::getInstance()->end();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->setAccelerometerEnabled(true);
    auto accel = EventListenerAcceleration::create([this](Acceleration* a, Event*) {
        // One axis above the limit is enough; exactly 1.5 is not.
        if (std::abs(a->x) <= kShakeThreshold && std::abs(a->y) <= kShakeThreshold &&
            std::abs(a->z) <= kShakeThreshold)
            return;
        // Two strong readings make one shake, so four of them count as two. Weak readings return
        // above and leave readings_ as it is.
        if (++readings_ < 2) return;
        readings_ = 0;
        ++shakes_;
        setStatus("Shakes: " + std::to_string(shakes_));
    });
    dispatcher->addEventListenerWithSceneGraphPriority(accel, this);
    return true;
}

void SampleScene::buildList(float width)
{
    const float w = 320, h = 420, rowH = 120;
    auto list = ScrollView::create();
    list->setDirection(ScrollView::Direction::VERTICAL);
    list->setContentSize({w, h});
    // Six rows of 120 make 720 of content behind a window of 420.
    list->setInnerContainerSize({w, rowH * kListItems});
    list->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    list->setBackGroundColor({255, 255, 255});
    list->setBackGroundColorOpacity(90);
    list->setAnchorPoint({0.5f, 0});
    list->setPosition({width / 2, 240});
    for (int i = 1; i <= kListItems; ++i) {
        auto item = makeButton("Item " + std::to_string(i), 32);
        // y grows upwards, so item 1 is centred at 660 and item 6 at 60.
        item->setPosition({w / 2, rowH * (kListItems - i) + rowH / 2});
        // i is captured by value, so each listener reports its own number after the loop has moved
        // on.
        item->addClickEventListener([this, i](Ref*) { setStatus("Picked item " + std::to_string(i)); });
        list->addChild(item, 0, i);
    }
    list->jumpToTop();
    addChild(list, 3, TAG_LIST);
}

void SampleScene::onButton()
{
    ++taps_;
    // The step adds to the present position: 160, 210, 260 and so on.
    if (auto* b = getChildByTag(TAG_BUTTON)) b->setPositionX(b->getPositionX() + kButtonStep);
    setStatus("Taps: " + std::to_string(taps_));
    host::Services::activity().vibrate(40);
}

void SampleScene::setStatus(const std::string& text)
{
    // Does nothing when no child has the tag or the one that has it is not a Label.
    if (auto* l = dynamic_cast<Label*>(getChildByTag(TAG_STATUS))) l->setString(text);
}

} // namespace app

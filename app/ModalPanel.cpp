/*
 * Builds a screen-sized layer that lives in the director's overlay list between open() and
 * close(). Callers fill it with boxes at depth 0; texts go to depth 1 and buttons to depth 2, so
 * they stay above the box whatever the order of adding.
 */
#include "app/ModalPanel.h"

#include "app/SamplePictures.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"

namespace app {

using namespace engine;

RefPtr<ModalPanel> ModalPanel::create(const Color4B& shade, bool modal)
{
    return makeRef<ModalPanel>(shade, modal);
}

bool ModalPanel::init(const Color4B& shade, bool modal)
{
    const Size vis = Director::getInstance()->getVisibleSize();
    if (!LayerColor::init(shade, vis.width, vis.height)) return false;
    if (modal) {
        auto block = EventListenerTouchOneByOne::create();
        block->setSwallowTouches(true);
        // Returning true claims the touch, and only a claimed touch is swallowed.
        block->onTouchBegan = [](Touch*, Event*) { return true; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(block, this);
    }
    return true;
}

void ModalPanel::open()
{
    if (open_) return;
    open_ = true;
    Director::getInstance()->addOverlay(this);
}

void ModalPanel::close()
{
    // A second close does nothing, so a timer, a button and an owner's destructor may each call
    // it.
    if (!open_) return;
    open_ = false;
    RefPtr<ModalPanel> keep(this); // the overlay list may hold the last reference
    Director::getInstance()->removeOverlay(this);
}

// The returned pointer is borrowed: the panel owns the label as its child. It is null when the
// label can't be made.
Label* ModalPanel::addText(const std::string& text, float size, Vec2 position, float width)
{
    auto label = Label::createWithSystemFont(text, "Arial", size, Size(width, 0), TextHAlignment::CENTER);
    if (!label) return nullptr;
    label->setPosition(position);
    addChild(label, 1);
    return label.get();
}

Button* ModalPanel::addButton(const std::string& title, Vec2 position, std::function<void()> onClick)
{
    // The button finds its pictures by frame name, so they must be registered before it is
    // created.
    SamplePictures::registerAll();
    auto b = Button::create(SamplePictures::BUTTON, SamplePictures::BUTTON_PRESSED, "",
                            Widget::TextureResType::PLIST);
    if (!b) return nullptr;
    b->setTitleFontName("Arial");
    b->setTitleFontSize(34);
    b->setTitleText(title);
    b->setPressedActionEnabled(true);
    b->setPosition(position);
    b->addClickEventListener([fn = std::move(onClick)](Ref*) {
        if (fn) fn();
    });
    addChild(b, 2);
    return b.get();
}

} // namespace app

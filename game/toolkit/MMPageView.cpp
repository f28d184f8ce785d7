/*
 * Extends the engine's page view with a filtered turn event and a row of guide dots. initPageGuide
 * stores the two picture names and creates the dots, and updatePageGuide later swaps pictures on
 * those same dots. Neither is called from the scrolling code here, so whoever turns the page must
 * also update the guide.
 */
#include "game/toolkit/MMPageView.h"

#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

engine::RefPtr<MMPageView> MMPageView::create()
{
    return engine::makeRef<MMPageView>();
}

bool MMPageView::init()
{
    return engine::PageView::init();
}

void MMPageView::setDirectionMMCustom(int direction)
{
    const auto d = static_cast<Direction>(direction);
    // Vertical raises the flag; other directions leave it as it was.
    if (d == Direction::VERTICAL) lastDragDown_ = true;
    setDirection(d);
}

bool MMPageView::scrollPages(engine::Vec2 offset)
{
    // The listener may release the view, so this reference keeps it alive until the method
    // returns.
    engine::RefPtr<MMPageView> keep(this);
    const bool scrolled = engine::PageView::scrollPages(offset);
    const auto dir = getTouchMoveDirection();
    const bool sideways = dir == TouchDirection::LEFT || dir == TouchDirection::RIGHT;
    if (scrolled && sideways && pgListener_) {
        auto listener = pgListener_; // the listener may replace itself
        listener(this, MMEventType_TURNING);
    }
    return scrolled;
}

void MMPageView::initPageGuide(int current, const std::string& onImage, const std::string& offImage,
                               float centreX, float y, float spacing, int z)
{
    const int n = static_cast<int>(getPages().size());
    if (n < 2) return;
    onImage_ = onImage;
    offImage_ = offImage;
    // Centres the row for both parities. With centreX 320 and spacing 30, four pages start at 320
    // - (60 - 15) = 275 and end at 365, while five start at 320 - 60 = 260 and end at 380.
    float x = n % 2 == 0 ? centreX - (static_cast<float>(n / 2) * spacing - spacing / 2)
                         : centreX - static_cast<float>((n - 1) / 2) * spacing;
    for (int i = 0; i < n; ++i) {
        // Dots of an earlier call give way to the new set.
        engine::Node::removeChildByTag(TAG_PAGE_GUIDE + i);
        engine::RefPtr<engine::Sprite> dot = MMUI::createSprite(i == current ? onImage : offImage,
                                                                engine::Vec2(x, y), engine::Vec2(0.5f, 0.5f));
        // On the view itself, above the inner container: the dots do not scroll.
        if (dot) engine::Node::addChild(dot, z, TAG_PAGE_GUIDE + i);
        x += spacing;
    }
}

void MMPageView::updatePageGuide(int current)
{
    const int n = static_cast<int>(getPages().size());
    // An empty onImage_ means no guide has been set up. Pages added since then have no dot and are
    // skipped, and a current outside the page range turns every dot off.
    if (n < 2 || onImage_.empty()) return;
    for (int i = 0; i < n; ++i)
        if (auto* dot = dynamic_cast<engine::Sprite*>(getPageGuide(i)))
            MMUtil::replaceSprite(dot, i == current ? onImage_ : offImage_);
}

engine::Node* MMPageView::getPageGuide(int i) const
{
    return engine::Node::getChildByTag(TAG_PAGE_GUIDE + i);
}

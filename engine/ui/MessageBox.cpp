/*
 * Shows message boxes as children of a single backdrop, which is made on first use, kept in a
 * static slot and listed among the director's overlays while boxes are open. MessageBox::show()
 * records and logs the message, builds the box, hides the older ones and puts it above them.
 * closeBox() takes a box away, then either reveals the one below or removes the overlay. Whether
 * anything is open is worked out from the director's overlay list, not kept in a flag, so a
 * director reset leaves no stale answer.
 */
#include "engine/ui/MessageBox.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/text/FontLookup.h"
#include "engine/text/Label.h"
#include "engine/ui/Layout.h"

#include <algorithm>

namespace engine {

namespace {

constexpr float kMaxWidth = 560;
constexpr float kSideMargin = 30;
constexpr float kPadding = 30;
constexpr float kGap = 20;
constexpr float kTitleSize = 30;
constexpr float kMessageSize = 26;
constexpr float kOkHeight = 84;
constexpr int kOkTag = 1;
constexpr uint8_t kBackdropAlpha = 110;

// The full-screen backdrop that holds the boxes; it takes every touch that
// misses their buttons.
class Backdrop : public Layout {
public:
    bool init() override
    {
        if (!Layout::init()) return false;
        setTouchEnabled(true);
        setBackGroundColorType(BackGroundColorType::SOLID);
        setBackGroundColor(Color3B::black());
        setBackGroundColorOpacity(kBackdropAlpha);
        return true;
    }
    std::string getDescription() const override { return "MessageBoxLayer"; }
    // The point is ignored, so even a touch outside the rectangle hits, but only while a box is
    // held.
    bool hitTest(const Vec2&) const override { return !children_.empty(); }
};

std::vector<MessageBox::Record>& records()
{
    static std::vector<MessageBox::Record> r;
    return r;
}

RefPtr<Backdrop>& backdropSlot()
{
    static RefPtr<Backdrop> b;
    return b;
}

bool isOverlay(Node* node)
{
    for (auto& o : Director::getInstance()->getOverlays())
        if (o.get() == node) return true;
    return false;
}

// The backdrop while it is on screen; null otherwise (also after the
// director was reset, which drops every overlay).
Backdrop* liveBackdrop()
{
    Backdrop* b = backdropSlot().get();
    return b && isOverlay(b) ? b : nullptr;
}

void closeBox(Node* box)
{
    Backdrop* b = liveBackdrop();
    // A null box, or one that no longer sits in a live backdrop, is ignored, so a second close
    // does nothing.
    if (!b || !box || box->getParent() != b) return;
    // The OK listener calls this from inside the box being closed, so the box must outlive its own
    // removal.
    RefPtr<Node> keep(box);
    b->removeChild(box);
    if (b->getChildrenCount() == 0) {
        Director::getInstance()->removeOverlay(b);
        return;
    }
    // The box below comes back into view.
    b->sortAllChildren();
    // After the sort, back() is the highest z left, which is the newest remaining box.
    b->getChildren().back()->setVisible(true);
}

RefPtr<Layout> makeBox(const std::string& message, const std::string& title, float screenWidth)
{
    const std::string font = FontLookup::cjkFallback().path;
    // A screen 480 wide gives a box of 420 and text of 360; from 620 up the box stays at 560.
    const float width = std::min(kMaxWidth, screenWidth - 2 * kSideMargin);
    const float textWidth = width - 2 * kPadding;

    auto box = Layout::create();
    auto ok = Layout::create();
    auto okText =
        Label::createWithTTF("OK", font, kTitleSize, Size(), TextHAlignment::CENTER, TextVAlignment::CENTER);
    if (!box || !ok || !okText) return {};
    box->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    box->setBackGroundColor(Color3B(250, 250, 250));
    box->setAnchorPoint(Vec2(0.5f, 0.5f));

    RefPtr<Label> titleLabel, messageLabel;
    if (!title.empty())
        titleLabel =
            Label::createWithTTF(title, font, kTitleSize, Size(textWidth, 0), TextHAlignment::CENTER);
    if (!message.empty())
        messageLabel =
            Label::createWithTTF(message, font, kMessageSize, Size(textWidth, 0), TextHAlignment::CENTER);

    const float titleH = titleLabel ? titleLabel->getContentSize().height : 0;
    const float messageH = messageLabel ? messageLabel->getContentSize().height : 0;
    // With a title 40 high and a message 60 high: 134, then + 80, + 60 and + 10 make 284, which
    // leaves 50 between the message and the OK bar.
    float height = kPadding + kOkHeight + kGap;
    if (messageLabel) height += messageH + kGap;
    if (titleLabel) height += titleH + kGap;
    height += kPadding - kGap;
    box->setContentSize(Size(width, height));

    // Top down: title, message, then the OK bar across the bottom.
    float y = height - kPadding;
    if (titleLabel) {
        titleLabel->setColor(Color3B(20, 20, 20));
        titleLabel->setPosition(width / 2, y - titleH / 2);
        box->addChild(titleLabel, 1);
        y -= titleH + kGap;
    }
    if (messageLabel) {
        messageLabel->setColor(Color3B(50, 50, 50));
        messageLabel->setPosition(width / 2, y - messageH / 2);
        box->addChild(messageLabel, 1);
    }

    ok->setTouchEnabled(true);
    ok->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    ok->setBackGroundColor(Color3B(232, 236, 244));
    ok->setContentSize(Size(width, kOkHeight));
    ok->setPosition(0, 0);
    okText->setColor(Color3B(0, 102, 255));
    okText->setPosition(width / 2, kOkHeight / 2);
    ok->addChild(okText, 1);
    // The listener captures a raw pointer because the box owns the button; a RefPtr here would be
    // a cycle that keeps the box alive.
    Node* boxNode = box.get();
    ok->addTouchEventListener([boxNode](Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) closeBox(boxNode);
    });
    box->addChild(ok, 2, kOkTag);
    return box;
}

} // namespace

void MessageBox::show(const std::string& message, const std::string& title)
{
    // Recorded before anything can fail, so shown() lists the message even if its box can't be
    // built.
    records().push_back({title, message, Clock::instance().wallSeconds()});
    Log::info("msgbox", title.empty() ? message : title + ": " + message);

    Director* d = Director::getInstance();
    RefPtr<Backdrop>& slot = backdropSlot();
    if (!slot) slot = makeRef<Backdrop>();
    if (!slot) return;
    // Boxes still in a backdrop that is no longer an overlay are dropped, or they would come back
    // under the new one.
    if (!isOverlay(slot)) slot->removeAllChildren();

    const Size visible = d->getVisibleSize();
    slot->setContentSize(visible);
    auto box = makeBox(message, title, visible.width);
    if (!box) return;
    box->setPosition(visible.width / 2, visible.height / 2);
    // Only the newest box is seen, as on the phone; the older ones wait below it.
    int z = 0;
    for (auto& c : slot->getChildren()) {
        // One above the highest z, not the child count: boxes at 0 and 2 give 3, where the count
        // would give 2 and a tie.
        z = std::max(z, c->getLocalZOrder() + 1);
        c->setVisible(false);
    }
    slot->addChild(box, z);
    if (!isOverlay(slot)) d->addOverlay(slot);
}

size_t MessageBox::openCount()
{
    Backdrop* b = liveBackdrop();
    return b ? b->getChildrenCount() : 0;
}

Node* MessageBox::topBox()
{
    Backdrop* b = liveBackdrop();
    if (!b || b->getChildrenCount() == 0) return nullptr;
    // Children may not be in z order yet, and back() is the top box only once they are.
    b->sortAllChildren();
    return b->getChildren().back().get();
}

Widget* MessageBox::topOkButton()
{
    Node* box = topBox();
    return box ? dynamic_cast<Widget*>(box->getChildByTag(kOkTag)) : nullptr;
}

void MessageBox::closeTop()
{
    closeBox(topBox());
}

void MessageBox::closeAll()
{
    // This ends because closeBox() removes what topBox() returned, and removing the last box takes
    // the backdrop off screen, which makes topBox() null.
    while (Node* box = topBox())
        closeBox(box);
}

const std::vector<MessageBox::Record>& MessageBox::shown()
{
    return records();
}

void MessageBox::clearRecord()
{
    records().clear();
}

} // namespace engine

/*
 * Drives the widgets with simulated touches and frames, then checks the events, positions and
 * texts that come out. Ui supplies atlas frames for buttons, an events list filled by the buttons
 * from makeButton(), and helpers that send a single finger through the director's dispatcher;
 * UiScroll and UiPages add a ready view to that. Touches act at once, but animations, page reports
 * and web loads need runFrames() before their results are read. The fixture is made afresh for
 * each test and not for each table row, so loops clear the shared lists and counters themselves.
 */
#include "engine/event/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/WebView.h"
#include "tests/support/FrameDriver.h"

#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;
using TE = Widget::TouchEventType;

namespace {

// Has to match the 100 x 40 pictures made in SetUp, because the frames cut a rectangle of this
// size out of them. Touch points in the tests rely on a button reaching 50 points sideways and 20
// up or down.
constexpr Size kButtonSize{100, 40};

class Ui : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Three flat pictures as atlas frames, so buttons need no files.
        for (const char* name : {"btn_n", "btn_p", "btn_d"}) {
            auto tex = Texture::createWithImage(Image::filled(100, 40, 200, 200, 200, 255), name);
            auto frame = SpriteFrame::create(tex, Rect(Vec2(), kButtonSize), false, name);
            SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
        }
        MessageBox::clearRecord();
    }
    void TearDown() override
    {
        // These settings are static, so a test that changed them would otherwise pass them on to
        // the next one.
        WebView::failNextLoad(false);
        WebView::setLinkOpener({});
        MessageBox::clearRecord();
        EngineFixture::TearDown();
    }

    // The position is in the parent's own space. Buttons made here report into the same events
    // list, so a test with several cannot tell them apart. An empty pressed or disabled name makes
    // a button without that picture.
    RefPtr<Button> makeButton(Node* parent, Vec2 pos, const std::string& pressed = "btn_p",
                              const std::string& disabled = "btn_d")
    {
        auto b = Button::create("btn_n", pressed, disabled, Widget::TextureResType::PLIST);
        b->setPosition(pos);
        b->addTouchEventListener([this](Ref*, TE t) { events.push_back(t); });
        parent->addChild(b);
        return b;
    }

    void touch(TouchPhase phase, Vec2 p) { director->getEventDispatcher()->dispatchTouch(phase, 0, p); }
    void tap(Vec2 p)
    {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }
    // A finger from `from` to `to` in steps of about `step` points, each step a moved touch.
    void drag(Vec2 from, Vec2 to, float step = 10, bool release = true)
    {
        touch(TouchPhase::Began, from);
        // At least one move is sent even when the distance is shorter than a step: 100 points at
        // step 10 give 10 moves, 3 points give 1. The last move lands on the end point, so the
        // release adds no movement.
        const int n = std::max(1, static_cast<int>((to - from).length() / step));
        for (int i = 1; i <= n; ++i)
            touch(TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / n));
        if (release) touch(TouchPhase::Ended, to);
    }

    // A listener under everything, to see which touches fall through.
    int* listenBelow()
    {
        auto l = EventListenerTouchOneByOne::create();
        // Returning false leaves the touch unclaimed, so only its beginning is counted: one tap
        // that falls through adds 1.
        l->onTouchBegan = [this](Touch*, Event*) {
            ++fellThrough;
            return false;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
        return &fellThrough;
    }

    std::vector<TE> events;
    int fellThrough = 0;
};

// ------------------------------------------------------------------ widgets and buttons

TEST_F(Ui, ButtonEndsOnlyWhenReleasedOnIt)
{
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 release;
        bool cancelled; // the touch is cancelled instead of released
        std::vector<TE> expected;
    };
    const Vec2 on(300, 300), off(300, 400);
    const std::vector<Case> cases = {
        {"tap", {}, on, false, {TE::BEGAN, TE::ENDED}},
        {"slide off", {off}, off, false, {TE::BEGAN, TE::MOVED, TE::CANCELED}},
        {"off and back", {off, on}, on, false, {TE::BEGAN, TE::MOVED, TE::MOVED, TE::ENDED}},
        {"cancelled touch", {}, on, true, {TE::BEGAN, TE::CANCELED}},
    };
    auto b = makeButton(scene, on);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        touch(TouchPhase::Began, on);
        EXPECT_TRUE(b->isHighlighted());
        for (Vec2 m : c.moves) {
            touch(TouchPhase::Moved, m);
            EXPECT_EQ(b->isHighlighted(), b->hitTest(m));
        }
        touch(c.cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, c.release);
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(b->isHighlighted());
    }
}

TEST_F(Ui, AButtonMayRemoveItsPopupWhenReleased)
{
    bool released = false;
    {
        // After this block the scene holds the only reference to the popup, so removing it
        // destroys popup, list and button while the button is still calling its listener.
        auto popup = testsupport::makeTracked<Layout>(&released);
        auto list = ScrollView::create();
        list->setContentSize(Size(400, 400));
        popup->addChild(list);
        scene->addChild(popup);
        auto b = makeButton(list, {200, 200});
        // A raw pointer, because a counted one would form a ring from popup to button to listener
        // and back, and the popup would never be released.
        Node* p = popup.get();
        b->addTouchEventListener([p](Ref*, TE t) {
            if (t == TE::ENDED) p->removeFromParent();
        });
    }
    tap({200, 200});
    EXPECT_TRUE(released);
    tap({200, 200}); // nothing left to hear it
}

TEST_F(Ui, RefusedTouchesFallThrough)
{
    struct Case {
        const char* name;
        void (*setUp)(Node* parent, Button* b);
        bool taken;
    };
    const std::vector<Case> cases = {
        {"plain", [](Node*, Button*) {}, true},
        {"not bright still works", [](Node*, Button* b) { b->setBright(false); }, true},
        {"hidden", [](Node*, Button* b) { b->setVisible(false); }, false},
        {"hidden ancestor", [](Node* p, Button*) { p->setVisible(false); }, false},
        {"disabled", [](Node*, Button* b) { b->setEnabled(false); }, false},
        {"touch disabled", [](Node*, Button* b) { b->setTouchEnabled(false); }, false},
    };
    listenBelow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto grand = Node::create();
        auto parent = Node::create();
        grand->addChild(parent);
        scene->addChild(grand);
        auto b = makeButton(parent, {200, 200});
        c.setUp(grand, b);
        events.clear();
        fellThrough = 0;
        tap({200, 200});
        EXPECT_EQ(!events.empty(), c.taken);
        EXPECT_EQ(fellThrough, c.taken ? 0 : 1);
        tap({200, 260}); // beside the button
        // The count runs on from the first tap: a taken tap left 0 and this one makes it 1, a
        // refused tap left 1 and this one makes it 2.
        EXPECT_EQ(fellThrough, c.taken ? 1 : 2);
        grand->removeFromParent();
    }
}

TEST_F(Ui, HitTestFollowsScaledAndRotatedParents)
{
    auto parent = Node::create();
    parent->setPosition(500, 500);
    parent->setScale(2);
    parent->setRotation(90);
    scene->addChild(parent);
    auto b = makeButton(parent, {0, 0});
    // On screen the 100 x 40 button is 80 wide and 200 high around (500, 500).
    const std::vector<std::pair<Vec2, bool>> cases = {
        {{500, 500}, true},  {{500, 590}, true},  {{500, 410}, true},  {{535, 500}, true},
        {{590, 500}, false}, {{545, 500}, false}, {{500, 610}, false},
    };
    // The box covers x 460 to 540 and y 400 to 600. Without the rotation it would be 200 wide and
    // 80 high, so (590, 500) would hit and (500, 590) would miss.
    for (const auto& [p, hit] : cases) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(b->hitTest(p), hit);
        events.clear();
        tap(p);
        EXPECT_EQ(!events.empty(), hit);
    }
}

TEST_F(Ui, PressZoomScalesThePicturesNotTheButton)
{
    auto b = makeButton(scene, {300, 300});
    b->setPressedActionEnabled(true);
    // The zoom is added to 1 and applied to the inner renderer, so pressed pictures stand at 1 -
    // 0.1 = 0.9. With the button's own 0.9 they appear at 0.81, yet the button's scale and content
    // size stay as they were set.
    b->setZoomScale(-0.1f);
    b->setScale(0.9f); // the game's own scale
    touch(TouchPhase::Began, {300, 300});
    runFrames(6);
    EXPECT_FLOAT_EQ(b->getVirtualRenderer()->getScale(), 0.9f);
    EXPECT_FLOAT_EQ(b->getScale(), 0.9f);
    EXPECT_EQ(b->getContentSize(), kButtonSize);
    touch(TouchPhase::Ended, {300, 300});
    runFrames(6);
    EXPECT_FLOAT_EQ(b->getVirtualRenderer()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(b->getScale(), 0.9f);
}

TEST_F(Ui, PictureFollowsBrightAndPress)
{
    struct Case {
        std::string pressed, disabled;
        bool bright, highlighted;
        std::string shown;
        Color3B tint;
    };
    const Color3B white = Color3B::white();
    // A missing picture falls back to the normal one. Without a pressed picture it is shown
    // untinted; without a disabled one it gets the kDimmed tint, so the button still looks
    // different when it is not bright.
    const std::vector<Case> cases = {
        {"btn_p", "btn_d", true, false, "btn_n", white},
        {"btn_p", "btn_d", true, true, "btn_p", white},
        {"", "btn_d", true, true, "btn_n", white},
        {"btn_p", "btn_d", false, false, "btn_d", white},
        {"btn_p", "", false, false, "btn_n", Button::kDimmed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown + (c.bright ? " bright" : " dim") + (c.highlighted ? " pressed" : ""));
        auto b = makeButton(scene, {300, 300}, c.pressed, c.disabled);
        b->setBright(c.bright);
        b->setHighlighted(c.highlighted);
        EXPECT_EQ(b->getDumpPicture(), c.shown);
        ASSERT_NE(b->getShownPicture(), nullptr);
        EXPECT_TRUE(b->getShownPicture()->isVisible());
        EXPECT_EQ(b->getShownPicture()->getColor(), c.tint);
        b->removeFromParent();
    }
}

TEST_F(Ui, ColourAndOpacityReachTitlePictureAndChildren)
{
    auto b = makeButton(scene, {300, 300});
    b->setTitleText("OK");
    b->setTitleColor(Color3B(0, 200, 100));
    auto badge = Sprite::create();
    b->addChild(badge);
    // The colour is multiplied into each part by channel: the title's 200 becomes 200 * 128 / 255
    // = 100 and its 100 becomes 50. White parts end at 128, and full opacity falls to 128 in the
    // same way.
    b->setColor(Color3B(128, 128, 128));
    b->setOpacity(128);

    EXPECT_EQ(b->getDumpText(), "OK");
    Label* title = b->getTitleLabel();
    EXPECT_EQ(title->getDisplayedColor(), Color3B(0, 100, 50));
    EXPECT_EQ(title->getDisplayedOpacity(), 128);
    EXPECT_EQ(b->getShownPicture()->getDisplayedColor(), Color3B(128, 128, 128));
    EXPECT_EQ(b->getShownPicture()->getDisplayedOpacity(), 128);
    EXPECT_EQ(badge->getDisplayedColor(), Color3B(128, 128, 128));
    EXPECT_EQ(badge->getDisplayedOpacity(), 128);
}

// ------------------------------------------------------------------ scroll view

class UiScroll : public Ui {
protected:
    void SetUp() override
    {
        Ui::SetUp();
        view = ScrollView::create();
        view->setContentSize(Size(300, 300));
        // The content is 600 points taller than the view, so the container's y runs from 300 - 900
        // = -600 at the top to 0 at the bottom.
        view->setInnerContainerSize(Size(300, 900));
        view->setPosition(100, 100);
        scene->addChild(view);
    }
    RefPtr<ScrollView> view;
};

TEST_F(UiScroll, StartsAtTheTopAndJumpsByPercent)
{
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -600));
    view->jumpToBottom();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    view->jumpToPercentVertical(50);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -300));
    view->scrollToTop(0.5f, true);
    runFrames(31);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -600));
}

TEST_F(UiScroll, ADragPastTwelvePointsCancelsThePress)
{
    struct Case {
        float distance;
        std::vector<TE> expected;
        bool scrolled;
    };
    // The distances lie just either side of the threshold. Below it the button keeps the touch and
    // ends normally; above it the view takes over, the button hears a cancel in place of the move,
    // and no ENDED follows.
    const std::vector<Case> cases = {
        {11, {TE::BEGAN, TE::MOVED, TE::ENDED}, false},
        {13, {TE::BEGAN, TE::CANCELED}, true},
    };
    // The button sits in the middle of the view, on the inner container.
    auto b = makeButton(view, {150, 750});
    // At the top position the button's (150, 750) lands at x 100 + 150 = 250 and y 100 - 600 + 750
    // = 250.
    const Vec2 start(250, 250);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        view->jumpToTop();
        events.clear();
        touch(TouchPhase::Began, start);
        touch(TouchPhase::Moved, start + Vec2(0, c.distance));
        touch(TouchPhase::Ended, start + Vec2(0, c.distance));
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(view->getInnerContainerPosition().y > -600, c.scrolled);
        runFrames(60);
    }
}

TEST_F(UiScroll, DragScrollsWithoutBounceInsideTheEdges)
{
    view->setBounceEnabled(false);
    view->setInertiaScrollEnabled(false);
    drag({250, 250}, {250, 350});
    // The steps before the finger passes the threshold do not scroll.
    const float y = view->getInnerContainerPosition().y;
    // All 100 points would give -500. The early steps lost to the threshold must cost less than 20
    // of them.
    EXPECT_GT(y, -600 + 80);
    EXPECT_LE(y, -500);
    drag({250, 350}, {250, 100}); // down past the top edge: held at the top
    EXPECT_EQ(view->getInnerContainerPosition().y, -600);
}

TEST_F(UiScroll, BounceSpringsBackAfterRelease)
{
    drag({250, 300}, {250, 150}); // pull the top down past its edge
    EXPECT_LT(view->getInnerContainerPosition().y, -600);
    runFrames(30);
    EXPECT_EQ(view->getInnerContainerPosition().y, -600);
}

TEST_F(UiScroll, TouchesOutsideTheViewNeverReachChildren)
{
    listenBelow();
    // Half of this button hangs below the view's bottom edge (y 100).
    auto b = makeButton(view, {150, 600 + 0});
    // The button itself spans y 80 to 120 and says yes at 95, so the refusal below has to come
    // from the view around it.
    ASSERT_TRUE(b->hitTest({250, 95}));
    tap({250, 95});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(fellThrough, 1);
    tap({250, 105});
    EXPECT_EQ(events, (std::vector<TE>{TE::BEGAN, TE::ENDED}));
}

TEST_F(UiScroll, ChildrenLiveInTheInnerContainer)
{
    auto b = makeButton(view, {150, 750});
    b->setTag(7);
    EXPECT_EQ(b->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildByTag(7), b.get());
    // The view's own getChildByTag() searches the container, while the same call through a Node
    // pointer looks at direct children only. The result depends on the pointer's type, so code
    // holding a Node* will not find the button.
    EXPECT_EQ(static_cast<Node*>(view.get())->getChildByTag(7), nullptr);
    view->removeAllChildren();
    EXPECT_EQ(view->getChildrenCount(), 0u);
    EXPECT_EQ(b->getParent(), nullptr);
}

// ------------------------------------------------------------------ page view

class UiPages : public Ui {
protected:
    void SetUp() override
    {
        Ui::SetUp();
        pages = PageView::create();
        pages->setContentSize(Size(600, 400));
        for (int i = 0; i < 3; ++i)
            pages->addPage(Layout::create());
        // In points: a drag of -200 turns the page and one of -140 does not. Pages lie 600 apart,
        // the width of the view.
        pages->setCustomScrollThreshold(160);
        // The index is read inside the callback, so turns also shows that the current page is
        // updated before the event is sent.
        pages->addEventListener(
            [this](Ref*, PageView::EventType) { turns.push_back(pages->getCurrentPageIndex()); });
        pages->setDragCallback([this](PageView*, float) { ++dragSteps; });
        scene->addChild(pages);
    }
    RefPtr<PageView> pages;
    std::vector<int> turns;
    int dragSteps = 0;
};

TEST_F(UiPages, ReleaseTurnsOrSnapsBackThenReports)
{
    struct Case {
        const char* name;
        int from;
        Vec2 delta;
        int to;
    };
    const std::vector<Case> cases = {
        {"past the threshold", 0, {-200, 0}, 1},  {"short of it", 1, {-140, 0}, 1},
        {"back past it", 1, {200, 0}, 0},         {"before the first page", 0, {300, 0}, 0},
        {"after the last page", 2, {-300, 0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pages->setCurrentPageIndex(c.from);
        turns.clear();
        dragSteps = 0;
        drag({300, 200}, Vec2(300, 200) + c.delta);
        EXPECT_GT(dragSteps, 0);
        EXPECT_TRUE(turns.empty()); // not before it settles
        runFrames(20);
        // A report comes even when the page stays the same: the short drag from page 1 settles on
        // 1 and still yields {1}.
        EXPECT_EQ(turns, std::vector<int>{c.to});
        EXPECT_EQ(pages->getInnerContainerPosition().x, -600.0f * c.to);
    }
}

TEST_F(UiPages, VerticalDragNeitherTurnsNorCallsTheDragHook)
{
    // The 280 points are more than the 160 that turn a page, so it is the direction that keeps the
    // pages still.
    drag({300, 100}, {300, 380});
    runFrames(20);
    EXPECT_EQ(dragSteps, 0);
    EXPECT_TRUE(turns.empty());
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
}

TEST_F(UiPages, ScrollToPageAnimatesThenReports)
{
    pages->scrollToPage(2);
    runFrames(10);
    EXPECT_TRUE(turns.empty());
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    runFrames(10);
    EXPECT_EQ(turns, std::vector<int>{2});
    EXPECT_EQ(pages->getInnerContainerPosition().x, -1200);
    pages->setCurrentPageIndex(0);
    runFrames(20);
    EXPECT_EQ(turns.size(), 1u); // a jump is not a turn
}

TEST_F(UiPages, AFingerThatCatchesATurnWithoutDraggingLetsItSettle)
{
    // Caught mid-turn by a tap, or by a finger that goes no further than a
    // tap: on release the pages settle on the nearest page, and report it.
    for (float wobble : {0.0f, 3.0f}) {
        SCOPED_TRACE(wobble);
        pages->setCurrentPageIndex(0);
        turns.clear();
        pages->scrollToPage(1);
        runFrames(6);
        // Proves the turn is still under way when the finger comes down; otherwise nothing would
        // be caught.
        ASSERT_TRUE(turns.empty());
        drag({300, 200}, {300 + wobble, 200}, 10);
        runFrames(30);
        ASSERT_EQ(turns.size(), 1u);
        // Either page is accepted. What matters is that the container rests exactly on the page it
        // reported and not between two.
        const float x = pages->getInnerContainerPosition().x;
        EXPECT_EQ(x, -600.0f * turns[0]);
    }
}

TEST_F(UiPages, AButtonOnAPageIsCancelledBySwiping)
{
    auto b = makeButton(pages->getPage(0), {300, 200});
    // Steps below the scroll threshold may reach the button as moves first, so only the first and
    // last events are checked.
    drag({300, 200}, {100, 200});
    EXPECT_EQ(events.front(), TE::BEGAN);
    EXPECT_EQ(events.back(), TE::CANCELED);
    runFrames(20);
    EXPECT_EQ(turns, std::vector<int>{1});
}

// ------------------------------------------------------------------ web view

TEST_F(Ui, WebViewReportsOnTheNextFrame)
{
    struct Case {
        const char* name;
        bool allow, fail;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"loads", true, false, "finish https://example.org/p"},
        {"fails", true, true, "fail https://example.org/p"},
        {"refused", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got;
        auto web = WebView::create();
        web->setContentSize(Size(600, 500));
        // A false answer stops the load: neither callback runs and the URL stays empty. A load
        // that fails later keeps its URL.
        web->setOnShouldStartLoading([&](WebView*, const std::string&) { return c.allow; });
        web->setOnDidFinishLoading([&](WebView*, const std::string& url) { got = "finish " + url; });
        web->setOnDidFailLoading([&](WebView*, const std::string& url) { got = "fail " + url; });
        scene->addChild(web);
        WebView::failNextLoad(c.fail);
        web->loadURL("https://example.org/p");
        EXPECT_EQ(got, "");
        runFrames(1);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(web->getURL(), c.allow ? "https://example.org/p" : "");
        // The callbacks hold got and the case by reference, so the view is taken out before those
        // go.
        web->removeFromParent();
        WebView::failNextLoad(false);
    }
}

TEST_F(Ui, WebViewOpensWebPagesOnlyWhenClicked)
{
    std::vector<std::string> opened;
    WebView::setLinkOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto web = WebView::create();
    web->setContentSize(Size(600, 500));
    scene->addChild(web);
    // The file address can be loaded, but a click on it opens nothing. The upper-case scheme does
    // open, so the scheme has to be matched without regard to case.
    for (const char* url : {"https://example.org/a", "file:///etc/passwd", "HTTP://example.org/b"}) {
        web->loadURL(url);
        runFrames(1);
        tap({300, 250});
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a", "HTTP://example.org/b"}));
}

TEST_F(Ui, WebViewSaysSoWhenNoBrowserOpens)
{
    // Collects the direct child labels in child order, address first and hint second. Adding them
    // to the view in another order would break the comparisons.
    auto hintText = [](WebView* web) {
        std::vector<std::string> texts;
        for (auto& c : web->getChildren())
            if (auto* l = dynamic_cast<Label*>(c.get())) texts.push_back(l->getString());
        return texts;
    };
    auto web = WebView::create();
    web->setContentSize(Size(600, 500));
    scene->addChild(web);
    web->loadURL("https://example.org/a");
    runFrames(1);
    const std::vector<std::string> ready = {"https://example.org/a", "Open in browser"};
    const std::vector<std::string> failed = {"https://example.org/a", "No browser could be opened"};
    EXPECT_EQ(hintText(web.get()), ready);

    for (const bool opens : {false, true}) {
        WebView::setLinkOpener([&](const std::string&) { return opens; });
        tap({300, 250});
        EXPECT_EQ(hintText(web.get()), opens ? ready : failed) << opens;
        if (!opens) {
            web->reload(); // a new load offers the link again
            runFrames(1);
            EXPECT_EQ(hintText(web.get()), ready);
        }
    }
    // The last opener still refers to the loop variable, which is gone by now, so it has to be
    // replaced before the next tap.
    WebView::setLinkOpener({});
    tap({300, 250});
    EXPECT_EQ(hintText(web.get()), failed) << "no opener at all";
}

// ------------------------------------------------------------------ message box

TEST_F(Ui, MessageBoxesStackAndCloseNewestFirst)
{
    listenBelow();
    auto below = makeButton(scene, {375, 100});
    MessageBox::show("first", "");
    MessageBox::show("second", "Title");
    // openCount() is the number of boxes still open, while shown() is a record in order of
    // showing, so index 1 is the second box.
    ASSERT_EQ(MessageBox::openCount(), 2u);
    ASSERT_EQ(MessageBox::shown().size(), 2u);
    EXPECT_EQ(MessageBox::shown()[1].title, "Title");
    EXPECT_EQ(MessageBox::shown()[1].message, "second");

    // The backdrop takes touches anywhere else.
    tap({375, 100});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(fellThrough, 0);

    std::vector<std::string> order;
    // topOkButton() returns null once no box is left, which ends the loop. The labels are read
    // before the tap, since the tap closes the box.
    while (Widget* ok = MessageBox::topOkButton()) {
        const Node* box = MessageBox::topBox();
        // Only the newest box is on screen.
        for (auto& other : box->getParent()->getChildren())
            EXPECT_EQ(other->isVisible(), other.get() == box);
        for (auto& c : box->getChildren())
            if (auto* l = dynamic_cast<Label*>(c.get())) order.push_back(l->getString());
        const Size s = ok->getContentSize();
        tap(ok->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
    }
    // An empty title adds no label, so the first box gives one text and not two. The OK button's
    // own text is absent because only direct child labels are collected.
    EXPECT_EQ(order, (std::vector<std::string>{"Title", "second", "first"}));
    EXPECT_EQ(MessageBox::openCount(), 0u);
    EXPECT_TRUE(director->getOverlays().empty());

    tap({375, 100});
    EXPECT_EQ(events, (std::vector<TE>{TE::BEGAN, TE::ENDED}));
}

TEST_F(Ui, MessageBoxStartsCleanAfterAReset)
{
    MessageBox::show("left over", "");
    // The boxes are kept in static state, so the reset has to clear it too; a leftover entry would
    // make the later count 2.
    director->resetForTests();
    EXPECT_EQ(MessageBox::openCount(), 0u);
    auto s = Scene::create();
    director->runWithScene(s);
    runFrames(1);
    MessageBox::show("fresh", "");
    EXPECT_EQ(MessageBox::openCount(), 1u);
    MessageBox::closeAll();
    EXPECT_EQ(MessageBox::openCount(), 0u);
}

} // namespace

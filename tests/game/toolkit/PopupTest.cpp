// Popups on the virtual clock: the show animations, the close results and
// their timing, closing only once, modal swallowing with stacked popups, a
// popup with a missing picture, the close button's entrance, and the
// message popup's text, and the moments a popup gives the window's figures.
#include "game/toolkit/MMBasePopup.h"
#include "game/toolkit/MessagePop.h"

#include "engine/backend/FrameStats.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/InitScene.h"
#include "tests/support/FrameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

using testsupport::worldCentre;

// A bare popup: modal, with the game's backdrop; each test adds the picture.
class TestPop : public MMBasePopup {
public:
    // Returns false as soon as the base init fails, so a popup without its modal layer never
    // counts as ready. The dimmed backdrop set here is the node the tests look up by
    // TAG_BACK_LAYER.
    bool init() override
    {
        if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
        setBackLayerColor(Color4B(0, 0, 0, 150));
        return true;
    }
    // Counts the calls and does nothing else, so a test can tell a show that ended once from one
    // that never ended or ended twice.
    void endShowPopup() override { ++shown; }
    // The last test expects this text as the name of a section in the figures, and the same text
    // with ".closed" added for the section after the close.
    std::string getDescription() const override { return "TestPop"; }
    // Lets a test ask which popup claimed a touch. It is null once removeModal has run, so callers
    // must not use it after that without a check.
    EventListenerTouchOneByOne* listener() const { return modalListener.get(); }

    int shown = 0;
};

// Runs the tests on the fixture's own director and scene. The tests that use openPop gather close
// results in one list, in the order they arrive, so a loop over several cases has to clear that
// list itself.
class PopupTest : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        visible = director->getVisibleSize();
    }
    void TearDown() override
    {
        // The shared InitScene outlives a single test, and one test below gives it an audio
        // engine. It is reset here, before the engine fixture is torn down, so that the next test
        // does not inherit it.
        InitScene::resetSharedInstanceForTests();
        EngineFixture::TearDown();
    }

    // Builds a popup and adds it to the scene without showing it. The returned reference keeps the
    // popup alive after a close has removed it from its parent, which is why tests can still query
    // it then.
    RefPtr<TestPop> openPop(MMBasePopup::ShowType t, const std::string& picture = "popup_s.png", int z = 1000)
    {
        auto pop = makeRef<TestPop>();
        pop->setPopup(picture, false, t, 0);
        pop->closeCallback = [this](int r) { results.push_back(r); };
        scene->addChild(pop, z);
        return pop;
    }

    void touch(TouchPhase phase, Vec2 p, int id = 0)
    {
        director->getEventDispatcher()->dispatchTouch(phase, id, p);
    }
    // Began and Ended arrive with no frame between them, so no animation moves during a tap. The
    // id tells fingers apart: a second tap with another id counts as a different touch.
    void tap(Vec2 p, int id = 0)
    {
        touch(TouchPhase::Began, p, id);
        touch(TouchPhase::Ended, p, id);
    }

    Size visible;
    std::vector<int> results;
};

// Frame counts stand for time at 60 frames a second: the scaling show takes 24 frames or 0.4 s,
// the other three 78 frames or 1.3 s. Each case checks the frame before the end as well as the end
// itself, so a show that finishes early fails too.
TEST_F(PopupTest, ShowAnimationsReachTheirMarksOnTime)
{
    struct Case {
        MMBasePopup::ShowType type;
        // A value of 1.5 puts the picture's position half a screen beyond the far edge, so it
        // starts out of view and travels to 0.5, the centre.
        Vec2 start;    // in visible-size fractions
        int endFrames; // frames until endShowPopup
    };
    const Case cases[] = {
        {MMBasePopup::SHOW_TYPE_SCALE, {0.5f, 0.5f}, 24},
        {MMBasePopup::SHOW_TYPE_TOP, {0.5f, 1.5f}, 78},
        {MMBasePopup::SHOW_TYPE_RIGHT, {1.5f, 0.5f}, 78},
        {MMBasePopup::SHOW_TYPE_FADE, {0.5f, 0.5f}, 78},
    };
    const Vec2 centre(visible.width / 2, visible.height / 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto pop = openPop(c.type);
        Sprite* picture = pop->getPopup();
        ASSERT_NE(picture, nullptr);
        // Adding the popup to the scene must show neither picture nor backdrop; both wait for
        // startShowPopup. The start position, however, is already set at this point.
        EXPECT_FALSE(picture->isVisible());
        EXPECT_FALSE(pop->getChildByTag(MMBasePopup::TAG_BACK_LAYER)->isVisible());
        EXPECT_NEAR(picture->getPositionX(), c.start.x * visible.width, 1e-3);
        EXPECT_NEAR(picture->getPositionY(), c.start.y * visible.height, 1e-3);

        pop->startShowPopup();
        EXPECT_TRUE(pop->getChildByTag(MMBasePopup::TAG_BACK_LAYER)->isVisible());
        EXPECT_TRUE(picture->isVisible());
        if (c.type == MMBasePopup::SHOW_TYPE_SCALE) {
            // The scaling show overshoots: it starts at 0.1, reaches 1.3 at frame 12 and settles
            // at 1.0 by frame 24.
            EXPECT_NEAR(picture->getScale(), 0.1f, 1e-4);
            runFrames(12);
            EXPECT_NEAR(picture->getScale(), 1.3f, 1e-3);
        }
        if (c.type == MMBasePopup::SHOW_TYPE_FADE) {
            EXPECT_EQ(picture->getOpacity(), 0);
        }

        // Stops one frame short of the end. The scaling case has already used 12 frames, so it
        // runs 24 - 1 - 12 = 11 more; the others run 78 - 1 = 77.
        runFrames(c.endFrames - 1 - (c.type == MMBasePopup::SHOW_TYPE_SCALE ? 12 : 0));
        EXPECT_EQ(pop->shown, 0);
        runFrames(1);
        EXPECT_EQ(pop->shown, 1);
        EXPECT_NEAR(picture->getScale(), 1.0f, 1e-3);
        EXPECT_NEAR(picture->getPositionX(), centre.x, 1e-2);
        EXPECT_NEAR(picture->getPositionY(), centre.y, 1e-2);
        EXPECT_EQ(picture->getOpacity(), 255);
        // One more second shows that the end of the show is reported once and not again by an
        // action that keeps running.
        runSeconds(1);
        EXPECT_EQ(pop->shown, 1);
        pop->closePopup();
    }
}

// No frame runs between the show and the checks, so endShowPopup must be called from inside
// startShowPopup. Unknown values such as 9 and -1 take the same path as the normal type, so they
// cannot leave a popup hidden while it swallows touches.
TEST_F(PopupTest, AppearAtOnceAndUnknownShowTypesEndTheShowAtOnce)
{
    for (int type : {MMBasePopup::SHOW_TYPE_NORMAL, 9, -1}) {
        SCOPED_TRACE(type);
        auto pop = openPop(type);
        pop->startShowPopup();
        EXPECT_EQ(pop->shown, 1);
        EXPECT_TRUE(pop->getPopup()->isVisible());
        pop->closePopup();
    }
}

// startClosePopup passes on the result it is given after a 12-frame animation, while closePopup
// takes no result and reports 1 at once. The default close button goes through the animated way
// and reports 0.
TEST_F(PopupTest, ClosesReportTheirResultAndRemoveThePopup)
{
    struct Case {
        const char* name;
        std::function<void(TestPop*)> close;
        int result;
        int framesToReport;
    };
    // Gives the last case's lambda a name for the fixture, whose tap it needs; the other cases
    // capture nothing.
    auto& self = *this;
    const Case cases[] = {
        {"animated 2", [](TestPop* p) { p->startClosePopup(2); }, 2, 12},
        {"animated 0", [](TestPop* p) { p->startClosePopup(0); }, 0, 12},
        {"immediate", [](TestPop* p) { p->closePopup(); }, 1, 0},
        {"default close button", [&self](TestPop* p) { self.tap(worldCentre(p->getCloseButton())); }, 0, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        auto pop = openPop(MMBasePopup::SHOW_TYPE_SCALE);
        const Size ps = pop->getPopup()->getContentSize();
        // The button sits in the middle of the picture, and the wait below outlasts the 24-frame
        // show, so the tap meets a picture at rest in its final place.
        ASSERT_NE(pop->setCloseButton(Vec2(ps.width / 2, ps.height / 2), "pb_close.png", ""), nullptr);
        pop->startShowPopup();
        runSeconds(0.5);

        // The callback runs while the popup is still in the scene graph.
        bool attached = false;
        // Replaces the callback set by openPop. It captures the loop's locals by reference, which
        // holds because the result arrives before this pass of the loop ends.
        pop->closeCallback = [&](int r) {
            results.push_back(r);
            attached = pop->getParent() == scene;
        };
        c.close(pop.get());
        if (c.framesToReport > 0) {
            // Runs 11 of the 12 frames: nothing may be reported yet, the popup is still attached
            // and the picture has nearly shrunk to 0.1. The twelfth frame then reports and removes
            // in one go.
            runFrames(c.framesToReport - 1);
            EXPECT_TRUE(results.empty());
            EXPECT_EQ(pop->getParent(), scene);
            EXPECT_NEAR(pop->getPopup()->getScale(), 0.1f, 0.1f);
            runFrames(1);
        }
        EXPECT_EQ(results, std::vector<int>{c.result});
        EXPECT_TRUE(attached);
        EXPECT_EQ(pop->getParent(), nullptr);
        EXPECT_FALSE(pop->getChildByTag(MMBasePopup::TAG_BACK_LAYER)->isVisible());
    }
}

// The first close fixes the result and later ones are ignored, whichever mix of animated and
// immediate is used. A caller can therefore act on the result without guarding against a second
// callback.
TEST_F(PopupTest, OnlyTheFirstCloseCounts)
{
    struct Case {
        const char* name;
        std::function<void(TestPop*)> first, second;
        int result;
    };
    const Case cases[] = {
        {"animated twice", [](TestPop* p) { p->startClosePopup(2); },
         [](TestPop* p) { p->startClosePopup(0); }, 2},
        {"animated then immediate", [](TestPop* p) { p->startClosePopup(2); },
         [](TestPop* p) { p->closePopup(); }, 2},
        {"immediate then animated", [](TestPop* p) { p->closePopup(); },
         [](TestPop* p) { p->startClosePopup(2); }, 1},
        {"immediate twice", [](TestPop* p) { p->closePopup(); }, [](TestPop* p) { p->closePopup(); }, 1},
        {"without animation then animated", [](TestPop* p) { p->endClosePopupPre(0); },
         [](TestPop* p) { p->startClosePopup(2); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        auto pop = openPop(MMBasePopup::SHOW_TYPE_SCALE);
        pop->startShowPopup();
        runSeconds(0.5);
        c.first(pop.get());
        // Three frames are well inside the 12-frame close, so for the animated cases the second
        // close meets one still in progress. The same call a second later meets a popup that has
        // already gone.
        runFrames(3);
        c.second(pop.get());
        runSeconds(1);
        c.second(pop.get());
        runSeconds(1);
        EXPECT_EQ(results, std::vector<int>{c.result});
        // The closing flag stays set after the popup is gone; it is what a late call can still be
        // checked against.
        EXPECT_TRUE(pop->isClosing());
    }
}

// A show requested during a close must not start a show action, call endShowPopup again or stop
// the shrinking. Otherwise the two animations would pull the picture's scale in opposite
// directions.
TEST_F(PopupTest, ClosingPopupDoesNotShowAgain)
{
    for (int type : {MMBasePopup::SHOW_TYPE_SCALE, MMBasePopup::SHOW_TYPE_NORMAL}) {
        SCOPED_TRACE(type);
        results.clear();
        auto pop = openPop(type);
        pop->startShowPopup();
        runSeconds(0.5);
        const int shown = pop->shown;
        Sprite* picture = pop->getPopup();

        pop->startClosePopup(2);
        runFrames(3);
        // Sampled just before the late show, so one frame later the scale can be compared with it:
        // smaller means the close still has control.
        const float shrinking = picture->getScale();
        pop->startShowPopup();
        EXPECT_EQ(picture->getActionByTag(MMBasePopup::ACTION_TAG_SHOW), nullptr);
        EXPECT_EQ(pop->shown, shown);
        runFrames(1);
        EXPECT_LT(picture->getScale(), shrinking) << "the close goes on shrinking the picture";
        runSeconds(1);
        EXPECT_EQ(results, std::vector<int>{2});
        EXPECT_EQ(pop->getParent(), nullptr);

        // Nor does a popup that has closed at once.
        auto quick = openPop(type);
        // Closed before it was ever shown, so backdrop and picture start out hidden and the
        // refused show has to leave them so. This close adds a 1 to the results, which the next
        // pass clears.
        quick->closePopup();
        quick->startShowPopup();
        EXPECT_FALSE(quick->getChildByTag(MMBasePopup::TAG_BACK_LAYER)->isVisible());
        EXPECT_FALSE(quick->getPopup()->isVisible());
        EXPECT_EQ(quick->shown, 0);
    }
}

TEST_F(PopupTest, MessagePopCloseButtonTappedTwiceGivesOneResult)
{
    InitScene::sharedInstance()->audioEngine = makeRef<AudioEngineMN>();
    auto pop = MessagePop::create("hello");
    ASSERT_TRUE(pop);
    pop->closeCallback = [this](int r) { results.push_back(r); };
    scene->addChild(pop, 1000);
    pop->startShowPopup();
    runSeconds(0.5);

    auto* close = dynamic_cast<Button*>(pop->getPopup()->getChildByTag(MessagePop::TAG_CLOSE));
    ASSERT_NE(close, nullptr);
    const Vec2 at = worldCentre(close);
    // The first tap disables the button at once. The second comes two frames later from another
    // finger, while the close is still animating, and must not add a second result.
    tap(at);
    EXPECT_FALSE(close->isEnabled());
    runFrames(2);
    tap(at, 1);
    runSeconds(1);
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_EQ(pop->getParent(), nullptr);
}

// Follows one tap position through the popup's life: before the show, while it is open and after
// it has closed. The button underneath may react only in the last stage.
TEST_F(PopupTest, ModalPopupSwallowsTouchesButItsButtonsWork)
{
    int below = 0;
    auto under = Button::create("btn_under.png");
    under->setPosition(Vec2(60, 60));
    under->addTouchEventListener([&](Ref*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::ENDED) ++below;
    });
    scene->addChild(under);

    auto pop = MessagePop::create("modal");
    pop->closeCallback = [this](int r) { results.push_back(r); };
    scene->addChild(pop, 1000);

    // Still hidden before its show, it already swallows.
    tap(worldCentre(under));
    EXPECT_EQ(below, 0);

    pop->startShowPopup();
    runSeconds(0.5);
    tap(worldCentre(under));
    // A tap near the corner of the screen is swallowed too, and it does not close the popup: the
    // results stay empty until the close button is used.
    tap(Vec2(visible.width - 10, 10));
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(results.empty());

    tap(worldCentre(pop->getPopup()->getChildByTag(MessagePop::TAG_CLOSE)));
    runSeconds(0.5);
    EXPECT_EQ(results, std::vector<int>{1});

    tap(worldCentre(under));
    EXPECT_EQ(below, 1);
}

// With equal z the popup added later takes the touch first, and with a higher z the upper one
// does. Both cases are checked because the order must not depend on callers raising z.
TEST_F(PopupTest, NewerStackedPopupTakesTouchesFirst)
{
    for (int newerZ : {1000, 1010}) {
        SCOPED_TRACE(newerZ);
        auto older = openPop(MMBasePopup::SHOW_TYPE_SCALE, "popup_s.png", 1000);
        auto newer = openPop(MMBasePopup::SHOW_TYPE_SCALE, "popup_s.png", newerZ);
        older->startShowPopup();
        newer->startShowPopup();
        runSeconds(0.5);

        const Vec2 p(visible.width / 2, 20);
        touch(TouchPhase::Began, p);
        EXPECT_TRUE(newer->listener()->hasClaimed(0));
        EXPECT_FALSE(older->listener()->hasClaimed(0));
        // Ends the touch so that its id 0 is free again; the next Began with the same id then
        // looks for a listener afresh.
        touch(TouchPhase::Ended, p);

        // An immediate close gives up the listener without waiting for a frame, so the very next
        // touch goes to the older popup.
        newer->closePopup();
        touch(TouchPhase::Began, p);
        EXPECT_TRUE(older->listener()->hasClaimed(0));
        touch(TouchPhase::Ended, p);
        older->closePopup();
    }
}

TEST_F(PopupTest, SettingModalAgainKeepsOneListener)
{
    auto pop = openPop(MMBasePopup::SHOW_TYPE_SCALE);
    // The popup's init has already made it modal, so this count includes its one listener. Two
    // more setModal calls must add nothing, or one removeModal would leave a listener behind that
    // goes on swallowing touches.
    const size_t before = director->getEventDispatcher()->listenerCount();
    pop->setModal();
    pop->setModal();
    EXPECT_EQ(director->getEventDispatcher()->listenerCount(), before);
    pop->removeModal();
    EXPECT_EQ(director->getEventDispatcher()->listenerCount(), before - 1);
    EXPECT_EQ(pop->listener(), nullptr);
}

TEST_F(PopupTest, MissingPictureStillShowsAndCloses)
{
    auto pop = openPop(MMBasePopup::SHOW_TYPE_SCALE, "no_such_popup_picture.png");
    // A picture that cannot be loaded still leaves a sprite in place, so the animations and the
    // close have a node to work on and the callers need no null check.
    ASSERT_NE(pop->getPopup(), nullptr);
    pop->startShowPopup();
    runSeconds(0.5);
    EXPECT_EQ(pop->shown, 1);
    pop->startClosePopup(2);
    runSeconds(0.5);
    EXPECT_EQ(results, std::vector<int>{2});
    EXPECT_EQ(pop->getParent(), nullptr);

    // A popup that never got a picture does not stay on screen as a modal layer.
    results.clear();
    // Here setPopup is never called, so there is nothing to animate. The animated close then
    // reports and removes the popup at once, with no frame run.
    auto bare = makeRef<TestPop>();
    bare->closeCallback = [this](int r) { results.push_back(r); };
    scene->addChild(bare, 1000);
    bare->startShowPopup();
    bare->startClosePopup(2);
    EXPECT_EQ(results, std::vector<int>{2});
    EXPECT_EQ(bare->getParent(), nullptr);
}

// Follows the button through its timeline: a wait of 0.5 s, the flight from scale 10 down to 1, a
// rest, and a hop to scale 2 and back. It ends 30 units in from the picture's top and right edges.
TEST_F(PopupTest, CloseButtonEntranceLandsAtTheCorner)
{
    auto pop = openPop(MMBasePopup::SHOW_TYPE_NORMAL);
    const Size ps = pop->getPopup()->getContentSize();
    pop->setCloseButton(Vec2(), "pb_close.png", "");
    Node* button = pop->getCloseButton();
    // Hidden by hand first, so the later checks show that the entrance makes the button visible
    // itself, and only after its wait is over.
    button->setVisible(false);
    pop->startShowPopup();
    pop->showCloseButtonAction(0.5f, true, 0);
    EXPECT_NEAR(button->getScale(), 10, 1e-4);
    EXPECT_EQ(button->getOpacity(), 0);
    EXPECT_NEAR(button->getPositionY(), ps.height - 80, 1e-3);

    // The frames add up across the checks: 24 is 0.4 s, 24 + 31 = 55 is 0.917 s, 76 is 1.267 s and
    // 102 is 1.7 s.
    runFrames(24); // still waiting
    EXPECT_FALSE(button->isVisible());
    runFrames(31); // 0.917 s: flown in, resting before the hop
    EXPECT_TRUE(button->isVisible());
    EXPECT_NEAR(button->getScale(), 1, 1e-3);
    EXPECT_EQ(button->getOpacity(), 255);
    EXPECT_NEAR(button->getPositionY(), ps.height - 30, 1e-2);
    runFrames(21); // 1.267 s: at the top of the hop
    EXPECT_NEAR(button->getScale(), 2, 1e-3);
    EXPECT_NEAR(button->getPositionY(), ps.height - 30 - 16.666666f, 1e-2);
    runFrames(26); // 1.7 s: back at rest
    EXPECT_NEAR(button->getScale(), 1, 1e-3);
    EXPECT_NEAR(button->getPositionX(), ps.width - 30, 1e-2);
    EXPECT_NEAR(button->getPositionY(), ps.height - 30, 1e-2);
}

TEST_F(PopupTest, MessageIsCentredAndNotWrapped)
{
    struct Case {
        std::string text;
        int lines;
    };
    const Case cases[] = {
        {"A message far longer than the small popup picture is wide, all on one line", 1},
        {"first line\nsecond line\nthird", 3},
    };
    for (const auto& c : cases) {
        auto pop = MessagePop::create(c.text);
        ASSERT_TRUE(pop);
        Sprite* picture = pop->getPopup();
        auto* label = dynamic_cast<Label*>(picture->getChildByTag(MessagePop::TAG_MESSAGE));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        // Line breaks come only from newlines in the text: two of them give three lines, while the
        // long message stays on one even though it runs past the picture.
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        EXPECT_EQ(label->getDimensions().width, 0);
        EXPECT_EQ(label->getDimensions().height, 0);
        EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);
        EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::CENTER);
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(label->getPosition(),
                  Vec2(picture->getContentSize().width / 2, picture->getContentSize().height / 2));
        EXPECT_EQ(label->getSystemFontSize(), MessagePop::FONT_SIZE_MESSAGE);
    }
}

// Under --frame-stats a popup starts a section of the figures when it shows
// and another when it has closed, once each however often it is closed.
TEST_F(PopupTest, ShowAndCloseEachStartOneSectionOfTheFigures)
{
    const struct {
        const char* name;
        std::function<void(TestPop*)> close;
    } cases[] = {
        {"animated", [](TestPop* p) { p->startClosePopup(2); }},
        {"immediate", [](TestPop* p) { p->closePopup(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameStats stats(1.0 / 60);
        double t = 10;
        // Each call records one frame of 1 ms and then moves on by a sixtieth of a second. It is
        // called between the popup's steps so that the sections have frames in them.
        auto present = [&] {
            stats.frameBegin(t);
            stats.frameEnd(t + 0.001, true);
            t += 1.0 / 60;
        };
        auto pop = openPop(MMBasePopup::SHOW_TYPE_SCALE);
        present();
        pop->startShowPopup();
        present();
        runSeconds(0.5);
        c.close(pop.get());
        present();
        // Repeats the close while an animated one is still running, and again after the popup has
        // gone. Neither call may add another ".closed" section.
        c.close(pop.get());
        runSeconds(1);
        present();
        c.close(pop.get());
        present();
        std::vector<std::string> sections;
        // The prefix is 15 characters long, so the name runs from there to the next space. A line
        // without one gives the rest of the line, because substr cuts a length that is too large.
        for (const std::string& line : stats.summary())
            if (line.rfind("frames section=", 0) == 0)
                sections.push_back(line.substr(15, line.find(' ', 15) - 15));
        EXPECT_EQ(sections, (std::vector<std::string>{"start", "TestPop", "TestPop.closed", "all"}));
    }
}

} // namespace

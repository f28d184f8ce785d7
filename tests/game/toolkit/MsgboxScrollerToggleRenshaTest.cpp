// The message box, the text scroller, the toggle and the repeat button.
// The message box gets plain frames of its real proportions; the other
// pictures are the engine's 64 x 64 placeholders.
#include "game/toolkit/MMMsgbox.h"
#include "game/toolkit/MMRenshaButton.h"
#include "game/toolkit/MMTextScroller.h"
#include "game/toolkit/MMToggleButton.h"
#include "game/toolkit/MMUI.h"

#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/InitScene.h"
#include "tests/support/FrameDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::runSeconds;

namespace {

// Drives four small widgets with dispatched touches and stepped time, and checks what they lay
// out, report and leave on the scene. The fixture gives the frame and the design the same 1002 x
// 1336 size, so expected positions can be written as plain numbers. Tests that press a message box
// go through showBox, which puts the box on the scene, records both of its callbacks and lets half
// a second run. The taps then find the button's centre in world coordinates, and the answer is
// checked with no frame run in between. The scroller and the repeat button are stepped with
// runSeconds instead.
class WidgetsTest : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the lines below use its director. The frames must be in the
        // cache before a test creates a box, since the box finds its pictures by these names.
        EngineFixture::SetUp();
        director->setFrameSize(1002, 1336);
        director->setDesignResolutionSize(1002, 1336, engine::ResolutionPolicy::FIXED_HEIGHT);
        addFrame(MMMsgbox::FRAME_BOX, 600, 300);
        for (const char* f : {MMMsgbox::FRAME_2W_LEFT, MMMsgbox::FRAME_2W_LEFT_OFF, MMMsgbox::FRAME_2W_RIGHT,
                              MMMsgbox::FRAME_2W_RIGHT_OFF})
            addFrame(f, 260, 80);
        for (const char* f : {MMMsgbox::FRAME_3W_FIRST, MMMsgbox::FRAME_3W_FIRST_OFF,
                              MMMsgbox::FRAME_3W_OTHER, MMMsgbox::FRAME_3W_OTHER_OFF})
            addFrame(f, 500, 80);
    }
    void TearDown() override
    {
        // The frame cache and the shared InitScene are singletons that outlast a test. Without
        // this, the frames added here and the audio engine one test sets would still be there for
        // the next test.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        InitScene::resetSharedInstanceForTests();
        EngineFixture::TearDown();
    }

    static void addFrame(const char* name, int w, int h)
    {
        auto tex = engine::Texture::createWithImage(engine::Image::filled(w, h, 240, 240, 250, 255), name);
        // The rectangle covers the whole texture, so a sprite made from the frame gets exactly w x
        // h as its size. The layout checks build on that.
        auto frame = engine::SpriteFrame::create(tex.get(), engine::Rect(0, 0, float(w), float(h)));
        engine::SpriteFrameCache::getInstance().addSpriteFrame(frame.get(), name);
    }

    // A press and release at the centre of node, in design coordinates.
    void tap(engine::Node* node, int id = 1)
    {
        const engine::Size s = node->getContentSize();
        tapAt(node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)), id);
    }
    void tapAt(const engine::Vec2& p, int id = 1)
    {
        auto* d = director->getEventDispatcher();
        // Both phases carry the same id, which makes them one finger, and no frame runs between
        // them. A widget must therefore answer inside the dispatch itself for the checks after a
        // tap to hold.
        d->dispatchTouch(engine::TouchPhase::Began, id, p);
        d->dispatchTouch(engine::TouchPhase::Ended, id, p);
    }

    // A shown box on the scene that records what it reports.
    struct Box {
        // This reference keeps the box alive after its answer has taken it off the scene, so a
        // test can still ask for its parent or call it again.
        engine::RefPtr<MMMsgbox> box;
        std::vector<int> results;
        std::vector<int> closes;
    };
    std::unique_ptr<Box> showBox(MMMsgbox::Type t, const std::vector<std::string>& labels = {}, int z = 1000)
    {
        // The callbacks below capture the address of this record, so it lives on the heap:
        // returning the unique_ptr moves ownership but not the record. A caller must keep the
        // result for as long as the box can still report.
        auto b = std::make_unique<Box>();
        b->box = labels.empty() ? MMMsgbox::create(t, "Title", "A message")
                                : MMMsgbox::create(t, "Title", "A message", 0, labels);
        EXPECT_TRUE(b->box);
        Box* raw = b.get();
        b->box->addTouchEventListener([raw](engine::Node*, int r) { raw->results.push_back(r); });
        b->box->closeCallback = [raw](int r) { raw->closes.push_back(r); };
        scene->addChild(b->box.get(), z);
        b->box->startShowPopup();
        runSeconds(0.5);
        return b;
    }
};

TEST_F(WidgetsTest, MsgboxButtonsReportTheirResultAndClose)
{
    struct Case {
        MMMsgbox::Type type;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {MMMsgbox::TYPE_JA_NO_YES, "いいえ", "はい"},
        {MMMsgbox::TYPE_NO_YES, "No", "Yes"},
        {MMMsgbox::TYPE_CANCEL_OK, "Cancel", "OK"},
    };
    for (const auto& c : cases) {
        // An answered box is closed, so each button needs a fresh one.
        for (int pressed : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " button " << pressed);
            auto b = showBox(c.type);
            MMMsgbox* box = b->box.get();
            ASSERT_NE(box->getButton(1), nullptr);
            ASSERT_NE(box->getButton(2), nullptr);
            EXPECT_EQ(box->getButton(1)->getTitleText(), c.first);
            EXPECT_EQ(box->getButton(2)->getTitleText(), c.second);
            EXPECT_EQ(box->getButton(1)->getTitleFontName(), "Helvetica");
            EXPECT_EQ(box->getButton(2)->getTitleFontName(), "Helvetica Bold"); // the positive answer is bold
            EXPECT_EQ(box->getButton(1)->getPositionY(), 46);
            EXPECT_EQ(box->getButton(2)->getPositionY(), 46);
            EXPECT_LT(box->getButton(1)->getPositionX(), box->getButton(2)->getPositionX());

            tap(box->getButton(pressed));
            EXPECT_EQ(b->results, std::vector<int>{pressed});
            // The close callback gets 1 for either button; only the touch listener tells them
            // apart. Pressing button 2 gives results {2} but closes {1}.
            EXPECT_EQ(b->closes, std::vector<int>{1});
            // The box leaves its parent during the tap, not after a closing animation.
            EXPECT_EQ(box->getParent(), nullptr);
        }
    }
}

TEST_F(WidgetsTest, MsgboxLaysOutStackedButtonsAndToleratesMissingLabels)
{
    struct Case {
        MMMsgbox::Type type;
        std::vector<std::string> labels;
        std::vector<float> ys;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {MMMsgbox::TYPE_CUSTOM_3_VERTICAL, {"A", "B", "C"}, {46, 137, 228}, {"A", "B", "C"}},
        {MMMsgbox::TYPE_CUSTOM_3_VERTICAL, {"A"}, {46, 137, 228}, {"A", "", ""}},
        {MMMsgbox::TYPE_CUSTOM_2_VERTICAL, {"A", "B"}, {46, 137}, {"A", "B"}},
        {MMMsgbox::TYPE_CUSTOM_1, {"Close"}, {46}, {"Close"}},
        {MMMsgbox::TYPE_OK, {}, {46}, {"OK"}},
        {MMMsgbox::TYPE_CUSTOM_2_HORIZONTAL, {}, {46, 46}, {"", ""}},
    };
    // The type alone decides how many buttons there are; labels only fill in titles.
    // TYPE_CUSTOM_3_VERTICAL with just "A" still has three buttons, titled "A", "" and "". Stacked
    // buttons count from the bottom up, 91 apart: 46, 46 + 91 = 137, 137 + 91 = 228. At 80 high
    // that leaves a gap of 11.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.labels.size() << " labels");
        auto b = showBox(c.type, c.labels);
        MMMsgbox* box = b->box.get();
        const float w = box->getPopup()->getContentSize().width;
        for (size_t i = 0; i < c.ys.size(); ++i) {
            engine::Button* button = box->getButton(int(i) + 1);
            ASSERT_NE(button, nullptr);
            // Tags count from 0, while getButton and the reported result count from 1: the third
            // button has tag 2 and reports 3.
            EXPECT_EQ(button->getTag(), int(i));
            EXPECT_EQ(button->getPositionY(), c.ys[i]);
            // The horizontal pair stands side by side, so neither button is on the centre line.
            if (c.type != MMMsgbox::TYPE_CUSTOM_2_HORIZONTAL) {
                EXPECT_EQ(button->getPositionX(), w / 2);
            }
            EXPECT_EQ(button->getTitleText(), c.titles[i]);
        }
        EXPECT_EQ(box->getButton(int(c.ys.size()) + 1), nullptr);

        const int last = int(c.ys.size());
        tap(box->getButton(last));
        EXPECT_EQ(b->results, std::vector<int>{last});
    }
}

TEST_F(WidgetsTest, MsgboxGrowsToHoldItsTexts)
{
    struct Case {
        MMMsgbox::Type type;
        float y0;
    };
    for (const Case c : {Case{MMMsgbox::TYPE_OK, 137}, Case{MMMsgbox::TYPE_CUSTOM_2_VERTICAL, 228},
                         Case{MMMsgbox::TYPE_CUSTOM_3_VERTICAL, 319}}) {
        SCOPED_TRACE(c.type);
        // This box is never added to the scene or shown, so the checks below also require the
        // layout to be finished when create returns.
        auto box = MMMsgbox::create(c.type, "Title", "Line one\nLine two", 1, {"A", "B", "C"});
        ASSERT_TRUE(box);
        auto* picture = box->getPopup();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getTag(), 301);
        EXPECT_EQ(picture->getLocalZOrder(), 300);
        auto* message = dynamic_cast<engine::Label*>(picture->getChildByTag(MMMsgbox::TAG_MESSAGE));
        auto* title = dynamic_cast<engine::Label*>(picture->getChildByTag(MMMsgbox::TAG_TITLE));
        ASSERT_NE(message, nullptr);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(message->getDimensions().width, 500);
        const float mh = message->getContentSize().height;
        const float th = title->getContentSize().height;
        EXPECT_GT(mh, th); // two lines against one
        // The layout is built upward from y0, the first free height above the buttons: 46 + 91 =
        // 137 for one row, 228 for two and 319 for three. The message stands on y0, the title 20
        // above the message, and 45 stays free over the title. Labels are placed by their centres,
        // hence the halves.
        EXPECT_FLOAT_EQ(message->getPositionY(), c.y0 + mh / 2);
        EXPECT_FLOAT_EQ(title->getPositionY(), c.y0 + mh + 20 + th / 2);
        EXPECT_FLOAT_EQ(picture->getContentSize().height, c.y0 + mh + 20 + th + 45);
    }
    // No texts: no labels, and the box still leaves room above the buttons.
    auto bare = MMMsgbox::create(MMMsgbox::TYPE_OK, "", "");
    EXPECT_EQ(bare->getPopup()->getChildByTag(MMMsgbox::TAG_MESSAGE), nullptr);
    // With both text heights at zero the sum is 202, less than the 300 of the registered frame.
    // The height thus follows the contents, and the picture's own size is no lower limit.
    EXPECT_FLOAT_EQ(bare->getPopup()->getContentSize().height, 137 + 20 + 45);
}

TEST_F(WidgetsTest, StackedMsgboxesAnswerTopFirstAndSwallowTouches)
{
    int below = 0;
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    // The listener takes its priority from the scene node, so boxes added as children of the scene
    // are asked first. The counter rises only when no box has swallowed the touch.
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), scene);

    auto lower = showBox(MMMsgbox::TYPE_CANCEL_OK, {}, 1000);
    // Equal z order on purpose: the order of adding has to decide which box is on top.
    auto upper = showBox(MMMsgbox::TYPE_CANCEL_OK, {}, 1000);
    tapAt({5, 5}); // outside both boxes
    EXPECT_EQ(below, 0);

    // Both boxes have their OK button at the same place: the newer one takes it.
    tap(upper->box->getButton(2));
    EXPECT_EQ(upper->results, std::vector<int>{2});
    EXPECT_TRUE(lower->results.empty());
    // The upper box left the scene with its answer, so the lower one can be reached now.
    tap(lower->box->getButton(1));
    EXPECT_EQ(lower->results, std::vector<int>{1});
    EXPECT_EQ(below, 0);
    tapAt({5, 5});
    EXPECT_EQ(below, 1); // nothing left on top
}

TEST_F(WidgetsTest, MsgboxAnswersOnceEvenFromInsideItsCallback)
{
    // With the sound service present the press also plays the button sound.
    InitScene::sharedInstance()->audioEngine = engine::makeRef<AudioEngineMN>();
    auto b = showBox(MMMsgbox::TYPE_OK);
    // Setting a listener replaces the one from showBox. If both were kept, a single answer would
    // be recorded twice and the check on results would fail.
    b->box->addTouchEventListener([&](engine::Node* sender, int r) {
        EXPECT_EQ(sender, b->box.get());
        b->results.push_back(r);
        b->box->buttonTaped(1); // a second answer from inside the first
    });
    // Four answers are attempted: this call, the nested one from the listener, a repeat after the
    // box has closed, and a tap on its removed button. Only the first may count, so the box must
    // mark itself answered before it calls the listener.
    b->box->buttonTaped(1);
    b->box->buttonTaped(1);
    tap(b->box->getButton(1));
    EXPECT_EQ(b->results, std::vector<int>{1});
    EXPECT_EQ(b->closes, std::vector<int>{1});
}

TEST_F(WidgetsTest, TextScrollerRunsTwoLegsAtItsSpeed)
{
    auto scroller = engine::makeRef<MMTextScroller>(std::vector<std::string>{"one", "two", "three"}, 20.0f,
                                                    "Helvetica", engine::Color3B::white());
    ASSERT_TRUE(scroller);
    // The lines are 35 apart, as the child positions below show, and 30 + 3 * 35 = 135.
    EXPECT_FLOAT_EQ(scroller->getTotalHeight(), 135);
    engine::Node* text = scroller->getTextLayer();
    ASSERT_NE(text, nullptr);
    // The layer starts one screen height down. Its first line, at 1336 - 30 inside the layer, is
    // then at -30, just under the bottom edge.
    EXPECT_FLOAT_EQ(text->getPositionY(), -1336);
    ASSERT_EQ(text->getChildrenCount(), 3u);
    EXPECT_FLOAT_EQ(text->getChildren()[0]->getPositionY(), 1336 - 30);
    EXPECT_FLOAT_EQ(text->getChildren()[2]->getPositionY(), 1336 - 30 - 70);
    EXPECT_FLOAT_EQ(text->getChildren()[1]->getPositionX(), 501);
    // Half the screen plus the text height: 668 + 135 = 803.
    EXPECT_FLOAT_EQ(scroller->getFirstLegDistance(), 803);

    int middle = 0, end = 0;
    scroller->middleCallback = [&] { ++middle; };
    scroller->endCallback = [&] { ++end; };
    scene->addChild(scroller.get());
    scroller->start();

    runSeconds(10.6); // 803 points at 75 a second take 10.71 s
    EXPECT_EQ(middle, 0);
    runSeconds(0.2);
    EXPECT_EQ(middle, 1);
    // At 10.8 s the second leg has run for about 0.093 s, or 7 points, so the text does not pause
    // at the middle callback. The tolerance of 2 points absorbs the frame steps.
    EXPECT_NEAR(text->getPositionY(), -1336 + 803 + 75 * 0.093, 2);
    // This stops at 19.6 s, and both legs together take 1471 / 75 = 19.61 s. The margin is very
    // thin, so a change of speed, line spacing or screen height means working out these times
    // again.
    runSeconds(8.8); // 668 more points take 8.91 s
    EXPECT_EQ(end, 0);
    runSeconds(0.2);
    EXPECT_EQ(end, 1);
    // Both legs added up: -1336 + 803 + 668 = 135, the text height, so the last line has left
    // through the top.
    EXPECT_FLOAT_EQ(text->getPositionY(), 135);
}

TEST_F(WidgetsTest, TextScrollerStartHeightAndStop)
{
    engine::ValueVector lines{engine::Value("a"), engine::Value(7)};
    auto scroller = engine::makeRef<MMTextScroller>(lines, 30.0f, "Helvetica", engine::Color3B::black());
    ASSERT_TRUE(scroller);
    auto* second = dynamic_cast<engine::Label*>(scroller->getTextLayer()->getChildren()[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getString(), "7");
    scroller->setTextInitialPositionH(100);
    EXPECT_FLOAT_EQ(scroller->getTextLayer()->getPositionY(), 100 - 1336);
    // Starting 100 higher shortens the first leg by the same 100, from 798 to 698 points.
    EXPECT_FLOAT_EQ(scroller->getFirstLegDistance(), 668 + 130 - 100);
    scroller->setBackGroundColor(engine::Color4B(0, 0, 0, 255));
    EXPECT_NE(scroller->getChildByTag(MMTextScroller::TAG_BACKGROUND), nullptr);

    int calls = 0;
    scroller->middleCallback = [&] { ++calls; };
    scene->addChild(scroller.get());
    scroller->start();
    runSeconds(2);
    scroller->stop();
    const float y = scroller->getTextLayer()->getPositionY();
    // At 75 points a second the first leg would end after about 9.3 s, so 30 s would be ample for
    // the callback to come if stop only paused the text.
    runSeconds(30);
    EXPECT_FLOAT_EQ(scroller->getTextLayer()->getPositionY(), y);
    EXPECT_EQ(calls, 0);
}

TEST_F(WidgetsTest, ToggleFlipsWithOrWithoutACallback)
{
    auto toggle = MMUI::createToggleButtonConfig({300, 300});
    ASSERT_TRUE(toggle);
    scene->addChild(toggle.get());
    engine::Button* button = toggle->getButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 10);
    EXPECT_TRUE(toggle->isOn());

    tap(button); // no callback set: the state still flips
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(button->isBright());

    std::vector<bool> changes;
    toggle->changeCallback = [&](MMToggleButton* t, bool on) {
        EXPECT_EQ(t, toggle.get());
        changes.push_back(on);
    };
    // A forced state is reported only when it changes something. This call is silent, while the
    // one after the tap goes from on to off and adds the false in {true, false}.
    toggle->setForceOnOff(false); // already off
    EXPECT_TRUE(changes.empty());
    tap(button);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(button->isBright());
    EXPECT_TRUE(button->isHighlighted());
    toggle->setForceOnOff(false);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // A second createButton replaces the first button.
    toggle->createButton({10, 10}, 1, "a.png", "", "");
    // The old button is no longer a child of the toggle, so the pointer taken from getButton
    // earlier should not be used from here on.
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
}

TEST_F(WidgetsTest, RepeatButtonRepeatsEveryFifteenHundredthsWhileHeld)
{
    auto rensha = engine::makeRef<MMRenshaButton>();
    scene->addChild(rensha.get());
    EXPECT_FALSE(rensha->touchBegan({200, 200})); // no picture, not enabled
    rensha->setParam("btn_plus.png", {200, 200});
    int calls = 0;
    rensha->repeatCallback = [&](MMRenshaButton*) { ++calls; };

    // The 64 x 64 picture is centred on (200, 200) and reaches 32 points each way. (300, 300)
    // misses it, and (210, 190) is inside.
    EXPECT_FALSE(rensha->touchBegan({300, 300}));
    ASSERT_TRUE(rensha->touchBegan({210, 190}));
    // The first call comes with the press itself, before any time has run.
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(rensha->getPicture()->getScale(), 0.9f);
    EXPECT_EQ(rensha->getPicture()->getColor(), MMRenshaButton::PRESSED_COLOR);
    runSeconds(0.5);
    EXPECT_EQ(calls, 4); // at 0, 0.15, 0.30 and 0.45 s
    rensha->touchEnd();
    runSeconds(1);
    EXPECT_EQ(calls, 4);
    EXPECT_FLOAT_EQ(rensha->getPicture()->getScale(), 1.0f);
    EXPECT_EQ(rensha->getPicture()->getColor(), engine::Color3B::white());

    // Disabling mid-hold stops the repeats and greys the picture at full size.
    ASSERT_TRUE(rensha->touchBegan({200, 200}));
    rensha->setEnabled(false);
    runSeconds(1);
    // The fifth call is the new press; the second that follows adds none.
    EXPECT_EQ(calls, 5);
    EXPECT_FALSE(rensha->isHolding());
    EXPECT_FLOAT_EQ(rensha->getPicture()->getScale(), 1.0f);
    EXPECT_FALSE(rensha->touchBegan({200, 200}));

    rensha->setEnabled(true);
    rensha->repeatCallback = nullptr; // holding without an action is harmless
    ASSERT_TRUE(rensha->touchBegan({200, 200}));
    runSeconds(0.5);
    // Ends the hold without a touchEnd.
    rensha->forceStop();
    EXPECT_FALSE(rensha->isHolding());
}

} // namespace

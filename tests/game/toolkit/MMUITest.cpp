// The widget factories, the scroll-view button and the page view with its
// guide dots, driven by touches on the virtual clock.
#include "game/toolkit/MMUI.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ImageIO.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Layout.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMButtonOnScrollView.h"
#include "game/toolkit/MMPageView.h"
#include "game/toolkit/ParticleController.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/PictureFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using engine::Button;
using engine::Color3B;
using engine::Size;
using engine::TouchPhase;
using engine::Vec2;
using engine::Widget;
using testsupport::runFrames;

namespace {

// Pictures of known sizes in a directory of the test's own, the shipped
// particle files, and one loaded frame ("frame_dot.png", 12 x 12).
class MMUITest : public testsupport::PictureFixture {
protected:
    // The picture fixture has to come up first, because writePicture and dir_ depend on it, and a
    // fatal failure there ends this setup at once. The test's own directory is searched before the
    // shipped particle files.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PictureFixture::SetUp());
        engine::FileUtils::getInstance().setSearchPaths({dir_, AMBREVALE_SOURCE_DIR "/assets/particles"});
        writePicture("pic_200.png", 200, 200);
        writePicture("pic_500x300.png", 500, 300);
        writePicture("frame_dot.png", 30, 30); // a file of the frame's name, of another size
        // The frame is a 12 x 12 cut from the 200 x 200 picture. The size of a sprite therefore
        // tells where it came from: 12 x 12 means the frame was used, 30 x 30 the file of the same
        // name.
        auto atlas = engine::TextureCache::getInstance().addImage("pic_200.png");
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::create(atlas, engine::Rect(0, 0, 12, 12), false, "frame_dot.png"),
            "frame_dot.png");
        // The local reference keeps the new layer alive until the scene takes it over. After that
        // the raw pointer is valid for as long as the layer stays in the scene.
        auto l = engine::Layer::create();
        layer = l.get();
        scene->addChild(layer);
    }
    // The shared InitScene, which a test may have given a sound service, and the audio engine are
    // shut down before the base fixture goes, so neither reaches into the next test.
    void TearDown() override
    {
        InitScene::resetSharedInstanceForTests();
        engine::AudioEngine::end();
        PictureFixture::TearDown();
    }
    // Feeds the dispatcher directly, with no frame run in between. The default id makes successive
    // Began, Moved and Ended calls one and the same touch.
    void touch(TouchPhase phase, Vec2 p, int id = 1)
    {
        director->getEventDispatcher()->dispatchTouch(phase, id, p);
    }
    // Looks at direct children and adds up the comparison results, each counting as 0 or 1.
    int countTagged(engine::Node* parent, int tag) const
    {
        int n = 0;
        for (const auto& c : parent->getChildren())
            n += c->getTag() == tag;
        return n;
    }

    engine::Layer* layer = nullptr;
};

// Position and anchor are checked in the same loop for all three sources, so the placeholder must
// honour them just as a real picture does.
TEST_F(MMUITest, SpritesComeFromAFrameWhenOneIsLoadedElseFromTheFile)
{
    const struct {
        const char* name;
        Size size;
    } cases[] = {
        {"frame_dot.png", {12, 12}},   // the frame wins over the file of the same name
        {"pic_200.png", {200, 200}},   // a file
        {"missing_pic.png", {64, 64}}, // the placeholder, never an empty sprite
    };
    for (const auto& c : cases) {
        auto s = MMUI::createSprite(c.name, Vec2(10, 20), Vec2(0, 1));
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->getContentSize(), c.size) << c.name;
        EXPECT_EQ(s->getPosition(), Vec2(10, 20));
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 1));
        EXPECT_TRUE(s->getTexture()) << c.name;
    }
}

TEST_F(MMUITest, ButtonsWithMissingPicturesStillShowSomething)
{
    // None of the game's button frames is loaded here: every factory still
    // hands out a button with a picture of the placeholder's size.
    const std::vector<engine::RefPtr<Button>> buttons = {
        MMUI::createButtonLarge(Vec2(), "OK"), MMUI::createButtonMenuHelp(Vec2()),
        MMUI::createButtonClosePopup(Vec2(), "pb_close.png", ""), MMUI::createButtonDebugText(Vec2(), "x"),
        MMUI::createButtonUpdateInfo(Vec2(), 3)};
    for (const auto& b : buttons) {
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->getShownPicture());
        // 64 x 64 is the placeholder size that the missing_pic.png case of the sprite test expects
        // as well.
        EXPECT_EQ(b->getContentSize(), Size(64, 64));
    }
}

TEST_F(MMUITest, TextButtonsTitleAndPressZoom)
{
    // Even with an empty title the font name, size and colour must be set, so a title given later
    // would already have the right look.
    auto empty = MMUI::createButtonSmall(Vec2(5, 6), "");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getTitleText(), "");
    EXPECT_EQ(empty->getTitleFontName(), ParamLoader::getFontName());
    EXPECT_FLOAT_EQ(empty->getTitleFontSize(), SIZE_BTN_FONT);
    EXPECT_EQ(empty->getTitleColor(), COLOR_GENERAL_BTN_S_TEXT);
    EXPECT_EQ(empty->getPosition(), Vec2(5, 6));

    // These factories share the press zoom of -0.1. The skip button checked at the end of the test
    // is the counterexample with the press action off.
    for (auto b : {MMUI::createButtonAnswer(Vec2(), "A"), MMUI::createButtonGacha(Vec2(), "G"),
                   MMUI::createButtonMenuShare(Vec2())}) {
        EXPECT_TRUE(b->isPressedActionEnabled());
        EXPECT_FLOAT_EQ(b->getZoomScale(), -0.1f);
    }
    auto answer = MMUI::createButtonAnswer(Vec2(), "A");
    EXPECT_EQ(answer->getTitleText(), "A");
    EXPECT_FLOAT_EQ(answer->getTitleFontSize(), FONT_SIZE_QA_ANSWER);
    // No pressed picture: pressing shows the normal one.
    const engine::Sprite* normal = answer->getShownPicture();
    // The highlight is set directly, without a touch. Comparing sprite pointers shows that the
    // very same picture object stays visible, not merely one that looks equal.
    answer->setHighlighted(true);
    EXPECT_EQ(answer->getShownPicture(), normal);
    EXPECT_FALSE(MMUI::createButtonTextSkip(Vec2())->isPressedActionEnabled());
}

// The button lies 30 points in from the right and top edges of the 500 x 300 picture: 500 - 30 =
// 470 and 300 - 30 = 270.
TEST_F(MMUITest, PopupCloseButtonSitsInThePicturesTopRightCorner)
{
    auto picture = MMUI::createSprite("pic_500x300.png");
    auto close = MMUI::createButtonPopClose(picture.get());
    ASSERT_TRUE(close);
    EXPECT_EQ(close->getPosition(), Vec2(470, 270));
    // The cast gives the null a node type for the call. With no picture to measure, a button must
    // still come back.
    EXPECT_TRUE(MMUI::createButtonPopClose(static_cast<engine::Node*>(nullptr)));
}

// Compares two ways of disabling. The manual one keeps the button bright and tints it with the
// caller's colour, while the plain one also drops the bright state and dims the shown picture.
TEST_F(MMUITest, EnableHelpers)
{
    auto manual = MMUI::createButtonLocal(Vec2(100, 100), "pic_200.png", "", "");
    MMUI::buttonSetEnableManual(manual, false, Color3B{100, 100, 100});
    EXPECT_TRUE(manual->isBright());
    EXPECT_FALSE(manual->isEnabled());
    EXPECT_EQ(manual->getColor(), (Color3B{100, 100, 100}));
    // On enabling, the colour passed in is ignored: the button goes back to white although grey
    // (100, 100, 100) is given again.
    MMUI::buttonSetEnableManual(manual, true, Color3B{100, 100, 100});
    EXPECT_EQ(manual->getColor(), Color3B::white());

    auto dimmed = MMUI::createButtonLocal(Vec2(100, 100), "pic_200.png", "", "");
    MMUI::buttonSetEnable(dimmed, false);
    EXPECT_FALSE(dimmed->isBright());
    EXPECT_FALSE(dimmed->isEnabled());
    EXPECT_EQ(dimmed->getShownPicture()->getColor(), Button::kDimmed);

    // An untouchable button takes no press.
    layer->addChild(manual);
    // The button was enabled again above, so it has to be disabled once more before the taps. The
    // handler is added afterwards, which shows that attaching one does not make the button
    // touchable.
    MMUI::buttonSetEnableManual(manual, false, Color3B{100, 100, 100});
    int presses = 0;
    MMUI::addButtonTouchHandler(manual, [&](engine::Ref*) { ++presses; });
    touch(TouchPhase::Began, Vec2(100, 100));
    touch(TouchPhase::Ended, Vec2(100, 100));
    EXPECT_EQ(presses, 0);
}

// Follows one button through a full press, a tap inside the guard time, a tap after it, a release
// elsewhere and a press without a sound service. The press and sound counters run on through all
// the steps, so each expected number builds on the ones before.
TEST_F(MMUITest, PressSparklesOnBeganThenSoundsAndActsOnEnded)
{
    auto device = std::make_unique<engine::RecordingAudioDevice>();
    // Ownership of the device moves to the audio engine in the next statement. The raw pointer is
    // kept to read the recorded calls and is good until TearDown ends the engine.
    engine::RecordingAudioDevice* rec = device.get();
    engine::AudioEngine::setDevice(std::move(device));
    // Puts a file of the button sound's name into the test directory so that the name can be
    // found. Its content is plain text, as the recorder is used for the calls it notes.
    std::ofstream(dir_ + "/" + SE_BUTTON01, std::ios::binary) << "sound";
    InitScene::sharedInstance()->audioEngine = AudioEngineMN::create();
    // Counts arguments that contain the sound's file name, but just in calls whose own name
    // contains "play", so a call that merely mentions the file adds nothing.
    auto buttonSounds = [&] {
        int n = 0;
        for (const auto& c : rec->calls())
            for (const auto& a : c.args)
                n += a.find(SE_BUTTON01) != std::string::npos && c.call.find("play") != std::string::npos;
        return n;
    };

    auto b = MMUI::createButtonLocal(Vec2(300, 400), "pic_200.png", "", "");
    layer->addChild(b);
    int presses = 0;
    // The 0.5 is the guard time in seconds during which further taps are refused.
    MMUI::addButtonTouchHandler(
        b, [&](engine::Ref*) { ++presses; }, true, 0.5f);

    touch(TouchPhase::Began, Vec2(310, 410));
    // Fatal on purpose, since the next line uses the child found by this tag. The touch is 10
    // points off in x and y, yet the sparkle is expected at the button's own position (300, 400).
    ASSERT_EQ(countTagged(layer, ParticleController::TAG_TAP_ICON), 1);
    EXPECT_EQ(layer->getChildByTag(ParticleController::TAG_TAP_ICON)->getPosition(), Vec2(300, 400));
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(buttonSounds(), 0);
    touch(TouchPhase::Ended, Vec2(310, 410));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(buttonSounds(), 1);

    // Within the guard a second tap neither sparkles nor acts.
    runFrames(12);
    // This tap falls inside the guard, so the press count stays at 1. The sound total of 2 after
    // the later tap confirms that this one was silent too.
    touch(TouchPhase::Began, Vec2(310, 410));
    touch(TouchPhase::Ended, Vec2(310, 410));
    EXPECT_EQ(presses, 1);
    // Re-armed 0.5 s after the press.
    testsupport::runSeconds(0.4);
    // 0.4 s alone is shorter than the guard, so the 12 frames run before the refused tap have to
    // count as well. If that tap had restarted the guard, this one would be refused.
    touch(TouchPhase::Began, Vec2(310, 410));
    touch(TouchPhase::Ended, Vec2(310, 410));
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(buttonSounds(), 2);

    // A release off the button is no press, and with no sound service the
    // press still acts.
    InitScene::sharedInstance()->audioEngine = nullptr;
    touch(TouchPhase::Began, Vec2(310, 410));
    touch(TouchPhase::Moved, Vec2(900, 900));
    touch(TouchPhase::Ended, Vec2(900, 900));
    EXPECT_EQ(presses, 2);
    MMUI::addButtonTouchHandler(
        b, [&](engine::Ref*) { ++presses; }, false);
    touch(TouchPhase::Began, Vec2(310, 410));
    touch(TouchPhase::Ended, Vec2(310, 410));
    EXPECT_EQ(presses, 3);
}

// The limit of 50 applies to each axis separately and includes 50 itself. A move of (-50, 50) is
// about 71 points long and still clicks, whereas (-40, 51) cancels because of y alone.
TEST_F(MMUITest, ScrollViewButtonCancelsBeyondFiftyPoints)
{
    const struct {
        Vec2 move;
        bool clicked;
    } cases[] = {
        {{50, 0}, true},   {{51, 0}, false},  {{0, -50}, true},
        {{0, -51}, false}, {{-50, 50}, true}, {{-40, 51}, false},
    };
    for (const auto& c : cases) {
        auto b = MMUI::createButtonOnScrollView(Vec2(400, 400), 0, "pic_200.png", "", "");
        ASSERT_TRUE(b);
        layer->addChild(b);
        // A listener after the button still hears the touch: the button never swallows.
        int heardBelow = 0;
        auto below = engine::EventListenerTouchOneByOne::create();
        // The pre-increment makes the result true on the first call and after, so this listener
        // claims the touch as well as counting it.
        below->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++heardBelow > 0; };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(below, 1);

        int clicks = 0, cancels = 0;
        b->addTouchEventListener([&](engine::Ref*, Widget::TouchEventType t) {
            clicks += t == Widget::TouchEventType::ENDED;
            cancels += t == Widget::TouchEventType::CANCELED;
        });
        const Vec2 start(400, 400);
        touch(TouchPhase::Began, start);
        EXPECT_EQ(b->getPressStartPoint(), start);
        // The move is made in two halves to show that distance is measured from the start point.
        // For (51, 0) each step is 25.5, well within the limit, but the total is beyond it.
        touch(TouchPhase::Moved, start + c.move * 0.5f);
        touch(TouchPhase::Moved, start + c.move);
        // Checked before the release: a cancelled press loses its highlight as soon as the finger
        // passes the limit.
        EXPECT_EQ(b->isHighlighted(), c.clicked) << c.move.x << "," << c.move.y;
        touch(TouchPhase::Ended, start + c.move);
        EXPECT_EQ(clicks, c.clicked ? 1 : 0) << c.move.x << "," << c.move.y;
        // Exactly one cancel is expected, so the Ended that follows a cancelled press must report
        // neither a click nor a second cancel.
        EXPECT_EQ(cancels, c.clicked ? 0 : 1) << c.move.x << "," << c.move.y;
        EXPECT_EQ(heardBelow, 1);

        // The listener's callback holds a reference to heardBelow, which ends with this pass of
        // the loop, so the listener has to go first. Removing the button keeps it from taking the
        // next case's touches at the same spot.
        director->getEventDispatcher()->removeEventListener(below);
        b->removeFromParent();
    }
}

// ------------------------------------------------------------------ page view

class MMPageViewTest : public MMUITest {
protected:
    // Pages are empty layouts in a 600 x 800 view. The layer holds the pager too, and the returned
    // reference keeps it alive when a test takes it off its parent.
    engine::RefPtr<MMPageView> makePager(int pages)
    {
        auto pv = MMPageView::create();
        pv->setContentSize(Size(600, 800));
        for (int i = 0; i < pages; ++i)
            pv->addPage(engine::Layout::create());
        layer->addChild(pv);
        return pv;
    }
};

// Dots are spaced 40 apart around x = 300, so the first sits at 300 - 40 * (pages - 1) / 2. Four
// pages give 300 - 60 = 240, then 280, 320 and 360; three give 260, 300 and 340.
TEST_F(MMPageViewTest, GuideDotsAreCentredWithTheCurrentOneOn)
{
    const struct {
        int pages;
        int current;
        std::vector<float> xs;
    } cases[] = {
        {4, 1, {240, 280, 320, 360}}, {3, 0, {260, 300, 340}}, {2, 1, {280, 320}}, {1, 0, {}}, {0, 0, {}},
    };
    for (const auto& c : cases) {
        auto pv = makePager(c.pages);
        pv->initPageGuide(c.current, "frame_dot.png", "pic_200.png", 300, 50, 40, 30);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            engine::Node* dot = pv->getPageGuide(static_cast<int>(i));
            ASSERT_TRUE(dot) << c.pages << " pages, dot " << i;
            EXPECT_EQ(dot->getPosition(), Vec2(c.xs[i], 50));
            EXPECT_EQ(dot->getLocalZOrder(), 30);
            // Tags run upwards from TAG_PAGE_GUIDE in page order, one per dot.
            EXPECT_EQ(dot->getTag(), MMPageView::TAG_PAGE_GUIDE + static_cast<int>(i));
            EXPECT_EQ(dot->getDumpPicture(),
                      static_cast<int>(i) == c.current ? "frame_dot.png" : "pic_200.png");
        }
        // The index just past the last dot must find nothing. With one page or none that index is
        // 0, so no dot at all may exist.
        EXPECT_FALSE(pv->getPageGuide(static_cast<int>(c.xs.size())));
        // A single page has no dots and nothing to update.
        pv->updatePageGuide(0);
        EXPECT_FALSE(pv->getPageGuide(static_cast<int>(c.xs.size())));
        pv->removeFromParent();
    }
}

TEST_F(MMPageViewTest, UpdateMovesTheOnDotAndDotsStayPutWhilePagesScroll)
{
    auto pv = makePager(3);
    pv->initPageGuide(0, "frame_dot.png", "pic_200.png", 300, 50, 40, 30);
    // Changing the page and moving the lit dot are separate calls here: the first sets the page,
    // the second swaps the pictures.
    pv->setCurrentPageIndex(2);
    pv->updatePageGuide(2);
    const char* expected[] = {"pic_200.png", "pic_200.png", "frame_dot.png"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pv->getPageGuide(i)->getDumpPicture(), expected[i]);
    // The off picture is a file of another size: dots keep their size.
    EXPECT_EQ(pv->getPageGuide(0)->getContentSize(), Size(12, 12));
    // On the view, not on the scrolling pages.
    EXPECT_EQ(pv->getPageGuide(0)->getParent(), pv.get());
    // With its anchor in the middle, the 12-wide dot has its left edge 6 points left of its
    // position. World and local x agree although the third page is current, so the scroll offset
    // does not reach the dots.
    EXPECT_EQ(pv->getPageGuide(0)->convertToWorldSpace(Vec2()).x, pv->getPageGuide(0)->getPosition().x - 6);
}

// Three drags share one counter, which must still be 0 when the sideways drag begins. The 30
// frames after each release give the pages time to settle before the next touch.
TEST_F(MMPageViewTest, OnlySidewaysDragsReachThePageTurnListener)
{
    auto pv = makePager(3);
    int heard = 0;
    pv->addPgEventListener([&](engine::Ref* sender, MMPageView::MMEventType type) {
        EXPECT_EQ(sender, pv.get());
        EXPECT_EQ(type, 0);
        ++heard;
    });
    // Straight down: the pages may not turn and the listener hears nothing.
    touch(TouchPhase::Began, Vec2(300, 600));
    for (int i = 1; i <= 5; ++i)
        touch(TouchPhase::Moved, Vec2(300, 600 - 40.0f * static_cast<float>(i)));
    touch(TouchPhase::Ended, Vec2(300, 400));
    runFrames(30);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);

    // Mostly down, a little to the left each step: the pages slide, still not sideways.
    touch(TouchPhase::Began, Vec2(300, 600));
    // Each step goes 5 left and 40 down, ending 25 left and 200 down from the start. That is
    // enough to slide the pages but not to count as sideways.
    for (int i = 1; i <= 5; ++i)
        touch(TouchPhase::Moved,
              Vec2(300 - 5.0f * static_cast<float>(i), 600 - 40.0f * static_cast<float>(i)));
    touch(TouchPhase::Ended, Vec2(275, 400));
    runFrames(30);
    EXPECT_EQ(heard, 0);

    // To the left: every step that moved the pages is heard, and the page turns.
    touch(TouchPhase::Began, Vec2(500, 400));
    // Five steps of 80 carry the finger 400 points across a 600-wide view.
    for (int i = 1; i <= 5; ++i)
        touch(TouchPhase::Moved, Vec2(500 - 80.0f * static_cast<float>(i), 400));
    touch(TouchPhase::Ended, Vec2(100, 400));
    runFrames(30);
    // At least four of the five moves must be heard. The lower bound leaves room for one step that
    // does not move the pages.
    EXPECT_GE(heard, 4);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
}

} // namespace

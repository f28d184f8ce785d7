// The evolution popup: its timeline after the show, the completion label,
// the video button's reward, cancel and no-video paths, and closing once
// however the close comes.
#include "game/rewards/EvolutionPop.h"
#include "game/rewards/GetPopRequest.h"

#include "engine/base/MainQueue.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/MessageBox.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/ParamLoader.h"
#include "game/story/StoryImage.h"
#include "host/scripted/ScriptedVideoAds.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

using testsupport::worldCentre;

// One custom event as a test heard it.
struct Heard {
    // The name is one of the four constants SetUp listens for, so tests can compare it directly
    // with those constants.
    std::string name;
    Value data;
    // The value of the fixture's frame counter when the event arrived. Only step() advances that
    // counter, so two stamps can be compared only if the time between them was run through step().
    int frame;
};

// Drives the popup through real taps and scripted video answers, and records what leaves it: close
// results in results, custom events in heard.
class EvolutionPopTest : public testsupport::GameFixture {
protected:
    // The base fixture comes first because the listeners below need its director. The message box
    // state is static, so it is emptied here as well as in TearDown to keep one test's boxes out
    // of the next one's counts.
    void SetUp() override
    {
        GameFixture::SetUp();
        MessageBox::closeAll();
        MessageBox::clearRecord();
        for (const char* name : {CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION, CUSTOM_EVENT_POP_GET_OPEN,
                                 CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL, CUSTOM_EVENT_ADCHARA_SHOW_CANCEL})
            listeners.push_back(
                director->getEventDispatcher()->addCustomEventListener(name, [this, name](EventCustom* e) {
                    heard.push_back({name, e->getUserData(), frame});
                }));
    }
    void TearDown() override
    {
        // The listeners capture this, so they must be gone before the fixture is, and while the
        // director can still be reached.
        for (auto* l : listeners)
            director->getEventDispatcher()->removeEventListener(l);
        MessageBox::closeAll();
        MessageBox::clearRecord();
        GameFixture::TearDown();
    }

    // Built as the main screen builds it, and shown.
    RefPtr<EvolutionPop> open(int stage = 2)
    {
        // The returned reference keeps the popup alive after it leaves its parent, which lets
        // tests look at it and tap it once it has closed.
        RefPtr<EvolutionPop> pop = engine::makeRef<EvolutionPop>();
        if (!pop) return {};
        pop->init(stage);
        // Set before the show starts, so no close can go unrecorded. Each close appends one entry,
        // which makes a double close visible as a second element.
        pop->closeCallback = [this](int r) { results.push_back(r); };
        root->addChild(pop, 1000, 24);
        pop->startShowPopup();
        return pop;
    }
    // Opened and run until both buttons have made their entrance.
    RefPtr<EvolutionPop> openReady()
    {
        auto pop = open();
        // The show takes 0.4 s and the close button appears about 2.7 s after it, so 5 s leaves
        // time for the entrances to finish.
        step(5.0);
        return pop;
    }

    void step(double seconds)
    {
        // Rounds to the nearest frame at 60 per second. Without the 0.5, a step of 2.65 - 2.25
        // seconds comes to just under 24 frames in floating point and would be cut to 23.
        const int n = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < n; ++i) {
            // Counted before the frame runs, so an event raised during a frame carries that
            // frame's number.
            ++frame;
            runFrames(1);
        }
    }

    Node* child(EvolutionPop* pop, int tag) { return pop->getPopup()->getChildByTag(tag); }
    Button* movie(EvolutionPop* pop) { return dynamic_cast<Button*>(child(pop, EvolutionPop::TAG_MOVIE)); }
    Button* close(EvolutionPop* pop) { return dynamic_cast<Button*>(child(pop, EvolutionPop::TAG_CLOSE)); }
    host::ScriptedVideoAds& video()
    {
        return static_cast<host::ScriptedVideoAds&>(host::Services::videoAds());
    }
    // Counts the show calls that reached the ad service, not the taps, so a swallowed tap leaves
    // it unchanged.
    size_t videoShows() const { return host::CallLog::instance().find("video", "show").size(); }
    std::vector<std::string> heardNames() const
    {
        std::vector<std::string> out;
        for (const auto& h : heard)
            out.push_back(h.name);
        return out;
    }
    int savedGems()
    {
        // A second data object is asked instead of dm(), so a change made only in dm()'s memory
        // does not pass for a saved one. The -1 on failure cannot match an expected gem count.
        auto fresh = engine::makeRef<GameDM>();
        return fresh ? fresh->getItemGem() : -1;
    }

    std::vector<int> results;
    std::vector<Heard> heard;
    std::vector<EventListenerCustom*> listeners;
    int frame = 0;
};

TEST_F(EvolutionPopTest, ContentsComeInOnTheirTimeline)
{
    // The sound is looked up for stage 1 although the popup opens for stage 3: it does not follow
    // the popup's stage.
    const std::string sound = ParamLoader::getStageParam(EvolutionPop::STAGE_PARAM_SOUND, 1) + ".mp3";
    auto pop = open(3);
    ASSERT_TRUE(pop);
    auto* image = dynamic_cast<StoryImage*>(child(pop.get(), EvolutionPop::TAG_IMAGE));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getImage()->getDumpPicture(), "story_image03.png");
    Node* per = child(pop.get(), EvolutionPop::TAG_PER);
    Node* description = child(pop.get(), EvolutionPop::TAG_DESCRIPTION);
    Node* note = child(pop.get(), EvolutionPop::TAG_NOTE);
    // Two kinds of entrance: the image and description begin transparent and fade in, while the
    // percentage and note are switched from hidden to visible.
    EXPECT_EQ(image->getImage()->getOpacity(), 0);
    EXPECT_EQ(description->getOpacity(), 0);
    EXPECT_FALSE(per->isVisible());
    EXPECT_FALSE(note->isVisible());

    step(0.4); // the scale-up show; the contents start when it ends
    runFrames(1);
    EXPECT_EQ(plays(sound), 1);
    // The marks stand in pairs 0.1 s apart around each entrance: the video button between 2.15 and
    // 2.25, the close button between 2.65 and 2.75, the texts between 3.45 and 3.55. An entrance
    // that drifts out of its gap fails one of the two.
    struct Mark {
        double at; // seconds after the show ended
        bool movieShown, closeShown, textsShown;
    } marks[] = {{2.15, false, false, false}, {2.25, true, false, false}, {2.65, true, false, false},
                 {2.75, true, true, false},   {3.45, true, true, false},  {3.55, true, true, true}};
    double now = 0;
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.at);
        // The marks count from the end of the show, so only the difference from the previous mark
        // is run.
        step(m.at - now);
        now = m.at;
        EXPECT_EQ(movie(pop.get())->isVisible(), m.movieShown);
        EXPECT_EQ(close(pop.get())->isVisible(), m.closeShown);
        EXPECT_EQ(per->isVisible(), m.textsShown);
        EXPECT_EQ(note->isVisible(), m.textsShown);
    }
    EXPECT_EQ(image->getImage()->getOpacity(), 255);
    EXPECT_EQ(description->getOpacity(), 255);

    // Before its entrance the close button does not take a tap.
    auto early = open();
    step(1.0);
    tap(worldCentre(close(early.get())));
    // Gives a wrongly accepted tap time to report. Both popups write to results, so an empty list
    // speaks for the first one too.
    step(0.5);
    EXPECT_TRUE(results.empty());
}

TEST_F(EvolutionPopTest, CompletionLabelShowsThePercentage)
{
    // Five stages without endings and three stages with two endings both read 45%, so an ending
    // must weigh about as much as a stage.
    struct Case {
        int storyStages; // normal stages with both stories reached
        int endings;
        const char* text;
    } cases[] = {{0, 0, "0%"}, {5, 0, "45%"}, {3, 2, "45%"}, {STAGE_NORMAL, MAX_ENDING, "100%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every flag is written, false as well as true, because the data outlives a case: going
        // from five stages to three has to clear stages 4 and 5. Stages count from 1, stories and
        // endings from 0.
        for (int s = 1; s <= STAGE_NORMAL; ++s)
            for (int b = 0; b < STAGE_STORY_NUM; ++b)
                dm().setUnlockStory(s, b, s <= c.storyStages);
        for (int e = 0; e < MAX_ENDING; ++e)
            dm().setCharaComplete(e, e < c.endings);
        auto pop = open();
        ASSERT_TRUE(pop);
        // This only ties the popup to the data's own figure; the literal text below checks that
        // the figure itself is right.
        EXPECT_EQ(pop->completion, dm().getCmpPer());
        EXPECT_EQ(dynamic_cast<Label*>(child(pop.get(), EvolutionPop::TAG_PER))->getString(), c.text);
        pop->removeFromParent();
    }
}

TEST_F(EvolutionPopTest, WatchedVideoGivesThreeGemsThenAsksForTheItemPopup)
{
    // Three more gems make 10002, so the reward is also seen to pass four digits without a cap.
    dm().setItemGem(9999);
    video().setVideoReady(true);
    auto pop = openReady();

    tap(worldCentre(movie(pop.get())));
    tap(worldCentre(movie(pop.get()))); // a second fast tap starts nothing more
    EXPECT_EQ(videoShows(), 1u);
    // Both visitors are sent away by the tap itself, before the video has answered, and the second
    // tap does not repeat the events.
    EXPECT_EQ(heardNames(), (std::vector<std::string>{CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL,
                                                      CUSTOM_EVENT_ADCHARA_SHOW_CANCEL}));
    EXPECT_FALSE(movie(pop.get())->isEnabled());
    EXPECT_EQ(movie(pop.get())->getColor(), EvolutionPop::COLOR_MOVIE_DISABLED);
    // Drops the two cancel events so that heard[0] is the first event after the answer.
    heard.clear();

    video().answerVideo(host::VideoAnswer::Complete);
    step(1.0 / 60);
    EXPECT_EQ(dm().getItemGem(), 10002);
    EXPECT_EQ(savedGems(), 10002);
    ASSERT_EQ(heardNames(), std::vector<std::string>{CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION});
    const int rewardFrame = heard[0].frame;

    // 24 frames, enough to pass the 18 expected between the reward and the request.
    step(0.4);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].name, CUSTOM_EVENT_POP_GET_OPEN);
    EXPECT_NEAR(heard[1].frame - rewardFrame, 18, 1); // 0.3 s
    GetPopRequest request;
    ASSERT_TRUE(GetPopRequest::fromValue(heard[1].data, request));
    EXPECT_EQ(request.itemType, 0);
    EXPECT_EQ(request.sceneType, 1);
    EXPECT_EQ(request.closeKind, GetPopRequest::CLOSE_KIND_EVOLUTION);

    // The main screen closes this popup when the item popup closes.
    pop->closePopupForce();
    // The popup is already closed here. Neither the tap nor the second forced close may add
    // another result.
    tap(worldCentre(close(pop.get())));
    pop->closePopupForce();
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_EQ(pop->getParent(), nullptr);
}

TEST_F(EvolutionPopTest, CancelledVideoMakesTheButtonUsableAgain)
{
    video().setVideoReady(true);
    auto pop = openReady();
    // A known balance: a reward paid by mistake would show as 8.
    dm().setItemGem(5);
    tap(worldCentre(movie(pop.get())));
    video().answerVideo(host::VideoAnswer::Cancel);
    step(0.5);
    EXPECT_TRUE(movie(pop.get())->isEnabled());
    EXPECT_EQ(movie(pop.get())->getColor(), Color3B::white());
    EXPECT_TRUE(pop->videoGuard);
    EXPECT_EQ(dm().getItemGem(), 5);
    // Looking enabled is not enough; the second show call proves that the button works again.
    tap(worldCentre(movie(pop.get())));
    EXPECT_EQ(videoShows(), 2u);
}

TEST_F(EvolutionPopTest, NoVideoShowsTheMessageBoxAndAllowsAnotherTry)
{
    // No video is made ready in this test, so the tap takes the message box path.
    auto pop = openReady();
    tap(worldCentre(movie(pop.get())));
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].message, ParamLoader::getParamText(EvolutionPop::TEXT_NO_MOVIE));
    EXPECT_EQ(MessageBox::shown()[0].title, "");
    EXPECT_EQ(videoShows(), 0u);
    EXPECT_TRUE(pop->videoGuard);
    // Closes the box but keeps the record, which is why the next count is 2 and not 1.
    MessageBox::closeAll();
    tap(worldCentre(movie(pop.get())));
    EXPECT_EQ(MessageBox::shown().size(), 2u);
}

TEST_F(EvolutionPopTest, VideoResultAfterTheCloseGivesNothing)
{
    video().setVideoReady(true);
    dm().setItemGem(5);
    auto pop = openReady();
    tap(worldCentre(movie(pop.get())));
    tap(worldCentre(close(pop.get())));
    EXPECT_EQ(results, std::vector<int>{1});
    // The tap on the video button raised the cancel events; they are dropped so that the list
    // shows only what the late answer causes.
    heard.clear();

    // Still held (by this test), but closed: the late result is not its business.
    video().answerVideo(host::VideoAnswer::Complete);
    // Longer than the 0.3 s after which a reward would ask for the item popup, so a delayed
    // request would be caught too.
    step(1.0);
    EXPECT_EQ(dm().getItemGem(), 5);
    EXPECT_TRUE(heard.empty());

    // Gone altogether: its listeners went with it.
    pop = nullptr;
    // Sends the completion event directly, without the ad service, to reach any listener the popup
    // might have left behind.
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MOVIE_COMPLETE_EVOLUTION_POP,
                                                        Value(true));
    step(1.0);
    EXPECT_EQ(dm().getItemGem(), 5);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(results, std::vector<int>{1});
}

} // namespace

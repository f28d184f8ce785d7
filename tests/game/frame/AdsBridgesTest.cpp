// The ad facade and the bridges to the app: rewarded videos and their one
// result per show, the native ad, the ad rectangle, local notifications,
// posts and their relay, links and the version. Everything the host answers
// arrives through the main-thread queue, which the tests drain by hand.
#include "game/frame/ADFNativeCustom.h"
#include "game/frame/AdController.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/LocalNotificationCustom.h"
#include "game/frame/NativeExt.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/SNSCustom.h"
#include "game/frame/SNSModule.h"
#include "game/frame/UnityAdsModule.h"

#include "engine/base/MainQueue.h"
#include "engine/event/EventCustom.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "host/CallLog.h"
#include "host/Services.h"
#include "host/scripted/ScriptedActivity.h"
#include "host/scripted/ScriptedNativeAds.h"
#include "host/scripted/ScriptedNotifications.h"
#include "host/scripted/ScriptedVideoAds.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// A case of the exactly-one-result tables: the steps, each an operation and
// the event name it uses, and the results heard, in order.
template <class Op> struct ExactlyOneResultCase {
    // A step that needs no event, such as {Drain}, is written with its operation alone. The name
    // is read by the steps that show a video or send a post.
    struct Step {
        Op op;
        const char* name = "";
    };
    const char* what;
    std::vector<Step> steps;
    // Entries have the form that hear() writes, such as "ce_A:true". An empty list means that
    // nothing may be heard at all.
    Strings expected;
};

// Shared by all the suites below, which are aliases of it. SetUp puts a scratch text table in the
// search path, and reset() gives each test, and each case of the result tables, a clean host.
// Tests then act through the facade, let the scripted host answer, drain the queue and compare
// either the events in heard or the host calls from calls().
class BridgeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A text table with only the lines the bridges read.
        ASSERT_TRUE(scratchDir_.ok());
        // Positions count from zero, so 90 entries cover the highest one filled here, 87. The
        // others hold a dash, which would stand out in a text if a bridge read the wrong line.
        Strings lines(90, "-");
        lines[83] = "Growing up on snacks!";
        lines[84] = "Patted %s times!";
        lines[86] = "The feast is full again.";
        lines[87] = "Free gacha!";
        std::ofstream table(dir_ / "db_text_zh-Hans", std::ios::binary);
        for (const auto& l : lines)
            table << l << "\n";
        // The stream buffers its output, so it is closed here to have the whole table on disk
        // before anything reads it.
        table.close();
        savedPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        // The scratch directory becomes the only search path, so texts come from the table above
        // and not from the game's own. The caches are cleared after the switch, since a table read
        // by an earlier test would otherwise still be used.
        engine::FileUtils::getInstance().setSearchPaths({dir_.string()});
        ParamLoader::clearCachesForTests();
        reset();
    }

    void TearDown() override
    {
        // The listeners made by hear() capture this fixture, so they must be gone before it is
        // destroyed. An event dispatched later would write into a dead object.
        reset();
        // reset() has just put a new store into a new root scene. Dropping the scene once more
        // keeps that store from reaching the next test.
        InitScene::resetSharedInstanceForTests();
        ParamLoader::clearCachesForTests();
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
    }

    // Fresh host services, no listeners, nothing queued or waiting, a new store.
    void reset()
    {
        // Answers still queued from an earlier case would be delivered by the next drain and show
        // up as results of the wrong case.
        engine::MainQueue::instance().clear();
        engine::Director::getInstance()->resetForTests();
        host::Services::useScripted();
        host::CallLog::instance().clear();
        UnityAdsModule::resetForTests();
        SNSCustom::resetForTests();
        // The shared instance itself is not replaced here, so a loaded flag left by an earlier
        // test has to be put back by hand.
        ADFNativeCustom::sharedInstance()->nativeLoaded = false;
        InitScene::resetSharedInstanceForTests();
        // The root scene is reset first and gets the store afterwards, because a store set on the
        // old instance would go with it. The fixture keeps its own reference, so a test that
        // changes dm changes what the bridges read.
        dm = GameDM::create();
        InitScene::sharedInstance()->gameDM = dm;
        heard.clear();
    }

    static host::ScriptedVideoAds& video()
    {
        // The cast is to a reference, so it throws std::bad_cast if another kind of service is
        // installed. The three accessors below work the same way.
        return dynamic_cast<host::ScriptedVideoAds&>(host::Services::videoAds());
    }
    static host::ScriptedNativeAds& native()
    {
        return dynamic_cast<host::ScriptedNativeAds&>(host::Services::nativeAds());
    }
    static host::ScriptedActivity& activity()
    {
        return dynamic_cast<host::ScriptedActivity&>(host::Services::activity());
    }
    static host::ScriptedNotifications& notifications()
    {
        return dynamic_cast<host::ScriptedNotifications&>(host::Services::notifications());
    }

    // Records every dispatch of these events as "name:value".
    void hear(const Strings& names)
    {
        for (const auto& name : names) {
            // The name is captured by value because the callers pass temporary lists, which are
            // gone by the time an event is dispatched.
            engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
                name, [this, name](engine::EventCustom* e) {
                    const engine::Value& v = e->getUserData();
                    // A missing value is told apart from false: an event without data gives
                    // "ce_MovieLoaded:none", a failed show gives "ce_A:false".
                    heard.push_back(name + ":" + (v.isNull() ? "none" : v.asBool() ? "true" : "false"));
                });
        }
    }

    static void drain() { engine::MainQueue::instance().drain(); }

    // The calls made to one host service, as "call arg arg ...".
    static Strings calls(const std::string& service)
    {
        Strings out;
        for (const auto& e : host::CallLog::instance().find(service)) {
            std::string line = e.call;
            for (const auto& a : e.args)
                line += " " + a;
            // The mark shows that a call was attempted but did not reach a host method, as happens
            // in the MethodNotFound mode.
            if (e.skipped) line += " (skipped)";
            out.push_back(line);
        }
        return out;
    }

    engine::RefPtr<GameDM> dm;
    Strings heard;

private:
    testsupport::ScratchDir scratchDir_{"bridges"};
    // Initialised from scratchDir_, so it must stay declared after it. Members are built in the
    // order of their declaration.
    const fs::path dir_ = scratchDir_.path();
    std::vector<std::string> savedPaths_;
};

// --- rewarded videos

using VideoAdBridge = BridgeFixture;

TEST_F(VideoAdBridge, EveryShowHearsExactlyOneResult)
{
    // Complete and Cancel answer through the scripted network, while the two Late steps call the
    // module's callbacks directly, with or without a show waiting. Twice only switches the mode,
    // so it has to come before the show it affects.
    enum Op { Show, Complete, Cancel, Twice, Drain, LateComplete, LateCancel };
    using Case = ExactlyOneResultCase<Op>;
    // In the case with two shows, ce_B arrives while ce_A is still waiting. ce_A is answered with
    // false, and the one Complete then belongs to ce_B, giving "ce_A:false", "ce_B:true". The case
    // without a Drain expects nothing, because the answer is still in the queue.
    const std::vector<Case> cases = {
        {"watched to the end", {{Show, "ce_A"}, {Complete}, {Drain}}, {"ce_A:true"}},
        {"cancelled", {{Show, "ce_A"}, {Cancel}, {Drain}}, {"ce_A:false"}},
        {"result comes later, not inside the answer", {{Show, "ce_A"}, {Complete}}, {}},
        {"second show answers the first with false",
         {{Show, "ce_A"}, {Show, "ce_B"}, {Complete}, {Drain}},
         {"ce_A:false", "ce_B:true"}},
        {"duplicated result is dropped", {{Twice}, {Show, "ce_A"}, {Complete}, {Drain}}, {"ce_A:true"}},
        {"late result after the answer is dropped",
         {{Show, "ce_A"}, {Cancel}, {Drain}, {LateComplete}, {LateCancel}},
         {"ce_A:false"}},
        {"result with no show is dropped", {{LateComplete}, {LateCancel}}, {}},
        {"the next show after an answer is answered again",
         {{Show, "ce_A"}, {Complete}, {Drain}, {Show, "ce_A"}, {Cancel}, {Drain}},
         {"ce_A:true", "ce_A:false"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one test body, so each needs its own clean host. reset() also removes
        // the listeners, which is why hear() follows it.
        reset();
        hear({"ce_A", "ce_B"});
        AdController::initAd();
        for (const auto& s : c.steps) {
            switch (s.op) {
            case Show: AdController::showMovie(s.name); break;
            case Complete: video().answerVideo(host::VideoAnswer::Complete); break;
            case Cancel: video().answerVideo(host::VideoAnswer::Cancel); break;
            case Twice: video().setMode(host::ScriptMode::AnswersTwice); break;
            case Drain: drain(); break;
            case LateComplete: UnityAdsModule::onVideoCompletedSuccess(); break;
            case LateCancel: UnityAdsModule::onVideoCancel(); break;
            }
        }
        // The whole list is compared, so a missing, an extra or a misplaced result fails the case.
        EXPECT_EQ(heard, c.expected);
    }
}

TEST_F(VideoAdBridge, ReadinessAndLoadedEventFollowTheNetwork)
{
    hear({CUSTOM_EVENT_MOVIE_LOADED});
    AdController::initAdPre();
    AdController::initAd();
    // Both init calls have run by now, and each network must still show exactly one init, with its
    // own id.
    EXPECT_EQ(calls("video"), Strings{std::string("init ") + UNITYADS_GAME_ID_MOVIE});
    EXPECT_EQ(calls("native"), Strings{std::string("init ") + ADFURI_NATIVE_ID});

    EXPECT_FALSE(AdController::checkShowMovie());
    video().setVideoReady(true);
    // The network's report waits in the main-thread queue, so no listener may run inside
    // setVideoReady().
    EXPECT_TRUE(heard.empty());
    drain();
    EXPECT_EQ(heard, Strings{"ce_MovieLoaded:none"});
    EXPECT_TRUE(AdController::checkShowMovie());

    AdController::showInterStitial(1);
    EXPECT_EQ(calls("video").back(), std::string("showInterstitial ") + UNITYADS_AD_ID_INST);
}

TEST_F(VideoAdBridge, MissingMethodShowsNothingAndSaysNotReady)
{
    hear({"ce_A", CUSTOM_EVENT_MOVIE_LOADED});
    AdController::initAd();
    // The video is made ready first, so that the refusal below comes from the missing method and
    // not from an ad that was never loaded. The loaded event is then cleared from heard.
    video().setVideoReady(true);
    drain();
    heard.clear();
    video().setMode(host::ScriptMode::MethodNotFound);

    EXPECT_FALSE(AdController::checkShowMovie());
    AdController::showMovie("ce_A");
    // The skipped show left nothing for the network to answer, so this must not produce a result
    // either.
    video().answerVideo(host::VideoAnswer::Complete);
    drain();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(calls("video").back(), std::string("show ") + UNITYADS_AD_ID_MOVIE + " (skipped)");
}

// --- native ad

using NativeAdBridge = BridgeFixture;

TEST_F(NativeAdBridge, LoadsOnFirstAskAndStaysLoaded)
{
    AdController::initAdPre();
    // The first ask says no but starts the load, which the next line finds waiting.
    EXPECT_FALSE(AdController::checkShowNative());
    EXPECT_TRUE(native().loadWaiting());
    native().answerNativeLoaded();
    EXPECT_FALSE(AdController::isShowAdfuriNative()) << "the report has not been delivered yet";
    drain();
    // Removes the load of the first ask from the log, so that the empty list below proves that two
    // more asks started none.
    host::CallLog::instance().clear();
    EXPECT_TRUE(AdController::checkShowNative());
    EXPECT_TRUE(AdController::checkShowNative());
    EXPECT_TRUE(calls("native").empty()) << "a loaded ad asks for no further load";

    AdController::hideAdfuriNative();
    EXPECT_FALSE(ADFNativeCustom::sharedInstance()->nativeLoaded);
    // Hiding clears the loaded flag and at once asks for the next ad. This load is the only native
    // call since the log was cleared.
    EXPECT_EQ(calls("native"), Strings{"load"});
}

TEST_F(NativeAdBridge, RectangleFollowsTheFrameShape)
{
    struct Case {
        float fw, fh;
        std::array<int, 4> result, evolution;
    };
    // The second frame is 420 shorter at the same width, and both rectangles move up by half of
    // that: 1149 to 939 and 1464 to 1254. Width and height stay the same but for one unit of
    // rounding.
    const std::vector<Case> cases = {
        {1080, 2340, {80, 1149, 918, 516}, {34, 1464, 1010, 568}},
        {1080, 1920, {80, 939, 919, 517}, {34, 1254, 1011, 569}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fw) + "x" + std::to_string(c.fh));
        engine::Director::getInstance()->setFrameSize(c.fw, c.fh);
        EXPECT_EQ(ADFNativeCustom::getResultSize(), c.result);
        EXPECT_EQ(ADFNativeCustom::getEvolutionSize(), c.evolution);
    }
}

// --- local notifications

using NotificationBridge = BridgeFixture;

TEST_F(NotificationBridge, SpecialFoodReminderWaitsForTheLastMissingUnit)
{
    const std::string cancel = "cancel " + std::to_string(LOCAL_NOTIF_TAG_EXP_LARGE);
    const std::string tag = std::to_string(LOCAL_NOTIF_TAG_EXP_LARGE);
    struct Case {
        int stock;
        int secondsToNext;
        Strings expected;
    };
    // Three units are a full stock. The delay is the time to the next unit plus 3600 seconds for
    // each further missing one: stock 0 gives 1200 + 2 * 3600 = 8400, stock 1 gives 4800. A full
    // stock only cancels, and a time of zero or less becomes one second.
    const std::vector<Case> cases = {
        {0, 1200, {cancel, "schedule The feast is full again. 8400 " + tag}},
        {1, 1200, {cancel, "schedule The feast is full again. 4800 " + tag}},
        {2, 1200, {cancel, "schedule The feast is full again. 1200 " + tag}},
        {3, 1200, {cancel}},
        {2, 0, {cancel, "schedule The feast is full again. 1 " + tag}},
        {2, -40, {cancel, "schedule The feast is full again. 1 " + tag}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stock " + std::to_string(c.stock) + ", next in " + std::to_string(c.secondsToNext));
        // Only the log is cleared between cases. The reminder of the case before may still be
        // pending, which is why each call must begin with a cancel.
        host::CallLog::instance().clear();
        dm->setFoodSpecial(c.stock);
        LocalNotificationCustom::setSpFoodRecover(c.secondsToNext);
        EXPECT_EQ(calls("notifications"), c.expected);
    }
}

TEST_F(NotificationBridge, GachaReminderAndCancels)
{
    LocalNotificationCustom::setLocalNotificationGacha();
    ASSERT_EQ(notifications().pending().size(), 1u);
    EXPECT_EQ(notifications().pending()[0].text, "Free gacha!");
    EXPECT_EQ(calls("notifications"),
              Strings{"schedule Free gacha! 10800 " + std::to_string(LOCAL_NOTIF_TAG_ID_GACHA)});

    host::CallLog::instance().clear();
    LocalNotificationCustom::cancelAll();
    // The tags stand here as plain numbers, so a changed tag value or a changed order of the
    // cancels fails this line.
    EXPECT_EQ(calls("notifications"), (Strings{"cancel 888888703", "cancel 222222703"}));
    EXPECT_TRUE(notifications().pending().empty());
}

// --- posts

using PostBridge = BridgeFixture;

TEST_F(PostBridge, TextAndPictureByKind)
{
    dm->setCharaTapCount(1234567);
    SNSCustom::sharedModule()->postTwitter(1, "ce_A", 0);
    SNSCustom::sharedModule()->postTwitter(0, "ce_B", 5);
    dm->setCharaTapCount(999);
    SNSCustom::sharedModule()->postTwitter(1, "ce_C", 7);
    // Kind 1 puts the tap count into the text, with commas between thousands, and uses picture 99
    // whatever number is passed, here 0 and 7. Kind 0 has a fixed text and takes the number as a
    // picture of two digits, so 5 becomes sns05.
    EXPECT_EQ(calls("activity"),
              (Strings{"postText Patted 1,234,567 times! sns99", "postText Growing up on snacks! sns05",
                       "postText Patted 999 times! sns99"}));
}

TEST_F(PostBridge, EveryPostHearsExactlyOneResult)
{
    enum Op { Post, Ok, Fail, Twice, Drain, Late };
    using Case = ExactlyOneResultCase<Op>;
    // The same rules as for videos. With two posts, sending ce_B answers the waiting ce_A with
    // false, and the single Ok then goes to ce_B.
    const std::vector<Case> cases = {
        {"posted", {{Post, "ce_A"}, {Ok}, {Drain}}, {"ce_A:true"}},
        {"failed", {{Post, "ce_A"}, {Fail}, {Drain}}, {"ce_A:false"}},
        {"duplicated result is dropped", {{Twice}, {Post, "ce_A"}, {Ok}, {Drain}}, {"ce_A:true"}},
        {"a report after the relay is dropped", {{Post, "ce_A"}, {Ok}, {Drain}, {Late}}, {"ce_A:true"}},
        {"a report with no post is dropped", {{Late}}, {}},
        {"second post answers the first with false",
         {{Post, "ce_A"}, {Post, "ce_B"}, {Ok}, {Drain}},
         {"ce_A:false", "ce_B:true"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        hear({"ce_A", "ce_B"});
        for (const auto& s : c.steps) {
            switch (s.op) {
            case Post: SNSCustom::sharedModule()->postTwitter(0, s.name, 1); break;
            case Ok: activity().answerPost(true); break;
            case Fail: activity().answerPost(false); break;
            case Twice: activity().setMode(host::ScriptMode::AnswersTwice); break;
            case Drain: drain(); break;
            // Calls the module's report directly, past the activity, so it arrives even when no
            // post is waiting.
            case Late: SNSModule::onPostTwitterCompleted(); break;
            }
        }
        EXPECT_EQ(heard, c.expected);
    }
}

TEST_F(PostBridge, RelaySurvivesRemovalOfItsListenersByName)
{
    hear({"ce_A"});
    SNSCustom::sharedModule()->postTwitter(0, "ce_A", 1);
    engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(
        SNSModule::EVENT_POST_COMPLETED);
    // Forgets the first post. If it were still waiting, the second post would answer it with false
    // and heard would hold two entries.
    SNSCustom::resetForTests();
    SNSCustom::sharedModule()->postTwitter(0, "ce_A", 1);
    activity().answerPost(false);
    drain();
    // Hearing the result shows that the relay listens again after its listener was removed by
    // name.
    EXPECT_EQ(heard, Strings{"ce_A:false"});
}

TEST_F(PostBridge, ShadowIsAddedOnceAndRemoved)
{
    auto scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    // One pass of the main loop with no time elapsed lets the director take up the scene before
    // the shadow is added to it.
    engine::Director::getInstance()->mainLoop(0);
    SNSCustom::sharedModule()->showShadow();
    SNSCustom::sharedModule()->showShadow();
    // Stops the test here if the shadow is missing, since the next line uses the child without
    // checking it.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildByTag(SNSCustom::SHADOW_TAG)->getLocalZOrder(), SNSCustom::SHADOW_Z);
    SNSCustom::sharedModule()->hideShadow();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// --- links and version

using LinkBridge = BridgeFixture;

TEST_F(LinkBridge, CallsTheActivityAndFallsBackWhenTheMethodIsMissing)
{
    activity().setVersionName("1.2.0");
    EXPECT_EQ(NativeExt::NativeLink::getVersion(), "1.2.0");
    NativeExt::NativeLink::launchUrl(URL_ANDROID_STORE);
    NativeExt::NativeLink::vibration();
    EXPECT_EQ(calls("activity"), (Strings{"versionName", std::string("openUrl ") + URL_ANDROID_STORE,
                                          "vibrate " + std::to_string(NativeExt::NativeLink::VIBRATION_MS)}));

    // Without the method, the version becomes a question mark, launchUrl() simply returns, and the
    // network counts as reachable.
    activity().setMode(host::ScriptMode::MethodNotFound);
    EXPECT_EQ(NativeExt::NativeLink::getVersion(), "?");
    NativeExt::NativeLink::launchUrl(URL_ANDROID_STORE);
    EXPECT_TRUE(NativeExt::NativeLink::getNetworkReachability());
}

} // namespace

// The scripted host services: what they record, and how and when their
// answers reach the game.
#include "engine/base/Clock.h"
#include "engine/base/MainQueue.h"
#include "host/CallLog.h"
#include "host/Services.h"
#include "host/scripted/ScriptedActivity.h"
#include "host/scripted/ScriptedNativeAds.h"
#include "host/scripted/ScriptedNotifications.h"
#include "host/scripted/ScriptedPurchasePlugin.h"
#include "host/scripted/ScriptedVideoAds.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

using namespace host;
using Strings = std::vector<std::string>;

namespace {

// The services report products in this order and with these prices, so the expected strings below
// depend on both the order and the text of these entries. A name outside this table, such as
// "unlisted", is reported with nothing behind the slash where the id stands.
const std::vector<Product> PACKS = {
    {"gem_pack_small", "c.v.ambrevale.01", "Pouch", "¥120"},
    {"gem_pack_medium", "c.v.ambrevale.02", "Bag", "¥480"},
};

// Fixture that puts scripted services behind the game's service interfaces. A scripted answer is
// queued on the MainQueue, a drain delivers it to the listeners set by wire, and these write one
// line each into seen. Comparing seen before and after a drain therefore shows both what was
// reported and when.
class HostScripted : public ::testing::Test {
protected:
    // Besides the test framework, the table tests call this once more for each case, so it has to
    // work on top of a used fixture. It does not empty seen; the drain that ends each case does
    // that.
    void SetUp() override
    {
        // Answers left in the queue by an earlier case must be gone before the new listeners
        // exist, or they could be counted for the next case.
        engine::MainQueue::instance().clear();
        CallLog::instance().clear();
        // Freezes time at a known whole second, so that log times and notification due times can
        // be compared exactly.
        engine::Clock::instance().useVirtual(1767225600.0);
        // This makes new services, so products and listeners have to be given after it, not
        // before.
        Services::useScripted();
        purchase().setProducts(PACKS);
        wire();
    }
    // The listeners hold a bare pointer to this fixture, which is destroyed right after this call.
    // Replacing the services and emptying the queue keeps a late report from reaching it. This
    // also undoes a test that took a service away.
    void TearDown() override
    {
        Services::useScripted();
        engine::MainQueue::instance().clear();
    }

    // These accessors look the service up on each call and keep no reference, because SetUp
    // replaces the services between cases. The cast is to a reference, so a service that is not
    // the scripted one throws std::bad_cast instead of giving a null.
    static ScriptedActivity& activity() { return dynamic_cast<ScriptedActivity&>(Services::activity()); }
    static ScriptedVideoAds& video() { return dynamic_cast<ScriptedVideoAds&>(Services::videoAds()); }
    static ScriptedNativeAds& native() { return dynamic_cast<ScriptedNativeAds&>(Services::nativeAds()); }
    static ScriptedPurchasePlugin& purchase()
    {
        return dynamic_cast<ScriptedPurchasePlugin&>(Services::purchase());
    }

    // Every report any service makes, as "service.report:detail".
    void wire()
    {
        Services::activity().setPostListener(
            [this](bool ok) { seen.push_back(ok ? "post:ok" : "post:fail"); });
        // The three callbacks are told apart by position alone: loaded, completed, cancelled.
        // Swapping two of them would still compile.
        Services::videoAds().setListener({[this] { seen.push_back("video.loaded"); },
                                          [this] { seen.push_back("video.completed"); },
                                          [this] { seen.push_back("video.cancelled"); }});
        Services::nativeAds().setListener([this] { seen.push_back("native.loaded"); });
        PurchaseListener l;
        l.onInitialized = [this](bool ok) {
            seen.push_back(std::string("purchase.init:") + (ok ? "ok" : "fail"));
        };
        // Name and id are both written, so a case also proves that the product was looked up in
        // the list and not just echoed by name.
        l.onSuccess = [this](const Product& p) { seen.push_back("purchase.success:" + p.name + "/" + p.id); };
        l.onFailure = [this](const Product& p, const std::string& m) {
            seen.push_back("purchase.failure:" + p.name + "/" + m);
        };
        l.onCanceled = [this](const Product& p) { seen.push_back("purchase.canceled:" + p.name); };
        // The whole list becomes one line, so a single comparison covers its order, its length and
        // its prices.
        l.onProductRequestSuccess = [this](const std::vector<Product>& list) {
            std::string names;
            for (const auto& p : list)
                names += p.name + "=" + p.price + ";";
            seen.push_back("purchase.list:" + names);
        };
        l.onProductRequestFailure = [this](const std::string&) { seen.push_back("purchase.list-failed"); };
        l.onRestoreComplete = [this](bool ok, const std::string&) {
            seen.push_back(std::string("purchase.restored:") + (ok ? "ok" : "fail"));
        };
        Services::purchase().setListener(l);
    }

    // Delivers what is queued and hands over the reports made so far. The swap leaves seen empty,
    // so a second call returns just what came after the first.
    Strings drain()
    {
        engine::MainQueue::instance().drain();
        Strings out;
        out.swap(seen);
        return out;
    }

    // Reports in order of delivery, not of the calls that caused them. It must be empty when a
    // case starts.
    Strings seen;
};

// One row of the answer table. The actions capture nothing, because the accessors they use are
// static, so they find the services that SetUp has just made.
struct AnswerCase {
    const char* name;
    std::function<void()> act;
    Strings expected;
};

} // namespace

// Each case is checked three times: nothing before the drain, exactly the expected reports after
// it, and nothing after another drain. Several cases script the answer before the call, to show
// that it is kept until the call comes.
TEST_F(HostScripted, AnswersArriveOnTheNextDrainNeverInsideTheCall)
{
    const AnswerCase cases[] = {
        {"video complete",
         [] {
             video().show("gacha");
             video().answerVideo(VideoAnswer::Complete);
         },
         {"video.completed"}},
        {"video cancel",
         [] {
             video().show();
             video().answerVideo(VideoAnswer::Cancel);
         },
         {"video.cancelled"}},
        {"video answer before show",
         [] {
             video().answerVideo(VideoAnswer::Complete);
             video().show();
         },
         {"video.completed"}},
        {"video becomes ready",
         [] {
             // Readiness is reported when it changes, so setting it a second time adds no second
             // report.
             video().setVideoReady(true);
             video().setVideoReady(true);
         },
         {"video.loaded"}},
        {"video interstitial answers nothing", [] { video().showInterstitial(); }, {}},
        {"native loaded",
         [] {
             native().load();
             native().answerNativeLoaded();
         },
         {"native.loaded"}},
        {"native answer before load",
         [] {
             native().answerNativeLoaded();
             native().load();
         },
         {"native.loaded"}},
        {"post ok",
         [] {
             activity().postText("hi", "sns03");
             activity().answerPost(true);
         },
         {"post:ok"}},
        {"post fail",
         [] {
             activity().postText("hi", "sns99");
             activity().answerPost(false);
         },
         {"post:fail"}},
        {"post answer before post",
         [] {
             activity().answerPost(true);
             activity().postText("hi", "sns01");
         },
         {"post:ok"}},
        {"purchase ok",
         [] {
             // The answer names no product and so goes to the one being bought: the medium pack,
             // hence the id ending in 02.
             purchase().purchase("gem_pack_medium");
             purchase().answerPurchase(PurchaseAnswer::Ok);
         },
         {"purchase.success:gem_pack_medium/c.v.ambrevale.02"}},
        {"purchase fail",
         [] {
             purchase().purchase("gem_pack_small");
             // The third argument is the store's message, which the failure listener writes behind
             // the slash.
             purchase().answerPurchase(PurchaseAnswer::Fail, "", "declined");
         },
         {"purchase.failure:gem_pack_small/declined"}},
        {"purchase cancel",
         [] {
             purchase().purchase("gem_pack_small");
             purchase().answerPurchase(PurchaseAnswer::Cancel);
         },
         {"purchase.canceled:gem_pack_small"}},
        {"purchase answer for a named product before the call",
         [] {
             // A product named in the answer wins over the one bought afterwards: the small pack
             // is answered although the medium pack is asked for.
             purchase().answerPurchase(PurchaseAnswer::Ok, "gem_pack_small");
             purchase().purchase("gem_pack_medium");
         },
         {"purchase.success:gem_pack_small/c.v.ambrevale.01"}},
        {"purchase report nobody asked for",
         [] { purchase().reportPurchase(PurchaseAnswer::Ok, "unlisted"); },
         {"purchase.success:unlisted/"}},
        {"purchase init and list",
         [] {
             // Init and the product list need no scripted answer. They answer by themselves, in
             // the order of the calls.
             purchase().init("iap/products.plist");
             purchase().products();
         },
         {"purchase.init:ok", "purchase.list:gem_pack_small=¥120;gem_pack_medium=¥480;"}},
        {"purchase restore", [] { purchase().restore(); }, {"purchase.restored:ok"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the queue, the scripted modes and kept answers of one case would leak into
        // the next.
        SetUp();
        c.act();
        EXPECT_TRUE(seen.empty()) << "a listener ran inside the call";
        EXPECT_EQ(drain(), c.expected);
        // Catches an answer that was queued twice or that queued another one while it was
        // delivered.
        EXPECT_EQ(drain(), Strings{}) << "answered more than once";
    }
}

TEST_F(HostScripted, ModesChangeWhatIsReported)
{
    struct ModeCase {
        const char* name;
        // A function and not a reference, because SetUp replaces the services before each case; a
        // reference taken while the table is built would point to an old one. The explicit return
        // type turns the concrete service into its base.
        ScriptedService& (*service)();
        ScriptMode mode;
        std::function<void()> act;
        Strings expected;
    } cases[] = {
        {"video twice",
         []() -> ScriptedService& { return video(); },
         ScriptMode::AnswersTwice,
         [] {
             video().show();
             video().answerVideo(VideoAnswer::Complete);
         },
         {"video.completed", "video.completed"}},
        {"twice applies to the next answer only",
         []() -> ScriptedService& { return video(); },
         ScriptMode::AnswersTwice,
         [] {
             // The doubling is used up by the cancel, which is heard twice; the completion after
             // it is heard once, three reports in all.
             video().show();
             video().answerVideo(VideoAnswer::Cancel);
             video().show();
             video().answerVideo(VideoAnswer::Complete);
         },
         {"video.cancelled", "video.cancelled", "video.completed"}},
        {"post twice",
         []() -> ScriptedService& { return activity(); },
         ScriptMode::AnswersTwice,
         [] {
             activity().postText("t", "p");
             activity().answerPost(true);
         },
         {"post:ok", "post:ok"}},
        {"purchase twice ignores the automatic list",
         []() -> ScriptedService& { return purchase(); },
         ScriptMode::AnswersTwice,
         [] {
             // The list comes once and leaves the doubling for the purchase answer, so one list is
             // followed by two successes.
             purchase().products();
             purchase().purchase("gem_pack_small");
             purchase().answerPurchase(PurchaseAnswer::Ok);
         },
         {"purchase.list:gem_pack_small=¥120;gem_pack_medium=¥480;",
          "purchase.success:gem_pack_small/c.v.ambrevale.01",
          "purchase.success:gem_pack_small/c.v.ambrevale.01"}},
        {"video never",
         []() -> ScriptedService& { return video(); },
         ScriptMode::NeverAnswers,
         [] {
             // The mode holds back the readiness report as well as the answer to show.
             video().setVideoReady(true);
             video().show();
             video().answerVideo(VideoAnswer::Complete);
         },
         {}},
        {"purchase never",
         []() -> ScriptedService& { return purchase(); },
         ScriptMode::NeverAnswers,
         [] {
             // Init would normally answer by itself; here that report is held back too.
             purchase().init("x");
             purchase().purchase("gem_pack_small");
             purchase().answerPurchase(PurchaseAnswer::Ok);
         },
         {}},
        {"video method not found",
         []() -> ScriptedService& { return video(); },
         ScriptMode::MethodNotFound,
         [] {
             video().setVideoReady(true);
             video().show();
             video().answerVideo(VideoAnswer::Complete);
         },
         {}},
        {"native method not found",
         []() -> ScriptedService& { return native(); },
         ScriptMode::MethodNotFound,
         [] {
             native().load();
             native().answerNativeLoaded();
         },
         {}},
        {"post method not found",
         []() -> ScriptedService& { return activity(); },
         ScriptMode::MethodNotFound,
         [] {
             activity().postText("t", "p");
             activity().answerPost(true);
         },
         {}},
        {"video not ready",
         []() -> ScriptedService& { return video(); },
         ScriptMode::NotReady,
         [] { video().setVideoReady(true); },
         {}},
        {"native not ready",
         []() -> ScriptedService& { return native(); },
         ScriptMode::NotReady,
         [] {
             native().load();
             native().answerNativeLoaded();
         },
         {}},
        {"purchase not ready",
         []() -> ScriptedService& { return purchase(); },
         ScriptMode::NotReady,
         [] {
             // Unlike the ads, a purchase service that is not ready is not silent: both calls are
             // answered with a failure.
             purchase().init("iap/products.plist");
             purchase().products();
         },
         {"purchase.init:fail", "purchase.list-failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Has to follow SetUp, which would otherwise replace the service and lose the mode with
        // it.
        c.service().setMode(c.mode);
        c.act();
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(drain(), c.expected);
    }
}

TEST_F(HostScripted, EverySuccessNamesItsPurchaseAndARepeatNamesTheSameOne)
{
    Strings ids;
    PurchaseListener l;
    l.onSuccess = [&](const Product& p) { ids.push_back(p.purchaseId); };
    l.onFailure = [&](const Product& p, const std::string&) { ids.push_back("failure#" + p.purchaseId); };
    l.onCanceled = [&](const Product& p) { ids.push_back("cancel#" + p.purchaseId); };
    // Sets the listener again each time, since the store may have been replaced since the last
    // call. Doing so after the answers were queued works because a report goes to the listener
    // present at delivery.
    auto heard = [&] {
        purchase().setListener(l);
        engine::MainQueue::instance().drain();
        Strings out;
        out.swap(ids);
        return out;
    };

    // Four reports from two purchases: one for the first, two for the second because of the
    // doubling, and one more from the repeat. With ids A and B the result is A, B, B, B.
    purchase().purchase("gem_pack_small");
    purchase().answerPurchase(PurchaseAnswer::Ok);
    purchase().setMode(ScriptMode::AnswersTwice);
    purchase().purchase("gem_pack_small");
    purchase().answerPurchase(PurchaseAnswer::Ok);
    EXPECT_TRUE(purchase().repeatLastAnswer());
    const Strings first = heard();
    // Stops the test here if the count is off, since the lines below index into the list.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_FALSE(first[0].empty());
    EXPECT_NE(first[1], first[0]) << "a second purchase is a new one";
    EXPECT_EQ(first[2], first[1]) << "delivered twice: one purchase";
    EXPECT_EQ(first[3], first[1]) << "repeated: one purchase";
    EXPECT_EQ(purchase().lastPurchaseId(), first[1]);

    // A store made again (a restart) goes on with new ids; failures and
    // cancels name no purchase; a forged id is carried as given.
    Services::useScripted();
    purchase().setProducts(PACKS);
    purchase().reportPurchase(PurchaseAnswer::Ok, "gem_pack_small");
    purchase().reportPurchase(PurchaseAnswer::Fail, "gem_pack_small");
    purchase().reportPurchase(PurchaseAnswer::Cancel, "gem_pack_small");
    // The id comes from the store that was replaced above, so the new store cannot have made it
    // itself.
    purchase().reportPurchase(PurchaseAnswer::Ok, "gem_pack_small", "", first[0]);
    const Strings second = heard();
    ASSERT_EQ(second.size(), 4u);
    EXPECT_TRUE(second[0] != first[0] && second[0] != first[1] && !second[0].empty()) << second[0];
    EXPECT_EQ(second[1], "failure#");
    EXPECT_EQ(second[2], "cancel#");
    EXPECT_EQ(second[3], first[0]);
    // The last answer was the one with the given id, so the repeat carries that id and not the
    // newest one the store made.
    EXPECT_TRUE(purchase().repeatLastAnswer());
    EXPECT_EQ(heard(), Strings{first[0]});
}

TEST_F(HostScripted, MethodNotFoundRecordsSkippedCallsAndReturnsMissingValues)
{
    // Readiness is set and read before the mode changes, so the false further down comes from the
    // mode and not from a video that was never ready.
    video().setVideoReady(true);
    EXPECT_TRUE(video().isReady());
    for (ScriptedService* s : std::initializer_list<ScriptedService*>{&activity(), &video()})
        s->setMode(ScriptMode::MethodNotFound);
    EXPECT_FALSE(video().isReady());
    EXPECT_EQ(activity().versionName(), "?");
    EXPECT_FALSE(activity().openUrl("https://example.com"));
    EXPECT_FALSE(video().showWaiting());

    const auto& entries = CallLog::instance().entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_FALSE(entries[0].skipped); // the first isReady
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_TRUE(entries[i].skipped) << entries[i].call;
}

TEST_F(HostScripted, EveryCallIsRecordedWithItsArgumentsAndDumpsAsJson)
{
    // Moves the clock off its start, so the expected time 1767225602.5 shows that entries are
    // stamped from the engine clock.
    engine::Clock::instance().advance(2.5);
    // Nothing is drained in this test: calls are logged when they are made, whether or not an
    // answer is ever delivered.
    video().init("game-1");
    video().show("shop");
    Services::nativeAds().init("native-1");
    Services::nativeAds().load();
    // Numbers are logged as text, so the delay and the tag are expected as "8400" and "888888703".
    Services::notifications().schedule("Your special food is full", 8400, 888888703);
    Services::notifications().cancel(222222703);
    activity().openUrl("https://example.com/store");
    activity().openUrlEncoded("https://example.com/?q=", "a b");
    activity().vibrate(300);
    EXPECT_FALSE(activity().versionName().empty());
    // The quotes in the text are there for the JSON check below, where they must survive escaping
    // and parsing.
    activity().postText("line \"83\"", "sns05");
    activity().shareScreenshot();
    purchase().init("iap/products.plist");
    purchase().purchase("gem_pack_small");
    purchase().restore();

    // Entries stand in the order of the calls. The leading zero is a filler for the time, which
    // the loop compares separately.
    const std::vector<CallEntry> expected = {
        {0, "video", "init", {"game-1"}},
        {0, "video", "show", {"shop"}},
        {0, "native", "init", {"native-1"}},
        {0, "native", "load", {}},
        {0, "notifications", "schedule", {"Your special food is full", "8400", "888888703"}},
        {0, "notifications", "cancel", {"222222703"}},
        {0, "activity", "openUrl", {"https://example.com/store"}},
        {0, "activity", "openUrlEncoded", {"https://example.com/?q=", "a b"}},
        {0, "activity", "vibrate", {"300"}},
        {0, "activity", "versionName", {}},
        {0, "activity", "postText", {"line \"83\"", "sns05"}},
        {0, "activity", "shareScreenshot", {}},
        {0, "purchase", "init", {"iap/products.plist"}},
        {0, "purchase", "purchase", {"gem_pack_small"}},
        {0, "purchase", "restore", {}},
    };
    const auto& got = CallLog::instance().entries();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].service, expected[i].service) << i;
        EXPECT_EQ(got[i].call, expected[i].call) << i;
        EXPECT_EQ(got[i].args, expected[i].args) << i;
        EXPECT_DOUBLE_EQ(got[i].t, 1767225602.5);
    }

    // None of the calls above was skipped, so one such entry is added by hand. It goes to the end
    // and makes the dump one longer than the expected list.
    CallLog::instance().record("video", "show", {}, true);
    auto json = nlohmann::json::parse(CallLog::instance().toJson());
    ASSERT_EQ(json.size(), expected.size() + 1);
    // Counting from zero, entry 10 is the postText call; inserting a call before it would shift
    // this index.
    EXPECT_EQ(json[10]["call"], "postText");
    EXPECT_EQ(json[10]["args"][0], "line \"83\"");
    EXPECT_DOUBLE_EQ(json[10]["t"].get<double>(), 1767225602.5);
    // The key is written just for skipped calls, so its absence means that the call went through.
    EXPECT_FALSE(json[10].contains("skipped"));
    EXPECT_EQ(json.back()["skipped"], true);
}

TEST_F(HostScripted, ReportsFollowTheListenerOfDeliveryTimeAndDieWithTheirService)
{
    // The completion is already queued when the listener is replaced, yet the new listener hears
    // it and the old one does not.
    video().show();
    video().answerVideo(VideoAnswer::Complete);
    int second = 0;
    // Only the second callback, completed, is filled; the other two are empty functions.
    Services::videoAds().setListener({{}, [&] { ++second; }, {}});
    EXPECT_EQ(drain(), Strings{});
    EXPECT_EQ(second, 1);

    // A service replaced while its answer is queued: the answer is dropped.
    activity().postText("t", "p");
    activity().answerPost(true);
    Services::setActivity(nullptr);
    EXPECT_EQ(drain(), Strings{});

    // A listener that replaces itself while it runs.
    int calls = 0;
    // Replacing the listener may destroy this very function while it runs, so the counter is
    // raised first and no capture is touched afterwards.
    Services::nativeAds().setListener([&] {
        ++calls;
        Services::nativeAds().setListener({});
    });
    // Two deliveries are queued. The first one removes the listener, so the second finds an empty
    // one and must pass quietly, which leaves the count at 1.
    native().setMode(ScriptMode::AnswersTwice);
    native().load();
    native().answerNativeLoaded();
    drain();
    EXPECT_EQ(calls, 1);
}

TEST_F(HostScripted, ScriptedNotificationsFollowTheVirtualClock)
{
    auto& n = Services::notifications();
    n.schedule("food", 8400, 888888703);
    n.schedule("gacha", 10800, 222222703);
    n.schedule("food again", 60, 888888703); // same tag: replaces
    EXPECT_EQ(n.pending().size(), 2u);

    // Virtual time has not moved since the scheduling, so this is also the moment from which the
    // delays count.
    const int64_t now = engine::Clock::instance().wallSecondsInt();
    // The due second itself counts as due: nothing at 59 seconds, the notification at 60.
    EXPECT_TRUE(n.popDue(now + 59).empty());
    // Taking a due notification also removes it. Only the gacha one is left then, and cancelling
    // it by its tag empties the list.
    const auto due = n.popDue(now + 60);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0], (Notification{888888703, now + 60, "food again"}));
    n.cancel(222222703);
    EXPECT_TRUE(n.pending().empty());
}

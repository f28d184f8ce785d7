// The desktop host services: links, posts, the notification file, the store
// configuration, and the ad and store modals behind their presenters.
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/io/FileUtils.h"
#include "host/NotificationStore.h"
#include "host/PurchaseConfig.h"
#include "host/desktop/DesktopActivity.h"
#include "host/desktop/DesktopPurchasePlugin.h"
#include "host/desktop/DesktopVideoAds.h"
#include "host/desktop/UrlLauncher.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

using namespace host;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// Binary mode compares the bytes as they were written. A file that is missing or cannot be opened
// gives an empty string and no error.
std::string readText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Host services answer through the main queue, which all tests share. It is emptied before and
// after each test, because a task left over could refer to locals of a test that has ended.
class HostDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::MainQueue::instance().clear();
        engine::Clock::instance().useVirtual(1767225600.0);
        ASSERT_TRUE(scratchDir_.ok());
    }
    void TearDown() override
    {
        engine::MainQueue::instance().clear();
        // Tests install sinks that capture their own locals, so none may stay behind when the test
        // ends.
        engine::Log::setSink({});
        engine::FileUtils::getInstance().setWritablePath("");
    }

    // Declared before dir, which takes its path from it; the other order would read an object that
    // has not been built yet.
    testsupport::ScratchDir scratchDir_{"host"};
    const fs::path dir = scratchDir_.path();
};

// Plays no ad: it records what it was asked to show and keeps the answer callback, so the test
// decides when and how the ad ends. Calling finish does not clear showing, just as a real overlay
// can stay up a moment after its answer.
struct FakePresenter : VideoAdPresenter {
    void present(VideoAdKind kind, double seconds, Finished onFinished) override
    {
        shown.push_back({kind, seconds});
        finish = std::move(onFinished);
        showing = true;
    }
    void dismiss() override
    {
        ++dismissed;
        showing = false;
    }
    bool isShowing() const override { return showing; }

    std::vector<std::pair<VideoAdKind, double>> shown;
    Finished finish;
    int dismissed = 0;
    bool showing = false;
};

// Keeps the question open until the test calls answer. The callback stays stored afterwards, so a
// test can also answer twice.
struct FakeConfirm : PurchasePresenter {
    void confirm(const Product& product, Answer a) override
    {
        asked.push_back(product);
        answer = std::move(a);
    }
    std::vector<Product> asked;
    Answer answer;
};

} // namespace

TEST(HostUrl, OnlyPlainWebLinksBecomeOneArgument)
{
    struct Case {
        std::string url;
        bool opened;
    } cases[] = {
        {"https://example.com/store?id=1&x=y", true},
        {"HTTP://Example.com", true},
        {"http://x; rm -rf /", true},
        {"http://x$(reboot)`id`", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"mailto:a@example.com", false},
        {"http:/example.com", false},
        {"http://", false},
        {"https:///path", false},
        {"-https://example.com", false},
        {"https://example.com/\nSet-Cookie: x", false},
        {"example.com", false},
        {"", false},
        {"https://example.com/" + std::string(9000, 'a'), false},
    };
    for (const auto& c : cases) {
        auto argv = UrlLauncher::buildArgv(c.url);
        EXPECT_EQ(argv.has_value(), c.opened) << c.url;
        if (argv) {
            // Shell characters stay in the link unchanged, because the whole link is one element
            // of the argument list and no command line is put together from it.
            EXPECT_EQ(*argv, (Strings{"xdg-open", c.url}));
        }
    }
    // Encoding works on bytes: the "ä" is two bytes in UTF-8 and becomes %C3%A4, while the
    // unreserved "~" stays as it is.
    EXPECT_EQ(UrlLauncher::percentEncode("a b&c=ä~"), "a%20b%26c%3D%C3%A4~");
}

TEST_F(HostDesktop, ActivityHandsLinksToTheSpawnerAndRefusesTheRest)
{
    std::vector<Strings> spawned;
    bool spawnWorks = true;
    // Stands in for starting a process: it records the arguments and returns whatever the test
    // wants the launch to report.
    DesktopActivity activity([&](const Strings& argv) {
        spawned.push_back(argv);
        return spawnWorks;
    });
    // Refused links return false before the spawner is reached, so the list must still be empty
    // after both.
    EXPECT_FALSE(activity.openUrl("file:///etc/passwd"));
    EXPECT_FALSE(activity.openUrl("javascript:alert(1)"));
    EXPECT_TRUE(spawned.empty());

    EXPECT_TRUE(activity.openUrl("http://x; rm -rf /"));
    // Only the second argument is encoded. The first is the ready-made front of the link, whose
    // "?" and "=" must survive; the "#" in the text becomes %23 so that it does not start a
    // fragment.
    EXPECT_TRUE(activity.openUrlEncoded("https://example.com/share?text=", "hello world #1"));
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(spawned[0], (Strings{"xdg-open", "http://x; rm -rf /"}));
    EXPECT_EQ(spawned[1], (Strings{"xdg-open", "https://example.com/share?text=hello%20world%20%231"}));

    // A valid link whose launch fails must also return false, so the result tells whether the link
    // was handed over and not just whether it was well formed. The empty sink keeps log lines out
    // of the test output.
    spawnWorks = false;
    engine::Log::setSink([](engine::LogLevel, const std::string&, const std::string&) {});
    EXPECT_FALSE(activity.openUrl("https://example.com"));

    int shaken = 0;
    activity.setVibrateHook([&](int ms) { shaken += ms; });
    activity.vibrate(250);
    EXPECT_EQ(shaken, 250);
    EXPECT_FALSE(activity.versionName().empty());
    EXPECT_NE(activity.versionName(), "?");
}

// Posts become numbered files in a posts folder: 1.txt with 1.jpg, then 2.txt, then 3.jpg. Text
// posts and screenshots share one running number, so no post overwrites another.
TEST_F(HostDesktop, PostsLandInTheWritableDirectoryAndReportLater)
{
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(dir.string());
    {
        std::ofstream(dir / "sns05.jpg") << "JPEGDATA";
    }

    DesktopActivity activity([](const Strings&) { return true; });
    std::vector<bool> results;
    activity.setPostListener([&](bool ok) { results.push_back(ok); });
    // Where each went, for the app to show on screen.
    std::vector<std::string> shown;
    activity.setPostedHook([&](const std::string& where) { shown.push_back(where); });

    activity.postText("first post", "sns05");
    // There is no sns77.jpg, yet the post still succeeds: the text is written and only the picture
    // is left out.
    activity.postText("no picture", "sns77");
    // The files may be written at once, but the result waits for the main queue, so a caller is
    // never called back from inside postText.
    EXPECT_TRUE(results.empty());
    engine::MainQueue::instance().drain();
    EXPECT_EQ(results, (std::vector<bool>{true, true}));

    const fs::path posts = dir / "posts";
    EXPECT_EQ(readText(posts / "1.txt"), "first post");
    EXPECT_EQ(readText(posts / "1.jpg"), "JPEGDATA");
    EXPECT_EQ(readText(posts / "2.txt"), "no picture");
    EXPECT_FALSE(fs::exists(posts / "2.jpg"));

    // Without a screenshot file the call fails. It uses up no number and announces no path, as the
    // next screenshot is 3.jpg and three paths are listed in all.
    EXPECT_FALSE(activity.shareScreenshot());
    {
        std::ofstream(dir / "screenshot.jpg") << "SHOT";
    }
    EXPECT_TRUE(activity.shareScreenshot());
    EXPECT_EQ(readText(posts / "3.jpg"), "SHOT");
    EXPECT_EQ(shown, (std::vector<std::string>{(posts / "1.txt").string(), (posts / "2.txt").string(),
                                               (posts / "3.jpg").string()}));
}

TEST_F(HostDesktop, NotificationStoreRoundTripAndPopDue)
{
    // The block below destroys the first store before the file is opened again, so what the second
    // one reads can only have come from disk.
    const std::string path = (dir / "notifications.plist").string();
    {
        NotificationStore store(path);
        store.schedule(888888703, 2000, "Special food is full again");
        // The angle brackets, the ampersand and the quotes have to be escaped in the XML and come
        // back unchanged.
        store.schedule(222222703, 1000, "Free gacha <ready> & \"waiting\"");
        // A time beyond 32 bits must be accepted; it is cancelled again below, so neither the list
        // nor the file may keep it.
        store.schedule(5, 9999999999, "far ahead");
        store.schedule(888888703, 1500, "replaced"); // one per tag
        store.cancel(5);
    }
    NotificationStore reopened(path);
    // The entry for 1000 was scheduled second but is listed first, so the list does not follow the
    // order of the calls. The replaced tag appears once, with its later time and text.
    const std::vector<Notification> expected = {
        {222222703, 1000, "Free gacha <ready> & \"waiting\""},
        {888888703, 1500, "replaced"},
    };
    EXPECT_EQ(reopened.pending(), expected);

    EXPECT_TRUE(reopened.popDue(999).empty());
    // A reminder is due at its exact time, not just after it: 999 gives nothing and 1000 gives the
    // first.
    EXPECT_EQ(reopened.popDue(1000), (std::vector<Notification>{expected[0]}));
    // Popping also updates the file. A fresh store on the same path sees only the other reminder,
    // so one that was shown does not return on the next run.
    EXPECT_EQ(NotificationStore(path).pending(), (std::vector<Notification>{expected[1]}));

    // A damaged file is not a crash and not a reason to invent reminders.
    {
        std::ofstream(path, std::ios::trunc) << "<plist><dict><key>notifications";
    }
    // Removes any backup copy beside the file, so that the damaged one is all that is left to
    // read. The call does no harm when there is no such copy.
    fs::remove(path + ".bak");
    EXPECT_TRUE(NotificationStore(path).pending().empty());
}

TEST_F(HostDesktop, StoreConfigParsing)
{
    auto plist = [](const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body + "</plist>";
    };
    // Leaves the title key out altogether when no title is given, which is how the case without a
    // title reaches the parser.
    auto entry = [](const std::string& name, const std::string& id, const std::string& price,
                    const std::string& title = "") {
        std::string s = "<dict><key>name</key><string>" + name + "</string><key>id</key><string>" + id +
                        "</string><key>price</key><string>" + price + "</string>";
        if (!title.empty()) s += "<key>title</key><string>" + title + "</string>";
        return s + "</dict>";
    };
    auto products = [&](const std::string& entries) {
        return plist("<dict><key>products</key><array>" + entries + "</array></dict>");
    };
    // A document that cannot be used as a whole gives an empty list, while a bad entry costs only
    // itself. Of two entries with the same id the first is kept. Each of these cases must also
    // write to the log, and so must an empty list.
    struct Case {
        const char* name;
        std::string xml;
        Strings names;
        bool logged;
    } cases[] = {
        {"good", products(entry("a", "c.1", "¥120", "Pouch") + entry("b", "c.2", "¥480")), {"a", "b"}, false},
        {"not xml", "<plist><dict><key>products", {}, true},
        {"root is an array", plist("<array>" + entry("a", "c.1", "1") + "</array>"), {}, true},
        {"no products array", plist("<dict><key>products</key><string>x</string></dict>"), {}, true},
        {"entry without price skipped",
         products(entry("a", "c.1", "") + entry("b", "c.2", "2")),
         {"b"},
         true},
        {"repeated id skipped", products(entry("a", "c.1", "1") + entry("b", "c.1", "2")), {"a"}, true},
        {"empty list", products(""), {}, true},
    };
    for (const auto& c : cases) {
        Strings lines;
        // Replaced on each pass, because it refers to that pass's own list of lines. The last one
        // is removed after the loop for the same reason.
        engine::Log::setSink(
            [&](engine::LogLevel, const std::string&, const std::string& m) { lines.push_back(m); });
        Strings names;
        for (const auto& p : PurchaseConfig::parse(c.xml))
            names.push_back(p.name);
        EXPECT_EQ(names, c.names) << c.name;
        EXPECT_EQ(!lines.empty(), c.logged) << c.name;
    }
    engine::Log::setSink({});

    const auto good =
        PurchaseConfig::parse(products(entry("a", "c.1", "¥120", "Pouch") + entry("b", "c.2", "¥480")));
    ASSERT_EQ(good.size(), 2u);
    EXPECT_EQ(good[0], (Product{"a", "c.1", "Pouch", "¥120"}));
    // Without a title the product's name is shown in its place.
    EXPECT_EQ(good[1].title, "b");
}

// Reads the real asset from the source tree, so an edit that breaks it fails here. The ids must
// run from 1 to 4 in file order, and name and title must differ from the id, which would otherwise
// reach the player as text.
TEST_F(HostDesktop, ShippedStoreConfigHoldsTheFourGemPacks)
{
    const auto packs =
        PurchaseConfig::parse(readText(fs::path(AMBREVALE_SOURCE_DIR) / "assets/iap/products.plist"));
    ASSERT_EQ(packs.size(), 4u);
    for (size_t i = 0; i < packs.size(); ++i) {
        EXPECT_EQ(packs[i].id, "c.v.ambrevale.0" + std::to_string(i + 1));
        EXPECT_NE(packs[i].name, packs[i].id);
        EXPECT_NE(packs[i].title, packs[i].id);
        EXPECT_FALSE(packs[i].price.empty());
    }
}

// Each rewarded show gets exactly one answer, completed or cancelled, and "loaded" follows once
// the next ad can be shown. The answers come through the main queue, never from inside the call.
TEST_F(HostDesktop, VideoAdsNeedAPresenterAndAnswerEveryShow)
{
    Strings seen;
    DesktopVideoAds ads;
    ads.setListener({[&] { seen.push_back("loaded"); }, [&] { seen.push_back("completed"); },
                     [&] { seen.push_back("cancelled"); }});
    // Runs the queued tasks and returns only what they reported since the last call, so each check
    // below sees one step and nothing from earlier.
    auto drain = [&] {
        engine::MainQueue::instance().drain();
        Strings out;
        out.swap(seen);
        return out;
    };

    ads.init("game");
    EXPECT_FALSE(ads.isReady());
    ads.show();
    EXPECT_EQ(drain(), Strings{"cancelled"}) << "no presenter: not ready, but the caller gets its answer";

    auto presenter = std::make_shared<FakePresenter>();
    // The ads were initialised without a presenter; setting one later is enough to make them ready
    // and to send "loaded".
    ads.setPresenter(presenter);
    EXPECT_TRUE(ads.isReady());
    EXPECT_EQ(drain(), Strings{"loaded"});

    ads.show("gacha");
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(presenter->shown[0], std::make_pair(VideoAdKind::Rewarded, DesktopVideoAds::REWARDED_SECONDS));
    EXPECT_FALSE(ads.isReady());
    EXPECT_TRUE(ads.isShowing());
    // This show is dropped without an answer of its own. One finish gives one "completed" below,
    // so the caller must take the answer of the ad already playing.
    ads.show(); // while one plays: that one's answer is the answer
    EXPECT_EQ(presenter->shown.size(), 1u);
    presenter->finish(true);
    // The fake still says that it is showing here, so isShowing cannot rely on the presenter
    // alone. It needs both an ad without an answer and an overlay that is still up.
    EXPECT_FALSE(ads.isShowing()) << "ended, though the presenter has not taken it down yet";
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(drain(), (Strings{"completed", "loaded"}));

    ads.show();
    presenter->finish(false);
    EXPECT_EQ(drain(), (Strings{"cancelled", "loaded"}));

    ads.show();
    presenter->showing = false;
    EXPECT_FALSE(ads.isShowing()) << "the overlay is gone, whatever became of its answer";
    presenter->showing = true;
    // Kept from before hide, as a presenter might answer late. Hiding already counts as cancelled,
    // so this true must not add a "completed" and grant a reward for an ad that was taken down.
    auto stale = presenter->finish;
    ads.hide();
    EXPECT_EQ(presenter->dismissed, 1);
    EXPECT_FALSE(ads.isShowing());
    stale(true);
    EXPECT_EQ(drain(), (Strings{"cancelled", "loaded"}));

    ads.showInterstitial();
    EXPECT_EQ(presenter->shown.back().first, VideoAdKind::Interstitial);
    // Even an interstitial watched to its end reports neither completed nor cancelled, only that
    // the next ad is ready.
    presenter->finish(true);
    EXPECT_EQ(drain(), Strings{"loaded"}) << "an interstitial is never a reward";
}

TEST_F(HostDesktop, StoreConfirmsThroughThePresenter)
{
    // The configuration is an asset: the scratch folder is the asset folder.
    auto& files = engine::FileUtils::getInstance();
    // The search paths are shared by the whole process and TearDown does not touch them, so the
    // test saves them here and puts them back as its last step.
    const auto savedRoots = files.getSearchPaths();
    files.setSearchPaths({dir.string()});
    const std::string config = "products.plist";
    {
        std::ofstream(dir / config)
            << "<plist version=\"1.0\"><dict><key>products</key><array><dict>"
               "<key>name</key><string>gems5</string><key>id</key><string>c.1</string>"
               "<key>title</key><string>Pouch</string><key>price</key><string>¥120</string>"
               "</dict></array></dict></plist>";
    }
    Strings seen;
    PurchaseListener l;
    l.onInitialized = [&](bool ok) { seen.push_back(ok ? "init:ok" : "init:fail"); };
    Strings purchaseIds;
    // Logs the product's id and collects the purchase id apart from it: the first is the same for
    // each purchase of a product, the second must differ every time.
    l.onSuccess = [&](const Product& p) {
        seen.push_back("success:" + p.id);
        purchaseIds.push_back(p.purchaseId);
    };
    l.onFailure = [&](const Product& p, const std::string&) { seen.push_back("failure:" + p.name); };
    l.onCanceled = [&](const Product& p) { seen.push_back("canceled:" + p.name); };
    l.onProductRequestSuccess = [&](const std::vector<Product>& list) {
        seen.push_back("list:" + std::to_string(list.size()));
    };
    l.onRestoreComplete = [&](bool ok, const std::string&) {
        seen.push_back(ok ? "restore:ok" : "restore:fail");
    };
    auto drain = [&] {
        engine::MainQueue::instance().drain();
        Strings out;
        out.swap(seen);
        return out;
    };

    DesktopPurchasePlugin store;
    store.setListener(l);
    store.init(config);
    store.products();
    EXPECT_EQ(drain(), (Strings{"init:ok", "list:1"}));

    // With no presenter there is nobody to confirm, so even a known product fails. An unknown name
    // also gets its failure, so the caller is never left waiting.
    store.purchase("gems5");
    store.purchase("nothing");
    EXPECT_EQ(drain(), (Strings{"failure:gems5", "failure:nothing"})) << "no presenter, unknown product";

    auto confirm = std::make_shared<FakeConfirm>();
    store.setPresenter(confirm);
    store.purchase("gems5");
    ASSERT_EQ(confirm->asked.size(), 1u);
    EXPECT_EQ(confirm->asked[0].price, "¥120");
    // The second purchase fails at once and leaves the open one alone, which can still be answered
    // afterwards.
    store.purchase("gems5");
    EXPECT_EQ(drain(), Strings{"failure:gems5"}) << "a second purchase while one is open";
    confirm->answer(true);
    // A repeated answer must not deliver the goods twice; the drain below sees a single success.
    confirm->answer(true);
    EXPECT_EQ(drain(), Strings{"success:c.1"});

    store.purchase("gems5");
    confirm->answer(false);
    store.restore();
    EXPECT_EQ(drain(), (Strings{"canceled:gems5", "restore:ok"}));

    // Each confirmed purchase is named by an id of its own, also from a
    // store made again (the next run).
    store.purchase("gems5");
    confirm->answer(true);
    // Made while the first store still exists and with the same configuration, so ids that
    // restarted with each store would show up as repeats.
    DesktopPurchasePlugin next;
    next.setListener(l);
    next.init(config);
    next.setPresenter(confirm);
    next.purchase("gems5");
    confirm->answer(true);
    EXPECT_EQ(drain(), (Strings{"success:c.1", "init:ok", "success:c.1"}));
    ASSERT_EQ(purchaseIds.size(), 3u);
    EXPECT_FALSE(purchaseIds[0].empty());
    // A set drops duplicates, so a size of 3 means that all three ids differ.
    EXPECT_EQ(std::set<std::string>(purchaseIds.begin(), purchaseIds.end()).size(), 3u);

    DesktopPurchasePlugin broken;
    broken.setListener(l);
    // A missing configuration is reported as a failed init, and the product list requested
    // afterwards fails too, where it could have come back empty.
    broken.init("missing.plist");
    broken.products();
    // This callback is added after products() was called but before the queue runs, and it is
    // still reached. The listener is therefore looked up when the answer is delivered, not when
    // the request is made.
    l.onProductRequestFailure = [&](const std::string&) { seen.push_back("list-failed"); };
    broken.setListener(l);
    EXPECT_EQ(drain(), (Strings{"init:fail", "list-failed"}));
    files.setSearchPaths(savedRoots);
}

// The title screen: its picture by language and frame shape, the 1.0 s
// gate before taps are taken, the one tap that starts the game, and the
// privacy page with its address rules.
#include "game/dressgacha/IAPController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TransScenes.h"
#include "game/front/PrivacyPolicyPopup.h"
#include "game/front/TitleLayer.h"
#include "game/mainscreen/MainLayer.h"
#include "game/toolkit/ParticleController.h"

#include "engine/base/MainQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/ui/WebView.h"
#include "host/CallLog.h"
#include "host/Services.h"

#include "tests/support/FrameDriver.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Director;
using engine::Vec2;

namespace {

// Each test starts on a running InitScene with its own scratch directory and scripted host
// services. The director, the root scene, the file search paths and the call log are process-wide,
// so SetUp puts them in a known state and TearDown undoes what a test left behind. Tests then call
// showTitle(), send touches and move time on with runFrames or runSeconds.
class TitleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs without its scratch
        // directory.
        ASSERT_TRUE(scratchDir_.ok());
        auto& files = engine::FileUtils::getInstance();
        // Kept for TearDown, because FileUtils is shared by every test in the process.
        savedPaths = files.getSearchPaths();
        files.setWritablePath(dataDir);
        std::vector<std::string> paths;
        const fs::path built = fs::path(AMBREVALE_BINARY_DIR) / "assets";
        // The built assets are listed only when that directory exists; the tables from the source
        // tree are listed in either case.
        if (fs::is_directory(built)) paths.push_back(built.string());
        paths.push_back(std::string(AMBREVALE_SOURCE_DIR) + "/assets/tables");
        files.setSearchPaths(paths);
        host::Services::useScripted();
        host::CallLog::instance().clear();
        reset(engine::Size(1080, 1920));
    }

    void TearDown() override
    {
        // A test that arms the failure and stops before a page loads would otherwise pass it on to
        // the next test's web view.
        engine::WebView::failNextLoad(false);
        Director::getInstance()->resetForTests();
        InitScene::resetSharedInstanceForTests();
        IAPController::destroyInstance();
        engine::MainQueue::instance().clear();
        ParamLoader::clearCachesForTests();
        auto& files = engine::FileUtils::getInstance();
        files.setSearchPaths(savedPaths);
        files.setWritablePath("");
    }

    // A root scene with its services, running, as the loading sequence leaves it.
    void reset(engine::Size frame)
    {
        // Also called in the middle of a test, once for each frame shape. Everything from the
        // previous round is dropped first, so title and root pointers taken before the call must
        // not be used after it, and a language has to be stored again.
        director = Director::getInstance();
        director->resetForTests();
        InitScene::resetSharedInstanceForTests();
        ParamLoader::clearCachesForTests();
        director->setFrameSize(frame.width, frame.height);
        // The design height follows the frame's shape: 1080x1920 gives 0.5625 and takes 1336,
        // while 1080x2280 gives about 0.47 and takes 1630.
        director->setDesignResolutionSize(1002, frame.width / frame.height < 0.5f ? 1630 : 1336,
                                          engine::ResolutionPolicy::FIXED_HEIGHT);
        root = InitScene::sharedInstance();
        // The loading sequence does not run here, so its flag and the three services are set by
        // hand before the scene starts running.
        root->loaded = true;
        root->gameDM = engine::makeRef<GameDM>();
        root->audioEngine = engine::makeRef<AudioEngineMN>();
        root->transScenes = engine::makeRef<TransScenes>();
        director->runWithScene(root);
        testsupport::runFrames(1);
    }

    TitleLayer* showTitle()
    {
        // The result is null when the child is missing or of another type, so callers assert on it
        // before use.
        root->showTitle();
        return dynamic_cast<TitleLayer*>(root->getChildByTag(InitScene::TAG_TITLE));
    }

    // Both phases go out with the same touch id and no frame between them, so two calls in a row
    // are two taps within one frame.
    void tap(Vec2 p)
    {
        auto* d = director->getEventDispatcher();
        d->dispatchTouch(engine::TouchPhase::Began, 0, p);
        d->dispatchTouch(engine::TouchPhase::Ended, 0, p);
    }

    // A spot on the title away from the privacy button, 200 above the centre: with a visible
    // height of 1336, y is 868.
    engine::Vec2 middle() const
    {
        const engine::Size vs = director->getVisibleSize();
        return Vec2(vs.width / 2, vs.height / 2 + 200);
    }

    // Must stay declared before dataDir, which is initialised from it; members are built in
    // declaration order.
    testsupport::ScratchDir scratchDir_{"title"};
    const std::string dataDir = scratchDir_.pathWithSlash();
    std::vector<std::string> savedPaths;
    Director* director = nullptr;
    InitScene* root = nullptr;
};

using Title = TitleFixture;

// Needs no fixture, since the name depends on the two arguments alone. Codes 5, 7, 8 and -1 all
// fall back to the English picture, and the tall flag changes only the front part of the name.
TEST(TitleImage, NameFollowsTheLanguageAndItsSwitch)
{
    struct Case {
        LOCALIZE_LANG lang;
        bool tall;
        const char* name;
    };
    const Case cases[] = {
        {0, false, "title-and_jp.png"},    {1, false, "title-and_en.png"},
        {2, false, "title-and_zhs.png"},   {3, false, "title-and_zht.png"},
        {4, false, "title-and_kr.png"},    {5, false, "title-and_en.png"}, // French is switched off
        {8, false, "title-and_en.png"},    {-1, false, "title-and_en.png"},
        {2, true, "title-tall-x_zhs.png"}, {7, true, "title-tall-x_en.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleLayer::getTitleImageName(c.lang, c.tall), c.name) << c.lang << (c.tall ? " tall" : "");
}

// The stored value is resolved before a name is chosen: -1 and 12 end in the zhs picture here,
// although getTitleImageName(-1) by itself gives the English one. A 5 counts as a language and
// reaches the English fallback.
TEST_F(Title, PictureComesFromTheStoredLanguageAndFitsTheFrame)
{
    struct Case {
        int stored;
        engine::Size frame;
        const char* picture;
        bool byWidth;
    };
    const Case cases[] = {
        {-1, {1080, 1920}, "title-and_zhs.png", false}, // no stored language
        {5, {1080, 1920}, "title-and_en.png", false},
        {12, {1080, 1920}, "title-and_zhs.png", false}, // not a language
        {-1, {1080, 2280}, "title-tall-x_zhs.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        reset(c.frame);
        // Stored after reset(), which made a new GameDM, and before showTitle(), which picks the
        // picture.
        root->gameDM->setLanguage(c.stored);
        TitleLayer* title = showTitle();
        ASSERT_NE(title, nullptr);
        auto* picture = dynamic_cast<engine::Sprite*>(title->getChildByTag(TitleLayer::TAG_TITLE_IMAGE));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getDumpPicture(), c.picture);
        const engine::Size vs = director->getVisibleSize(), size = picture->getContentSize();
        // A tall frame is filled by width and the other one by height; the anchor checked next is
        // the middle of the picture's bottom edge.
        EXPECT_FLOAT_EQ(picture->getScale(), c.byWidth ? vs.width / size.width : vs.height / size.height);
        EXPECT_EQ(picture->getAnchorPoint(), Vec2(0.5f, 0));
        // From the last underscore on, "title-tall-x_zhs.png" leaves "_zhs.png", so the button
        // must show "privacypolicy_zhs.png".
        const std::string suffix = std::string(c.picture).substr(std::string(c.picture).rfind('_'));
        engine::Node* privacy = title->getChildByTag(TitleLayer::TAG_PRIVACY_BUTTON);
        ASSERT_NE(privacy, nullptr);
        EXPECT_EQ(privacy->getDumpPicture(), "privacypolicy" + suffix);
    }
}

TEST_F(Title, ClosingTheLanguagePopupKeepsTheSpriteAndChangesThePicture)
{
    TitleLayer* title = showTitle();
    ASSERT_NE(title, nullptr);
    engine::Node* before = title->getChildByTag(TitleLayer::TAG_TITLE_IMAGE);
    root->gameDM->setLanguage(0);
    // Called directly, with no popup opened, to test only what follows a close.
    title->closeLangPopup(1);
    auto* after = dynamic_cast<engine::Sprite*>(title->getChildByTag(TitleLayer::TAG_TITLE_IMAGE));
    EXPECT_EQ(after, before);
    // Also covers the comparison above, which would pass if both pointers were null.
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getDumpPicture(), "title-and_jp.png");
    engine::Node* privacy = title->getChildByTag(TitleLayer::TAG_PRIVACY_BUTTON);
    ASSERT_NE(privacy, nullptr);
    EXPECT_EQ(privacy->getDumpPicture(), "privacypolicy_jp.png") << "its words follow the language too";
}

TEST_F(Title, TapsWaitOneSecondAndOnlyTheFirstStartsTheGame)
{
    TitleLayer* title = showTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->getChildByTag(TitleLayer::TAG_VERSION_TEXT), nullptr);

    testsupport::runSeconds(0.5);
    tap(middle());
    EXPECT_EQ(title->getChildByTag(ParticleController::TAG_TAP_ICON), nullptr) << "not taken: no sparkle";
    EXPECT_EQ(title->getChildByTag(TitleLayer::TAG_START_TEXT), nullptr);
    // Gives a scene change wrongly started by the early tap a frame to show up in the stack.
    testsupport::runFrames(1);
    EXPECT_EQ(director->getSceneStack().size(), 1u);

    // Together with the 0.5 s and the frame above, this takes the title just past its 1.0 s gate.
    testsupport::runSeconds(0.55);
    EXPECT_TRUE(title->isStart());
    EXPECT_NE(title->getChildByTag(TitleLayer::TAG_START_TEXT), nullptr);
    tap(middle());
    tap(middle()); // the second of two quick taps
    EXPECT_NE(title->getChildByTag(ParticleController::TAG_TAP_ICON), nullptr);
    // The accepted tap takes the start flag back, which is what shuts out the second one.
    EXPECT_FALSE(title->isStart());
    testsupport::runSeconds(0.6);

    const auto& stack = director->getSceneStack();
    // Two scenes mean one start; a second accepted tap would have pushed a third. It is fatal
    // because the lines below index the stack.
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0].get(), root);
    EXPECT_EQ(stack[1]->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<MainLayer*>(stack[1]->getChildren().front().get()), nullptr);
    EXPECT_EQ(root->getChildByTag(InitScene::TAG_TITLE), title) << "the title stays below the main screen";
}

TEST_F(Title, PrivacyButtonOpensThePageAndAFailedLoadClosesIt)
{
    TitleLayer* title = showTitle();
    ASSERT_NE(title, nullptr);
    const Vec2 button(director->getVisibleSize().width / 2, TitleLayer::PRIVACY_BUTTON_Y);

    tap(button); // works before the start text
    auto* popup = dynamic_cast<PrivacyPolicyPopup*>(title->getChildByTag(TitleLayer::TAG_PRIVACY_POPUP));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), TitleLayer::Z_POPUP);
    EXPECT_NE(title->getChildByTag(ParticleController::TAG_TAP_ICON), nullptr);
    auto* web =
        dynamic_cast<engine::WebView*>(popup->getPopup()->getChildByTag(PrivacyPolicyPopup::TAG_WEBVIEW));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->getURL(), URL_PRIVACY_POLICY);
    EXPECT_TRUE(web->getScalesPageToFit());
    testsupport::runSeconds(1.0);
    // The same wait as in the failing case below, so the close there comes from the failure and
    // not from time passing.
    EXPECT_NE(title->getChildByTag(TitleLayer::TAG_PRIVACY_POPUP), nullptr) << "a page that loads stays";

    // The close button on the popup picture.
    popup->startClosePopup(0);
    testsupport::runSeconds(0.5);
    EXPECT_EQ(title->getChildByTag(TitleLayer::TAG_PRIVACY_POPUP), nullptr);

    // Armed before the tap, because opening the popup starts the load.
    engine::WebView::failNextLoad();
    tap(button);
    // Seen open first, so that its absence a second later means it closed, not that it never
    // opened.
    ASSERT_NE(title->getChildByTag(TitleLayer::TAG_PRIVACY_POPUP), nullptr);
    testsupport::runSeconds(1.0);
    EXPECT_EQ(title->getChildByTag(TitleLayer::TAG_PRIVACY_POPUP), nullptr);
}

// The return value says whether the web view may load the address itself. Three outcomes are
// covered: the policy page loads inside, other http and https pages are refused and handed to the
// system, and other schemes are refused and opened nowhere.
TEST_F(Title, PrivacyPageOpensOnlyItsOwnAddressInside)
{
    auto popup = engine::makeRef<PrivacyPolicyPopup>();
    ASSERT_TRUE(popup);
    struct Case {
        std::string url;
        bool inside;
        bool openedOutside;
    };
    const Case cases[] = {
        {URL_PRIVACY_POLICY, true, false},          {"https://elsewhere.example/page", false, true},
        {"http://elsewhere.example/", false, true}, {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},       {"intent://scan/#Intent;end", false, false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the count below holds only this address's calls.
        host::CallLog::instance().clear();
        EXPECT_EQ(popup->webviewStartLoading(nullptr, c.url), c.inside) << c.url;
        const auto opened = host::CallLog::instance().find("activity", "openUrl");
        EXPECT_EQ(opened.size(), c.openedOutside ? 1u : 0u) << c.url;
        if (!opened.empty()) {
            EXPECT_EQ(opened[0].args.at(0), c.url);
        }
    }
}

} // namespace

// The gacha scene in a game world of its own: tables the test may replace,
// a clean key-value store (the shared interval start), the scripted video
// service, and helpers to tap, answer videos and read the state files back
// as a restarted game would.
#pragma once

#include "game/dressgacha/GachaLayer.h"
#include "game/dressgacha/GachaPlayButton.h"
#include "game/frame/GameConst.h"
#include "game/frame/UnityAdsModule.h"

#include "engine/io/UserDefault.h"
#include "engine/ui/MessageBox.h"
#include "host/scripted/ScriptedVideoAds.h"

#include "tests/support/GameFixture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

class GachaFixture : public GameFixture {
protected:
    void SetUp() override
    {
        engine::UserDefault::getInstance().resetForTests();
        UnityAdsModule::resetForTests();
        GameFixture::SetUp();
        engine::MessageBox::closeAll();
        engine::MessageBox::clearRecord();
        // The folder exists before it joins the search path: asset folders
        // are taken by their real path.
        std::filesystem::create_directories(tablesDir());
        auto& files = engine::FileUtils::getInstance();
        auto paths = files.getSearchPaths();
        paths.insert(paths.begin(), tablesDir());
        files.setSearchPaths(paths);
    }
    void TearDown() override
    {
        engine::MessageBox::closeAll();
        engine::MessageBox::clearRecord();
        UnityAdsModule::resetForTests();
        GameFixture::TearDown();
        engine::UserDefault::getInstance().resetForTests();
    }

    std::string tablesDir() const { return dataDir + "tables_override/"; }

    // Replaces a table with the test's own rows (one per line).
    void useTable(const std::string& name, const std::string& rows)
    {
        std::filesystem::create_directories(tablesDir());
        std::ofstream(tablesDir() + name) << rows;
        ParamLoader::clearCachesForTests();
    }

    // A stored state: free play ready or not, video plays left, and the
    // interval's start (0 leaves it unset).
    void storeGacha(bool ready, int count, int64_t start = 0)
    {
        dm().setGachaEnable(ready);
        dm().setGachaMovieCount(count);
        dm().saveGameData();
        if (start != 0) {
            engine::UserDefault::getInstance().setInt64ForKey("TimeNo7", start);
            engine::UserDefault::getInstance().flush();
        }
    }

    static int64_t storedStart() { return engine::UserDefault::getInstance().getInt64ForKey("TimeNo7", 0); }
    static int64_t now() { return engine::Clock::instance().wallSecondsInt(); }

    // The gacha scene's layer in the running scene.
    engine::RefPtr<GachaLayer> openGacha()
    {
        engine::RefPtr<GachaLayer> layer = engine::makeRef<GachaLayer>();
        if (!layer) return {};
        root->addChild(layer);
        runFrames(1);
        return layer;
    }

    // What a restarted game reads from the state files.
    engine::RefPtr<GameDM> reloaded() { return engine::makeRef<GameDM>(); }

    host::ScriptedVideoAds& video()
    {
        return static_cast<host::ScriptedVideoAds&>(host::Services::videoAds());
    }
    size_t videoShows() const { return host::CallLog::instance().find("video", "show").size(); }

    static void answerGachaVideo(bool watched)
    {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            CUSTOM_EVENT_MOVIE_COMPLETE_GACHA, engine::Value(watched));
    }

    static engine::Vec2 worldCentre(engine::Node* n)
    {
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    void tapNode(engine::Node* n)
    {
        ASSERT_NE(n, nullptr);
        tap(worldCentre(n));
    }
};

} // namespace testsupport

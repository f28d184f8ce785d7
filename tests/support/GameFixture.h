// A game world for tests of screens and their parts: a data directory of the
// test's own (a fresh player unless the test writes files first), the built
// assets on the search path, scripted host services, and the root scene
// running with its services (store, sound, navigator, random source) as the
// loading sequence leaves them. The random source is seeded, so draws repeat.
//
// loadAtlases() puts the game's atlas frames in the frame cache (about a
// second); tests that only need node structure can skip it and get the
// engine's placeholder pictures.
#pragma once

#include "game/dressgacha/IAPController.h"
#include "game/frame/AsyncImageLoad.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TransScenes.h"
#include "game/toolkit/MMRandom.h"
#include "game/toolkit/MMTexp.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Clock.h"
#include "engine/base/MainQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "host/CallLog.h"
#include "host/Services.h"

#include "tests/support/FrameDriver.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch_.ok());
        auto& files = engine::FileUtils::getInstance();
        savedPaths_ = files.getSearchPaths();
        files.setWritablePath(dataDir);
        std::vector<std::string> paths;
        const std::filesystem::path built = std::filesystem::path(AMBREVALE_BINARY_DIR) / "assets";
        if (std::filesystem::is_directory(built)) paths.push_back(built.string());
        paths.push_back(std::string(AMBREVALE_SOURCE_DIR) + "/assets/tables");
        files.setSearchPaths(paths);
        host::Services::useScripted();
        host::CallLog::instance().clear();
        MMRandom::setSeedOverride(1);
        engine::Clock::instance().useVirtual(kStartEpoch);
        auto device = std::make_unique<engine::RecordingAudioDevice>();
        audioDevice = device.get();
        engine::AudioEngine::setDevice(std::move(device));
        startRoot();
    }

    void TearDown() override
    {
        engine::Director::getInstance()->resetForTests();
        InitScene::resetSharedInstanceForTests();
        IAPController::destroyInstance();
        engine::MainQueue::instance().clear();
        engine::AudioEngine::end();
        ParamLoader::clearCachesForTests();
        MMRandom::clearSeedOverride();
        AsyncImageLoad::setTextureRequestForTests({});
        auto& files = engine::FileUtils::getInstance();
        files.setSearchPaths(savedPaths_);
        files.setWritablePath("");
    }

    // A root scene with fresh services over the data directory as it is now
    // (write state files before calling it again to start from them).
    void startRoot(engine::Size frame = engine::Size(1080, 1920))
    {
        director = engine::Director::getInstance();
        director->resetForTests();
        InitScene::resetSharedInstanceForTests();
        ParamLoader::clearCachesForTests();
        director->setFrameSize(frame.width, frame.height);
        director->setDesignResolutionSize(1002, frame.width / frame.height < 0.5f ? 1630 : 1336,
                                          engine::ResolutionPolicy::FIXED_HEIGHT);
        root = InitScene::sharedInstance();
        root->gameDM = engine::makeRef<GameDM>();
        root->audioEngine = engine::makeRef<AudioEngineMN>();
        root->transScenes = engine::makeRef<TransScenes>();
        root->random = engine::makeRef<MMRandom>();
        root->loaded = true;
        director->runWithScene(root);
        runFrames(1);
    }

    // Every atlas frame of the game, loaded at once.
    void loadAtlases()
    {
        MMTexp::unk();
        AsyncImageLoad::setTextureRequestForTests(
            [](const std::string& file, std::function<void(engine::Texture*)> done) {
                auto texture = engine::TextureCache::getInstance().addImage(file);
                done(texture.get());
            });
        engine::RefPtr<AsyncImageLoad> loader = engine::makeRef<AsyncImageLoad>();
        ASSERT_TRUE(loader);
        bool ended = false;
        loader->endCallback = [&ended](engine::Ref*) { ended = true; };
        root->addChild(loader);
        loader->startLoad();
        for (int i = 0; i < 600 && !ended; ++i)
            runFrames(1);
        root->removeChild(loader, true);
        ASSERT_TRUE(ended);
    }

    GameDM& dm() { return *root->gameDM; }

    // The day's login bonus was already taken, so a main screen built now
    // starts the game instead of opening the calendar.
    void todaysBonusTaken()
    {
        dm().setLoginTimeT(static_cast<time_t>(kStartEpoch));
        dm().setLoginDays(1);
        dm().saveGameData();
    }
    engine::Size visible() const { return director->getVisibleSize(); }

    // One finger: began, then ended, at a design point.
    void tap(engine::Vec2 p)
    {
        auto* d = director->getEventDispatcher();
        d->dispatchTouch(engine::TouchPhase::Began, 0, p);
        d->dispatchTouch(engine::TouchPhase::Ended, 0, p);
    }

    // How many times a sound file was started.
    int plays(const std::string& name) const
    {
        int n = 0;
        for (const auto& c : audioDevice->calls())
            if (c.call == "play" && !c.args.empty() && c.args[0] == name) ++n;
        return n;
    }

    // 2026-01-01 00:00 UTC, where every test's wall clock starts.
    static constexpr double kStartEpoch = 1767225600.0;

    ScratchDir scratch_{"game"};
    const std::string dataDir = scratch_.pathWithSlash();
    engine::Director* director = nullptr;
    InitScene* root = nullptr;
    engine::RecordingAudioDevice* audioDevice = nullptr; // owned by the audio engine

private:
    std::vector<std::string> savedPaths_;
};

} // namespace testsupport

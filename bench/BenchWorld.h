// The game's root scene with its services and every atlas loaded, for the
// benchmarks of single screens: a screen is pushed over it as the game
// pushes it, and frames run on the virtual clock. The game's built assets
// (atlases, tables, particles) come from the asset folder beside the
// program; without them the benchmark is skipped with the reason.
#pragma once

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include "game/frame/AsyncImageLoad.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TransScenes.h"
#include "game/mainscreen/MainLayer.h"
#include "game/toolkit/MMRandom.h"
#include "game/toolkit/MMTexp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace benchworld {

inline constexpr float kFrame = 1.0f / 60;

template <class T> engine::RefPtr<T> make()
{
    engine::RefPtr<T> p(new (std::nothrow) T());
    if (!p || !p->init()) return {};
    return p;
}

inline void frame()
{
    engine::Clock::instance().advance(kFrame);
    engine::Director::getInstance()->mainLoop(kFrame);
}

class BenchWorld {
public:
    explicit BenchWorld(benchmark::State& state) : state_(state)
    {
        namespace fs = std::filesystem;
        using namespace engine;
        Log::setMinLevel(LogLevel::Error);
        const fs::path assets = fs::read_symlink("/proc/self/exe").parent_path() / "assets";
        if (!fs::exists(assets / "tex_ui_main.plist")) {
            state.SkipWithError("the game's assets are not built beside the program");
            return;
        }
        data_ = fs::temp_directory_path() / ("ambrevale_bench_world_" + std::to_string(getpid()));
        fs::create_directories(data_);
        auto& files = FileUtils::getInstance();
        files.setWritablePath(data_.string() + "/");
        files.setSearchPaths({assets.string()});
        Clock::instance().useVirtual(1767225600.0);
        MMRandom::setSeedOverride(1);
        AudioEngine::setDevice(std::make_unique<RecordingAudioDevice>());

        auto* director = Director::getInstance();
        director->resetForTests();
        director->setFrameSize(1002, 1336);
        director->setDesignResolutionSize(1002, 1336, ResolutionPolicy::FIXED_HEIGHT);
        root_ = InitScene::sharedInstance();
        root_->gameDM = make<GameDM>();
        root_->audioEngine = make<AudioEngineMN>();
        root_->random = make<MMRandom>();
        root_->transScenes = make<TransScenes>();
        root_->loaded = true;
        director->runWithScene(root_);
        director->mainLoop(0);
        const auto begin = std::chrono::steady_clock::now();
        ok_ = loadAtlases(root_);
        atlasSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!ok_) state.SkipWithError("the atlases did not load");
    }

    ~BenchWorld()
    {
        using namespace engine;
        Director::getInstance()->resetForTests();
        InitScene::resetSharedInstanceForTests();
        ParamLoader::clearCachesForTests();
        AsyncImageLoad::setTextureRequestForTests({});
        AudioEngine::end();
        MMRandom::clearSeedOverride();
        FileUtils::getInstance().setWritablePath("");
        std::error_code ec;
        if (!data_.empty()) std::filesystem::remove_all(data_, ec);
    }

    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    bool ok() const { return ok_; }
    GameDM& store() const { return *root_->gameDM; }
    // Wall seconds the atlases took to decode and list their frames.
    double atlasSeconds() const { return atlasSeconds_; }

    // Pushes a scene holding `layer` and runs `frames` frames; false (and the
    // benchmark skipped) without a layer.
    bool push(const engine::RefPtr<engine::Node>& layer, int frames, const char* what)
    {
        if (!ok_) return false;
        if (!layer) {
            ok_ = false;
            state_.SkipWithError(what);
            return false;
        }
        auto scene = engine::Scene::create();
        scene->addChild(layer);
        engine::Director::getInstance()->pushScene(scene);
        for (int i = 0; i < frames; ++i)
            frame();
        return true;
    }

    // A returning player's main screen, away long enough for a full floor
    // and with today's login bonus taken (its popup would hold the game),
    // running; nullptr (and the benchmark skipped) when it does not start.
    MainLayer* pushMainScreen()
    {
        if (!ok_) return nullptr;
        GameDM& dm = store();
        dm.setInitPlay(1, true);
        dm.setUnlockStoryNowStage(0, true);
        dm.setFoodNormal(0);
        dm.setFoodNormalTimer(engine::Clock::instance().wallSeconds() - 600);
        dm.setLoginTimeT(static_cast<time_t>(engine::Clock::instance().wallSeconds()));
        dm.setLoginDays(1);
        engine::RefPtr<MainLayer> layer(new (std::nothrow) MainLayer());
        if (!layer || !layer->init() || !layer->init(MainLayer::FROM_OTHER)) layer = nullptr;
        if (!push(layer, 120, "no main screen")) return nullptr;
        if (!layer->running) {

            ok_ = false;
            state_.SkipWithError("the main screen did not start the game");
            return nullptr;
        }
        return layer.get();
    }

private:
    static bool loadAtlases(InitScene* root)
    {
        using namespace engine;
        MMTexp::unk();
        AsyncImageLoad::setTextureRequestForTests(
            [](const std::string& file, std::function<void(Texture*)> done) {
                done(TextureCache::getInstance().addImage(file).get());
            });
        RefPtr<AsyncImageLoad> loader(new (std::nothrow) AsyncImageLoad());
        if (!loader || !loader->init()) return false;
        bool ended = false;
        loader->endCallback = [&ended](Ref*) { ended = true; };
        root->addChild(loader);
        loader->startLoad();
        for (int i = 0; i < 600 && !ended; ++i)
            frame();
        root->removeChild(loader, true);
        return ended;
    }

    benchmark::State& state_;
    std::filesystem::path data_;
    InitScene* root_ = nullptr;
    bool ok_ = false;
    double atlasSeconds_ = 0;
};

} // namespace benchworld

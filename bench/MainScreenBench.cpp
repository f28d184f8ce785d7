// One frame of the main screen at its busiest: a returning player's screen
// with twenty pieces of food lying and sparkling, the heroine idling, the
// gauge, both menus, and a tap sparkle every second. The first figure is the
// frame's update plus building its draw list; the second adds drawing it in
// software at 1002 x 1336. The game's built assets (atlases, tables,
// particles) come from the asset folder beside the program.
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

#include "game/frame/AsyncImageLoad.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TransScenes.h"
#include "game/mainscreen/MainLayer.h"
#include "game/toolkit/MMRandom.h"
#include "game/toolkit/MMTexp.h"
#include "game/toolkit/ParticleController.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
namespace fs = std::filesystem;

template <class T> RefPtr<T> make()
{
    RefPtr<T> p(new (std::nothrow) T());
    if (!p || !p->init()) return {};
    return p;
}

void frame()
{
    Clock::instance().advance(kFrame);
    Director::getInstance()->mainLoop(kFrame);
}

// The root scene with its services and the atlases, and the main screen
// pushed over it, running; nullptr (with the reason) when the assets are
// not built beside the program.
class MainScreenWorld {
public:
    explicit MainScreenWorld(benchmark::State& state)
    {
        Log::setMinLevel(LogLevel::Error);
        const fs::path assets = fs::read_symlink("/proc/self/exe").parent_path() / "assets";
        if (!fs::exists(assets / "tex_ui_main.plist")) {
            state.SkipWithError("the game's assets are not built beside the program");
            return;
        }
        data_ = fs::temp_directory_path() / ("ambrevale_bench_main_" + std::to_string(getpid()));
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
        InitScene* root = InitScene::sharedInstance();
        root->gameDM = make<GameDM>();
        root->audioEngine = make<AudioEngineMN>();
        root->random = make<MMRandom>();
        root->transScenes = make<TransScenes>();
        root->loaded = true;
        director->runWithScene(root);
        director->mainLoop(0);
        loadAtlases(root);

        // A returning player who was away long enough for a full floor.
        GameDM& dm = *root->gameDM;
        dm.setInitPlay(1, true);
        dm.setUnlockStoryNowStage(0, true);
        dm.setFoodNormal(0);
        dm.setFoodNormalTimer(Clock::instance().wallSeconds() - 600);
        RefPtr<MainLayer> layer(new (std::nothrow) MainLayer());
        if (!layer || !layer->init() || !layer->init(MainLayer::FROM_OTHER)) {
            state.SkipWithError("no main screen");
            return;
        }
        main_ = layer.get();
        auto scene = Scene::create();
        scene->addChild(layer);
        director->pushScene(scene);
        for (int i = 0; i < 120; ++i) frame();
        ok_ = main_->running;
        if (!ok_) state.SkipWithError("the main screen did not start the game");
    }

    ~MainScreenWorld()
    {
        Director::getInstance()->resetForTests();
        InitScene::resetSharedInstanceForTests();
        ParamLoader::clearCachesForTests();
        AsyncImageLoad::setTextureRequestForTests({});
        AudioEngine::end();
        MMRandom::clearSeedOverride();
        FileUtils::getInstance().setWritablePath("");
        std::error_code ec;
        if (!data_.empty()) fs::remove_all(data_, ec);
    }

    bool ok() const { return ok_; }

    // A frame, with a tap sparkle on the heroine once a second.
    void busyFrame()
    {
        if (++frames_ % 60 == 0) ParticleController::tapChara(main_, Vec2(500, 700));
        frame();
    }

private:
    static void loadAtlases(InitScene* root)
    {
        MMTexp::unk();
        AsyncImageLoad::setTextureRequestForTests([](const std::string& file, std::function<void(Texture*)> done) {
            done(TextureCache::getInstance().addImage(file).get());
        });
        RefPtr<AsyncImageLoad> loader(new (std::nothrow) AsyncImageLoad());
        if (!loader || !loader->init()) return;
        bool ended = false;
        loader->endCallback = [&ended](Ref*) { ended = true; };
        root->addChild(loader);
        loader->startLoad();
        for (int i = 0; i < 600 && !ended; ++i) frame();
        root->removeChild(loader, true);
    }

    fs::path data_;
    MainLayer* main_ = nullptr;
    bool ok_ = false;
    int frames_ = 0;
};

void BM_MainScreenFrameUpdateAndDrawList(benchmark::State& state)
{
    MainScreenWorld world(state);
    if (!world.ok()) return;
    DrawList list;
    for (auto _ : state) {
        world.busyFrame();
        list.clear();
        Director::getInstance()->drawScene(list);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["commands"] = double(list.size());
}
BENCHMARK(BM_MainScreenFrameUpdateAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_MainScreenFrameSoftwareRendered(benchmark::State& state)
{
    MainScreenWorld world(state);
    if (!world.ok()) return;
    SoftwareRenderer renderer(1002, 1336, Director::getInstance()->getVisibleSize());
    DrawList list;
    for (auto _ : state) {
        world.busyFrame();
        list.clear();
        Director::getInstance()->drawScene(list);
        renderer.clear({0, 0, 0, 255});
        renderer.render(list);
        benchmark::DoNotOptimize(renderer.image().rgba.data());
    }
}
BENCHMARK(BM_MainScreenFrameSoftwareRendered)->Unit(benchmark::kMillisecond);

} // namespace

// One frame of the main screen's food with a full floor: the controller with
// its pool of pieces, twenty of them lying and sparkling, the fall timer
// ticking at the cap. The figure is one director main loop (update only, no
// drawing). The game's tables and particle files come from the build's asset
// folder beside the program; the atlases are not loaded, so the sprites show
// the placeholder picture, which costs the update nothing extra.
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/mainscreen/EsaController.h"
#include "game/toolkit/MMRandom.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

template <class T> RefPtr<T> make()
{
    RefPtr<T> p(new (std::nothrow) T());
    if (!p || !p->init()) return {};
    return p;
}

void BM_EsaControllerFullFloorFrame(benchmark::State& state)
{
    namespace fs = std::filesystem;
    Log::setMinLevel(LogLevel::Error);
    const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
    // Without the sparkles the figure would leave out most of the work.
    if (!fs::exists(exeDir / "assets" / "par_esakira.plist")) {
        state.SkipWithError("the game's assets are not built beside the program (target game_data)");
        return;
    }
    const fs::path data = fs::temp_directory_path() / ("ambrevale_bench_food_" + std::to_string(getpid()));
    fs::create_directories(data);
    auto& files = FileUtils::getInstance();
    files.setWritablePath(data.string() + "/");
    files.setSearchPaths({(exeDir / "assets").string()});
    Clock::instance().useVirtual(1767225600.0);
    MMRandom::setSeedOverride(1);
    AudioEngine::setDevice(std::make_unique<RecordingAudioDevice>());

    auto* director = Director::getInstance();
    director->resetForTests();
    director->setFrameSize(1080, 1920);
    director->setDesignResolutionSize(1002, 1336, ResolutionPolicy::FIXED_HEIGHT);
    InitScene* root = InitScene::sharedInstance();
    root->gameDM = make<GameDM>();
    root->audioEngine = make<AudioEngineMN>();
    root->random = make<MMRandom>();
    root->loaded = true;
    director->runWithScene(root);
    director->mainLoop(0);

    // Twenty pieces fell while the game was away.
    root->gameDM->setFoodNormal(0);
    root->gameDM->setFoodNormalTimer(Clock::instance().wallSeconds() - 600);
    RefPtr<EsaController> food(new (std::nothrow) EsaController());
    if (!food || !food->init() || !food->init(1)) {
        state.SkipWithError("no food controller");
        return;
    }
    root->addChild(food, 35, 5);
    food->startFallTimer();
    for (int i = 0; i < 60; ++i) {
        Clock::instance().advance(kFrame);
        director->mainLoop(kFrame);
    }

    for (auto _ : state) {
        Clock::instance().advance(kFrame);
        director->mainLoop(kFrame);
    }
    state.counters["pieces"] = double(food->pool.size());
    state.counters["floor"] = double(food->getFloorNum());

    food.reset();
    director->resetForTests();
    InitScene::resetSharedInstanceForTests();
    ParamLoader::clearCachesForTests();
    AudioEngine::end();
    MMRandom::clearSeedOverride();
    files.setWritablePath("");
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_EsaControllerFullFloorFrame)->Unit(benchmark::kMicrosecond);

} // namespace

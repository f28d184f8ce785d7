// A seeded random player over hours of game time: the whole game runs
// in-process on the virtual clock from a new player's first start, and a
// random mix of taps (anywhere, and on the buttons on screen), slides, time
// away, shakes, clock moves and host answers drives it. After every step the
// state the player sees must hold together. The Back key is left out: on the
// main screen it quits the game.
//
// CI runs a short set of seeds; AMBREVALE_RANDOM_PLAY="SEEDS STEPS" (for
// example "1-50 20000") runs a long one.
#include "app/ScriptRunner.h"
#include "engine/backend/RunOptions.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/MainQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "game/frame/GameApplication.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/mainscreen/EsaController.h"
#include "game/mainscreen/ExpCounter.h"
#include "game/mainscreen/MainLayer.h"
#include "game/toolkit/MMRandom.h"
#include "host/CallLog.h"
#include "host/Services.h"

#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kStart = 1767225600; // 1 January 2026 00:00 UTC
constexpr float kW = 751.5f, kH = 1336.0f;

struct Plan {
    int firstSeed = 1, lastSeed = 4;
    int steps = 2500;
};

Plan plan()
{
    Plan p;
    if (const char* e = std::getenv("AMBREVALE_RANDOM_PLAY")) {
        int a = 0, b = 0, n = 0;
        if (std::sscanf(e, "%d-%d %d", &a, &b, &n) == 3 && a <= b && n > 0) p = {a, b, n};
    }
    return p;
}

MainLayer* mainLayer()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* c : scene->getChildren())
        if (auto* m = dynamic_cast<MainLayer*>(c)) return m;
    return nullptr;
}

// The centres of the enabled, visible buttons of the running scene.
void collectButtons(engine::Node* node, std::vector<engine::Vec2>& out)
{
    if (!node->isVisible()) return;
    if (auto* w = dynamic_cast<engine::Widget*>(node); w && w->isEnabled()) {
        const engine::Size s = w->getContentSize();
        out.push_back(w->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    }
    for (engine::Node* c : node->getChildren())
        collectButtons(c, out);
}

class RandomPlay {
public:
    explicit RandomPlay(int seed) : rng_(seed), seed_(seed) {}

    // Returns the first broken rule, or empty.
    std::string run(int steps, double& gameSeconds, double& playedSeconds)
    {
        auto& files = engine::FileUtils::getInstance();
        const auto savedPaths = files.getSearchPaths();
        files.setSearchPaths({std::string(AMBREVALE_BINARY_DIR) + "/assets"});
        files.setWritablePath(dir_.path());
        engine::UserDefault::getInstance().resetForTests();
        host::Services::useScripted();
        host::CallLog::instance().clear();
        auto& clock = engine::Clock::instance();
        clock.useVirtual(kStart);
        clock.setZone("UTC");
        engine::RunOptions::setSeed(seed_);
        engine::RunOptions::setHeadless(true);
        const double wall0 = clock.wallSeconds();

        std::string broken;
        {
            engine::HeadlessBackend backend(engine::Size(1080, 1920));
            if (!backend.start(*GameApplication::entryPoint())) return "the game did not start";
            app::ScriptRunner runner(backend);
            runner.execute("wait 7");
            runner.execute("tap 375 700");
            for (int i = 0; i < steps && broken.empty(); ++i) {
                const std::string cmd = next(backend);
                std::string err;
                if (cmd == "slide") {
                    // A finger over the landing area, a few moves a frame.
                    err = runner.execute(pressAt());
                    for (int m = 0; m < 24 && err.empty(); ++m) {
                        err = runner.execute(moveTo());
                        if (m % 4 == 3) runner.execute("frames 1");
                    }
                    if (err.empty()) err = runner.execute(moveTo("release"));
                } else {
                    err = runner.execute(cmd);
                }
                // A tap on a node that went away in between is the only command
                // that may fail.
                if (!err.empty() && cmd.rfind("tapnode", 0) != 0) broken = cmd + ": " + err;
                if (broken.empty()) broken = check(backend);
                if (!broken.empty()) {
                    std::ostringstream s;
                    s << "step " << i << " (" << cmd << "): " << broken;
                    broken = s.str();
                }
            }
            gameSeconds = clock.wallSeconds() - wall0;
            playedSeconds = static_cast<double>(backend.framesRun()) / 60;
            backend.shutdown();
        }
        engine::Director::getInstance()->resetForTests();
        InitScene::resetSharedInstanceForTests();
        engine::MainQueue::instance().clear();
        ParamLoader::clearCachesForTests();
        engine::RunOptions::setSeed(std::nullopt);
        files.setSearchPaths(savedPaths);
        files.setWritablePath("");
        engine::UserDefault::getInstance().resetForTests();
        return broken;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float in(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    std::string next(engine::HeadlessBackend&)
    {
        char buf[128];
        const int r = pick(100);
        if (r < 45) {
            std::vector<engine::Vec2> buttons;
            if (auto* scene = engine::Director::getInstance()->getRunningScene())
                collectButtons(scene, buttons);
            if (!buttons.empty()) {
                const engine::Vec2 p = buttons[pick(static_cast<int>(buttons.size()))];
                std::snprintf(buf, sizeof buf, "tap %.1f %.1f", p.x, p.y);
                return buf;
            }
        }
        if (r < 65) {
            std::snprintf(buf, sizeof buf, "tap %.1f %.1f", in(0, kW), in(0, kH));
            return buf;
        }
        if (r < 75) return "slide";
        if (r < 85) {
            std::snprintf(buf, sizeof buf, "wait %.2f", in(0.05f, 5.0f));
            return buf;
        }
        switch (pick(12)) {
        case 0: return "background";
        case 1: return "foreground";
        case 2: return "shake";
        case 3:
            return pick(4) ? "clock +" + std::to_string(pick(7200))
                           : "clock +" + std::to_string(86400 + pick(3600));
        case 4: return "clock -" + std::to_string(pick(3600));
        case 5: return "host video ready";
        case 6: return "host video complete";
        case 7: return "host video cancel";
        case 8: return pick(2) ? "host post ok" : "host post fail";
        case 9: return pick(2) ? "host purchase ok" : "host purchase cancel";
        case 10: return "wait 20";
        default: return "host video unready";
        }
    }

    std::string pressAt() { return moveTo("press"); }
    std::string moveTo(const char* how = "move")
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %.1f %.1f", how, in(30, kW - 30), in(kH / 2 - 465, kH / 2 + 110));
        return buf;
    }

    std::string check(engine::HeadlessBackend& backend)
    {
        const GameDM* dm = InitScene::store();
        if (!dm) return {};
        const int gems = dm->getItemGem(), medals = dm->getItemMedal(), stage = dm->getCharaStageNow();
        // Bought gems stop at the cap, and hours of rewards stay far below it.
        if (gems < 0 || gems > MAX_ITEM_GEM) return "gems " + std::to_string(gems);
        if (medals < 0 || medals > MAX_ITEM_MEDAL) return "medals " + std::to_string(medals);
        if (stage < 1 || stage > STAGE_ALL) return "stage " + std::to_string(stage);
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
            for (engine::Node* c : scene->getChildren())
                screens.insert(c->getDescription());
        MainLayer* main = mainLayer();
        if (!main) {
            heldSince_ = -1;
            return {};
        }
        const bool bonus = main->getChildByTag(6) != nullptr;
        if (auto* esa = dynamic_cast<EsaController*>(main->getChildByTag(5)))
            if (esa->count < 0 || (!bonus && esa->count > MAX_FOOD_NORMAL_FALL))
                return "floor " + std::to_string(esa->count);
        if (auto* gauge = dynamic_cast<ExpCounter*>(main->getChildByTag(15)))
            if (gauge->exp < 0 || gauge->exp > gauge->capacity || dm->getExp() > gauge->capacity)
                return "experience " + std::to_string(gauge->exp) + " of " + std::to_string(gauge->capacity);
        // Nothing holds the screen for a good while: the game must run.
        const double now = engine::Clock::instance().monotonic();
        const bool free = !main->isScreenHeld() && !main->progressionBusy && !main->leaving &&
                          !backend.isInBackground() && !engine::Director::getInstance()->isInTransition();
        if (!free || main->running) {
            heldSince_ = -1;
        } else if (heldSince_ < 0) {
            heldSince_ = now;
        } else if (now - heldSince_ > 30) {
            return "nothing holds the screen, yet the game has been stopped for 30 s";
        }
        return {};
    }

public:
    std::set<std::string> screens; // the layers of the scenes met

private:
    std::mt19937 rng_;
    int seed_;
    double heldSince_ = -1;
    testsupport::ScratchDir dir_{"randomplay"};
};

TEST(RandomPlay, SeededPlayersKeepTheGameWhole)
{
    const Plan p = plan();
    double total = 0, played = 0;
    std::set<std::string> screens;
    for (int seed = p.firstSeed; seed <= p.lastSeed; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        double seconds = 0, frames = 0;
        RandomPlay player(seed);
        const std::string broken = player.run(p.steps, seconds, frames);
        EXPECT_EQ(broken, "");
        total += seconds;
        played += frames;
        screens.insert(player.screens.begin(), player.screens.end());
    }
    std::string met;
    for (const auto& s : screens)
        met += " " + s;
    std::printf(
        "random play: %d seeds of %d steps, %.1f game hours on the clock, %.2f hours of frames; met%s\n",
        p.lastSeed - p.firstSeed + 1, p.steps, total / 3600, played / 3600, met.c_str());
}

} // namespace

// A seeded random player over hours of game time: the whole game runs
// in-process on the virtual clock, and a random mix of taps (mostly on the
// buttons of the screen or popup on top, sometimes on any button or anywhere),
// slides, the Back key, time away, shakes, clock moves and host answers
// drives it. After every step the state the player sees must hold together.
//
// The Back key does nothing on the screens other than the main one; on the
// main screen it saves and quits, also with a popup open. A quit ends that
// launch: the game starts again from the data it saved (after a little time
// away) and must come back with the same gems, medals, stage and experience.
//
// Two seeds in three start from a prepared player instead of a new one: a
// new player needs far more steps than CI can give to reach the later game.
// late_player/ is at stage 8 near its full gauge, with many gems and medals,
// an outfit newly released and book entries for sale (the branching question,
// the dress-up screen and the book's purchases); ending_player/ is on the
// first extra stage near its ending (the ending scene and its rewards).
//
// The screens and popups met are recorded by class name; the CI set must
// together meet the book, the gem shop, the dress-up screen and the gacha.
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
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/dressgacha/GachaMachine.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/front/HelpPop.h"
#include "game/mainscreen/BackLayer.h"
#include "game/mainscreen/EsaController.h"
#include "game/mainscreen/ExpCounter.h"
#include "game/mainscreen/MainLayer.h"
#include "game/rewards/AdCharaController.h"
#include "game/rewards/InfoCharaController.h"
#include "game/root/GameApplication.h"
#include "game/story/StoryText.h"
#include "game/toolkit/MMBaseLayer.h"
#include "game/toolkit/MMBasePopup.h"
#include "host/CallLog.h"
#include "host/Services.h"
#include "host/scripted/ScriptedPurchasePlugin.h"
#include "host/scripted/ScriptedVideoAds.h"

#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kStart = 1767225600; // 1 January 2026 00:00 UTC
constexpr float kW = 751.5f, kH = 1336.0f;
// Steps one screen or popup may stay on top, with the player tapping mostly
// its own buttons, before it counts as stuck: far more than any needs.
constexpr int kStuckSteps = 1500;

struct Plan {
    int firstSeed = 1, lastSeed = 6;
    int steps = 1800;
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

// A screen or popup the player sees as one: the layers of the running scene,
// every popup that has not begun to close, and the layers that lie over a
// screen (stories, the branching question, the bonus stage, the help pager,
// the release overlay). The backgrounds and the gacha's machine are parts of
// their screen.
bool isSurface(engine::Node* node, bool sceneChild)
{
    if (sceneChild) return true;
    if (auto* popup = dynamic_cast<MMBasePopup*>(node)) return !popup->isClosing();
    return dynamic_cast<MMBaseLayer*>(node) && !dynamic_cast<BackLayer*>(node) &&
           !dynamic_cast<GachaMachine*>(node);
}

// The surfaces of the running scene, in draw order: the last one is on top.
// Every frame's draw leaves the children sorted by z; one added since then is
// the newest and, in this game, the highest.
void collectSurfaces(engine::Node* node, bool sceneChild, std::vector<engine::Node*>& out)
{
    if (!node->isVisible()) return;
    if (isSurface(node, sceneChild)) out.push_back(node);
    for (engine::Node* c : node->getChildren())
        collectSurfaces(c, false, out);
}

// The director's overlays (the phone's message boxes, the host's panels)
// lie above every scene.
std::vector<engine::Node*> surfacesOnScreen()
{
    std::vector<engine::Node*> out;
    auto* director = engine::Director::getInstance();
    if (engine::Scene* scene = director->getRunningScene())
        for (engine::Node* c : scene->getChildren())
            collectSurfaces(c, true, out);
    for (engine::Node* o : director->getOverlays())
        collectSurfaces(o, true, out);
    return out;
}

// The enabled, visible buttons under node; with ownOnly, the surfaces that
// lie over it are left out (their buttons are theirs).
void collectButtons(engine::Node* node, std::vector<engine::Widget*>& out, bool ownOnly = false)
{
    if (!node->isVisible()) return;
    if (auto* w = dynamic_cast<engine::Widget*>(node); w && w->isEnabled()) out.push_back(w);
    for (engine::Node* c : node->getChildren())
        if (!ownOnly || !isSurface(c, false)) collectButtons(c, out, ownOnly);
}

engine::Vec2 centre(engine::Node* node)
{
    const engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

// The buttons that take a reader on: a story's next line, skip and close,
// the help pager's next page and close. A player reads on far more often than
// back; tapping both alike would make every story a long random walk.
bool readsOn(const engine::Widget* w)
{
    const engine::Node* parent = w->getParent();
    if (dynamic_cast<const HelpPop*>(parent))
        return w->getTag() == HelpPop::TAG_RIGHT || w->getTag() == HelpPop::TAG_CLOSE;
    for (const engine::Node* n = parent; n; n = n->getParent())
        if (dynamic_cast<const StoryText*>(n))
            return w->getTag() == StoryText::TAG_RIGHT || w->getTag() == StoryText::TAG_SKIP ||
                   w->getTag() == StoryText::TAG_CLOSE;
    return false;
}

// The surfaces on screen by class, bottom first, for the step trace.
std::string onScreen()
{
    std::string out;
    for (engine::Node* n : surfacesOnScreen())
        out += " " + n->getDescription();
    return out;
}

// The centres of the visible pictures under node.
void collectPictures(engine::Node* node, std::vector<engine::Vec2>& out)
{
    if (!node || !node->isVisible()) return;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        const engine::Size s = sprite->getContentSize();
        const engine::Vec2 p = sprite->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        if (s.width > 0 && s.height > 0 && p.x >= 0 && p.x <= kW && p.y >= 0 && p.y <= kH) out.push_back(p);
    }
    for (engine::Node* c : node->getChildren())
        collectPictures(c, out);
}

// The visitors on the main screen (they bring the offers).
void collectFigures(MainLayer* main, std::vector<engine::Vec2>& out)
{
    collectPictures(main->getChildByTag(InfoCharaController::TAG_CHARA), out);
    collectPictures(main->getChildByTag(AdCharaController::TAG_CHARA), out);
}

struct Saved {
    int gems = 0, medals = 0, stage = 0, exp = 0;
    bool operator==(const Saved&) const = default;
    std::string text() const
    {
        std::ostringstream s;
        s << gems << " gems, " << medals << " medals, stage " << stage << ", " << exp << " experience";
        return s.str();
    }
};

std::optional<Saved> savedNow()
{
    const GameDM* dm = InitScene::store();
    if (!dm) return std::nullopt;
    return Saved{dm->getItemGem(), dm->getItemMedal(), dm->getCharaStageNow(), dm->getExp()};
}

class RandomPlay {
public:
    explicit RandomPlay(int seed) : rng_(seed), seed_(seed) {}

    // The prepared data the seed starts from, or empty for a new player.
    std::string preparedPlayer() const
    {
        static const char* const kinds[] = {"ending_player", "", "late_player"};
        return kinds[seed_ % 3];
    }

    // Returns the first broken rule, or empty.
    std::string run(int steps)
    {
        const bool trace = std::getenv("AMBREVALE_RANDOM_PLAY_TRACE") != nullptr;
        auto& files = engine::FileUtils::getInstance();
        savedPaths_ = files.getSearchPaths();
        if (!preparedPlayer().empty()) {
            std::error_code ec;
            const std::filesystem::path from =
                std::filesystem::path(AMBREVALE_SOURCE_DIR) / "tests/game/play" / preparedPlayer();
            for (const auto& f : std::filesystem::directory_iterator(from, ec))
                std::filesystem::copy_file(f.path(), std::filesystem::path(dir_.path()) / f.path().filename(),
                                           ec);
            if (ec) return "the prepared data could not be copied: " + ec.message();
        }
        auto& clock = engine::Clock::instance();
        clock.useVirtual(kStart);
        clock.setZone("UTC");
        const double wall0 = clock.wallSeconds();

        std::string broken = launch();
        for (int i = 0; i < steps && broken.empty(); ++i) {
            const std::string cmd = next();
            if (trace) std::printf("seed %d step %d: %s |%s\n", seed_, i, cmd.c_str(), onScreen().c_str());
            std::string err;
            if (cmd == "slide") {
                // A finger over the landing area, a few moves a frame.
                err = runner_->execute(pressAt());
                for (int m = 0; m < 24 && err.empty(); ++m) {
                    err = runner_->execute(moveTo());
                    if (m % 4 == 3) runner_->execute("frames 1");
                }
                if (err.empty()) err = runner_->execute(moveTo("release"));
            } else {
                err = runner_->execute(cmd);
            }
            if (!err.empty()) broken = cmd + ": " + err;
            if (broken.empty()) broken = check();
            if (broken.empty() && engine::Director::getInstance()->isEnded()) broken = relaunch();
            if (!broken.empty()) {
                std::ostringstream s;
                s << "step " << i << " (" << cmd << "): " << broken;
                broken = s.str();
            }
        }
        frames += backend_ ? backend_->framesRun() : 0;
        land();
        gameSeconds = clock.wallSeconds() - wall0;
        files.setSearchPaths(savedPaths_);
        files.setWritablePath("");
        return broken;
    }

    std::set<std::string> screens; // the surfaces met, by class
    double gameSeconds = 0;        // on the wall clock, time away counted
    uint64_t frames = 0;           // frames run
    int quits = 0;                 // launches ended by the Back key

private:
    // Starts the game on the data folder as it stands and plays it to the
    // main screen's first tap.
    std::string launch()
    {
        auto& files = engine::FileUtils::getInstance();
        files.setSearchPaths({std::string(AMBREVALE_BINARY_DIR) + "/assets"});
        files.setWritablePath(dir_.path());
        engine::UserDefault::getInstance().resetForTests();
        host::Services::useScripted();
        host::CallLog::instance().clear();
        engine::RunOptions::setSeed(seed_ * 1000 + quits);
        engine::RunOptions::setHeadless(true);
        heldSince_ = -1;
        top_ = nullptr;
        backend_ = std::make_unique<engine::HeadlessBackend>(engine::Size(1080, 1920));
        if (!backend_->start(*GameApplication::entryPoint())) return "the game did not start";
        runner_ = std::make_unique<app::ScriptRunner>(*backend_);
        runner_->execute("frames 2");
        if (quitState_) {
            // The launch after a quit reads back what the quit saved.
            const std::optional<Saved> now = savedNow();
            if (!now || !(*now == *quitState_))
                return "after a quit with " + quitState_->text() + " the game came back with " +
                       (now ? now->text() : "no data");
        }
        runner_->execute("wait 7");
        // Mostly straight on to the main screen; now and then the title is
        // left to the random player (its privacy page lives there).
        if (pick(4)) runner_->execute("tap 375 700");
        return {};
    }

    // The way out of one launch, leaving the data folder as the game left it.
    void land()
    {
        if (!backend_) return;
        backend_->shutdown();
        runner_.reset();
        backend_.reset();
        engine::Director::getInstance()->resetForTests();
        InitScene::resetSharedInstanceForTests();
        engine::MainQueue::instance().clear();
        ParamLoader::clearCachesForTests();
        engine::RunOptions::setSeed(std::nullopt);
        engine::UserDefault::getInstance().resetForTests();
    }

    std::string relaunch()
    {
        ++quits;
        quitState_ = savedNow();
        frames += backend_->framesRun();
        land();
        // The player comes back a while later.
        engine::Clock::instance().shiftWall(pick(4) ? pick(600) : pick(7200));
        return launch();
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float in(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    std::string tapAt(engine::Vec2 p)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "tap %.1f %.1f", p.x, p.y);
        return buf;
    }

    std::string next()
    {
        char buf[128];
        if (backend_->isInBackground()) {
            // Away from the game: no touches reach it; the player comes back,
            // lets time pass or the phone answers for it.
            switch (pick(6)) {
            case 0:
            case 1: return "foreground";
            case 2: return "clock +" + std::to_string(pick(4) ? pick(7200) : 86400 + pick(3600));
            case 3: return "wait 20";
            default: break;
            }
            static const char* const answers[] = {"host video complete", "host video cancel", "host post ok",
                                                  "host purchase ok", "host purchase cancel"};
            return answers[pick(5)];
        }
        // A store or a video that was asked answers soon, mostly; the rest
        // of the answers come at random, late or unasked.
        if (auto* store = dynamic_cast<host::ScriptedPurchasePlugin*>(&host::Services::purchase());
            store && store->waitingPurchases() > 0 && pick(10) == 0) {
            static const char* const answers[] = {"host purchase ok", "host purchase cancel",
                                                  "host purchase fail"};
            return answers[pick(3)];
        }
        if (auto* video = dynamic_cast<host::ScriptedVideoAds*>(&host::Services::videoAds());
            video && video->showWaiting() && pick(10) == 0)
            return pick(3) ? "host video complete" : "host video cancel";
        const int r = pick(1000);
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (r < 500 && scene) {
            // The buttons of what is on top: what a player mostly taps.
            const std::vector<engine::Node*> surfaces = surfacesOnScreen();
            if (!surfaces.empty()) {
                std::vector<engine::Vec2> targets;
                if (auto* main = dynamic_cast<MainLayer*>(surfaces.back())) {
                    // A visitor shows only a few seconds: a player who sees one taps it.
                    collectFigures(main, targets);
                    if (!targets.empty() && pick(3) == 0)
                        return tapAt(targets[pick(static_cast<int>(targets.size()))]);
                    if (engine::Node* chara = main->getChildByTag(MainLayer::TAG_CHARA))
                        targets.push_back(centre(chara));
                }
                std::vector<engine::Widget*> buttons;
                collectButtons(surfaces.back(), buttons, true);
                std::vector<engine::Vec2> on;
                for (engine::Widget* w : buttons) {
                    targets.push_back(centre(w));
                    if (readsOn(w)) on.push_back(centre(w));
                }
                if (!on.empty() && pick(4)) return tapAt(on[pick(static_cast<int>(on.size()))]);
                if (!targets.empty()) return tapAt(targets[pick(static_cast<int>(targets.size()))]);
            }
        }
        if (r < 580 && scene) {
            std::vector<engine::Widget*> buttons;
            collectButtons(scene, buttons);
            if (!buttons.empty()) return tapAt(centre(buttons[pick(static_cast<int>(buttons.size()))]));
        }
        if (r < 700) return tapAt(engine::Vec2(in(0, kW), in(0, kH)));
        if (r < 790) return "slide";
        if (r < 880) {
            std::snprintf(buf, sizeof buf, "wait %.2f", in(0.05f, 5.0f));
            return buf;
        }
        // On the main screen Back quits; a quit and relaunch now and then is
        // enough, and each costs a start-up.
        if (r < 886 && (!mainLayer() || pick(8) == 0)) return "key back";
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

    std::string check()
    {
        const GameDM* dm = InitScene::store();
        if (!dm) return {};
        const int gems = dm->getItemGem(), medals = dm->getItemMedal(), stage = dm->getCharaStageNow();
        // Bought gems stop at the cap, and hours of rewards stay far below it.
        if (gems < 0 || gems > MAX_ITEM_GEM) return "gems " + std::to_string(gems);
        if (medals < 0 || medals > MAX_ITEM_MEDAL) return "medals " + std::to_string(medals);
        if (stage < 1 || stage > STAGE_ALL) return "stage " + std::to_string(stage);

        // What is on screen, and what is on top.
        const std::vector<engine::Node*> surfaces = surfacesOnScreen();
        for (engine::Node* s : surfaces)
            screens.insert(s->getDescription());
        engine::Node* top = surfaces.empty() ? nullptr : surfaces.back();
        if (top != top_) {
            top_ = top;
            topSteps_ = 0;
        } else if (top && ++topSteps_ > kStuckSteps) {
            return top->getDescription() + " has stayed on top for " + std::to_string(kStuckSteps) + " steps";
        }

        MainLayer* main = mainLayer();
        if (!main) {
            heldSince_ = -1;
            return {};
        }
        // The bonus stage's shakes drop food beyond the floor's 20; after it
        // the floor only shrinks until it is below 20 again.
        const bool bonus = main->getChildByTag(MainLayer::TAG_BONUS) != nullptr;
        if (auto* esa = dynamic_cast<EsaController*>(main->getChildByTag(MainLayer::TAG_ESA))) {
            if (esa->count < 0 || (!bonus && esa->count > std::max(MAX_FOOD_NORMAL_FALL, floor_)))
                return "floor " + std::to_string(esa->count) + " after " + std::to_string(floor_);
            floor_ = esa->count;
        }
        if (auto* gauge = dynamic_cast<ExpCounter*>(main->getChildByTag(MainLayer::TAG_EXP_COUNTER)))
            if (gauge->exp < 0 || gauge->exp > gauge->capacity || dm->getExp() > gauge->capacity)
                return "experience " + std::to_string(gauge->exp) + " of " + std::to_string(gauge->capacity);
        // Nothing holds the screen for a good while: the game must run.
        const double now = engine::Clock::instance().monotonic();
        // The login calendar and its result stop the game without holding it.
        const bool free = !main->isScreenHeld() && !main->getChildByTag(MainLayer::TAG_POP_LOGIN) &&
                          !main->progressionBusy && !main->leaving && !backend_->isInBackground() &&
                          !engine::Director::getInstance()->isInTransition();
        if (!free || main->running) {
            heldSince_ = -1;
        } else if (heldSince_ < 0) {
            heldSince_ = now;
        } else if (now - heldSince_ > 30) {
            return "nothing holds the screen, yet the game has been stopped for 30 s";
        }
        return {};
    }

    std::mt19937 rng_;
    int seed_;
    double heldSince_ = -1;
    engine::Node* top_ = nullptr; // compared only, never followed
    int topSteps_ = 0;
    int floor_ = 0; // the food on the floor at the last check
    std::optional<Saved> quitState_;
    std::vector<std::string> savedPaths_;
    std::unique_ptr<engine::HeadlessBackend> backend_;
    std::unique_ptr<app::ScriptRunner> runner_;
    testsupport::ScratchDir dir_{"randomplay"};
};

std::string joined(const std::set<std::string>& names)
{
    std::string out;
    for (const auto& s : names)
        out += " " + s;
    return out;
}

TEST(RandomPlay, SeededPlayersKeepTheGameWhole)
{
    const Plan p = plan();
    double total = 0;
    uint64_t frames = 0;
    int quits = 0;
    std::set<std::string> screens;
    for (int seed = p.firstSeed; seed <= p.lastSeed; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomPlay player(seed);
        const std::string broken = player.run(p.steps);
        EXPECT_EQ(broken, "");
        total += player.gameSeconds;
        frames += player.frames;
        quits += player.quits;
        screens.insert(player.screens.begin(), player.screens.end());
        std::printf("seed %d (%s): %.1f game hours, %d quits; met%s\n", seed,
                    player.preparedPlayer().empty() ? "new player" : player.preparedPlayer().c_str(),
                    player.gameSeconds / 3600, player.quits, joined(player.screens).c_str());
    }
    std::printf("random play: %d seeds of %d steps, %.1f game hours on the clock, %.2f hours of frames, %d "
                "quits and relaunches; met%s\n",
                p.lastSeed - p.firstSeed + 1, p.steps, total / 3600, static_cast<double>(frames) / 60 / 3600,
                quits, joined(screens).c_str());
    // Coverage must not slip away unnoticed: the set together reaches the
    // collection book, the gem shop, the dress-up screen and the gacha.
    for (const char* must : {"DatabookPopup", "ShopPopup", "DressLayer", "GachaLayer"})
        EXPECT_TRUE(screens.count(must)) << "no seed reached " << must;
}

} // namespace

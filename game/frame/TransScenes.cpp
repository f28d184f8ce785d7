/*
 * Changes screens by building a layer, putting it in a new scene behind a fade through black and
 * handing that to the director. Builders come from a static table, so a screen must be registered
 * before a move to it has any effect. The outer moves ask canMove first; the building blocks
 * beneath them do not, and go through transRegistered, which finds the builder, runs it and gives
 * the layer to showLayer. The ending and the collection book also drop the textures and save the
 * game state before the build.
 */
#include "game/frame/TransScenes.h"

#include "engine/backend/FrameStats.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"

#include <map>
#include <set>

using engine::Director;
using engine::RefPtr;

namespace {

constexpr const char* kLogTag = "scenes";

std::map<TransScenes::Screen, TransScenes::ScreenFactory>& factories()
{
    // Made on the first call, so the table is ready however early a registration runs.
    static std::map<TransScenes::Screen, TransScenes::ScreenFactory> table;
    return table;
}

// Screens whose missing builder was already logged.
std::set<TransScenes::Screen>& reported()
{
    static std::set<TransScenes::Screen> seen;
    return seen;
}

const char* screenName(TransScenes::Screen s)
{
    switch (s) {
    case TransScenes::Screen::Ending: return "ending";
    case TransScenes::Screen::Databook: return "collection book";
    case TransScenes::Screen::Dress: return "dress-up";
    case TransScenes::Screen::Gacha: return "gacha";
    case TransScenes::Screen::Debug: return "debug menu";
    case TransScenes::Screen::DebugLog: return "debug log";
    }
    // Reached for a value outside the enum. Without a default case, compilers can warn when a new
    // Screen is given no name here.
    return "?";
}

// Frees loose pictures of the screen left behind and saves everything
// before the next screen is built.
void emptyCacheAndSave()
{
    engine::TextureCache::getInstance().removeAllTextures();
    if (GameDM* dm = InitScene::sharedInstance()->gameDM.get()) dm->saveDataAll();
}

} // namespace

void TransScenes::registerScreen(Screen screen, ScreenFactory factory)
{
    factories()[screen] = std::move(factory);
    // Forgetting the old report means that a screen registered with an empty build is logged once
    // more when a move asks for it.
    reported().erase(screen);
}

bool TransScenes::isScreenRegistered(Screen screen)
{
    auto it = factories().find(screen);
    // An entry whose build is empty counts as unregistered, because calling an empty std::function
    // would throw.
    return it != factories().end() && it->second.build;
}

void TransScenes::clearScreensForTests()
{
    factories().clear();
    reported().clear();
}

TransScenes::TransScenes() = default;

TransScenes::~TransScenes()
{
    // Balances the onEnter that init calls by hand, as no parent ever enters or exits this node.
    // If the base init failed, the node was not entered and there is nothing to undo.
    if (isRunning()) onExit();
}

bool TransScenes::init()
{
    if (!engine::Node::init()) return false;
    onEnter();
    return true;
}

bool TransScenes::available(Screen screen)
{
    if (isScreenRegistered(screen)) return true;
    // insert reports true only when the screen was not yet in the set, which limits the warning to
    // one line per screen.
    if (reported().insert(screen).second)
        engine::Log::warn(kLogTag, std::string("no ") + screenName(screen) + " screen in this build");
    return false;
}

bool TransScenes::canMove(const char* what)
{
    if (!Director::getInstance()->isInTransition()) return true;
    engine::Log::info(kLogTag, std::string(what) + " ignored: a scene change is running");
    return false;
}

void TransScenes::showLayer(TransType t, float d, engine::Node* layer)
{
    auto scene = engine::Scene::create();
    if (!scene || !layer) return;
    scene->addChild(layer);
    auto fade = engine::TransitionFade::create(d, scene, engine::Color3B::black());
    if (!fade) return;
    // Marked only once the fade exists, so a move that failed earlier leaves no trace in the
    // figures or the log.
    engine::FrameStats::mark(layer->getDescription());
    // Under --verbose, so that whoever drives the window can see where it went.
    engine::Log::debug(kLogTag, "to " + layer->getDescription());
    Director* director = Director::getInstance();
    // A push keeps the running scene on the stack for a later pop; a replace does not.
    if (t == TRANS_PUSH)
        director->pushScene(fade);
    else if (t == TRANS_REPLACE)
        director->replaceScene(fade);
    // Any other type builds the screen and shows nothing.
}

void TransScenes::popWithFade(float d)
{
    // The director pops to the scene below and lets the running one go when
    // the fade ends; with one scene on the stack it does nothing.
    Director::getInstance()->popSceneWithFade(d, engine::Color3B::black());
}

// --- building blocks

void TransScenes::transRegistered(Screen screen, TransType t, float d, int a, int b, int c)
{
    // Handled before the builder check, since going back builds nothing: a pop works for an
    // unregistered screen too, and a, b and c are ignored.
    if (t == TRANS_POP) {
        popWithFade(d);
        return;
    }
    if (!available(screen)) return;
    const ScreenFactory factory = factories()[screen]; // a builder may register screens itself
    // This reference keeps the layer alive until afterMove has run, even if showLayer put it in no
    // scene that is kept.
    RefPtr<engine::Node> layer = factory.build(a, b, c);
    if (!layer) return;
    showLayer(t, d, layer);
    // showLayer reports nothing back, so this runs whenever a layer was built, whether or not it
    // was shown.
    if (factory.afterMove) factory.afterMove(layer, a, b, c);
}

void TransScenes::transEndingScene(TransType t, float d, int n)
{
    // The ending number travels as the builder's first value; the other two are unused zeros.
    transRegistered(Screen::Ending, t, d, n, 0, 0);
}

void TransScenes::transDatabookScene(TransType t, float d, int a, int b, int c)
{
    transRegistered(Screen::Databook, t, d, a, b, c);
}

void TransScenes::transDressScene(TransType t, float d)
{
    transRegistered(Screen::Dress, t, d, 0, 0, 0);
}
void TransScenes::transGachaScene(TransType t, float d)
{
    transRegistered(Screen::Gacha, t, d, 0, 0, 0);
}
void TransScenes::transDebugScene(TransType t, float d)
{
    transRegistered(Screen::Debug, t, d, 0, 0, 0);
}
void TransScenes::transDebugLogScene(TransType t, float d)
{
    transRegistered(Screen::DebugLog, t, d, 0, 0, 0);
}

// --- the moves

void TransScenes::toInitScene()
{
    InitScene* root = InitScene::sharedInstance();
    // The root scene already exists, so it goes to the director as it is, with no builder and no
    // fade.
    if (root && canMove("move to the root scene")) Director::getInstance()->replaceScene(root);
}

void TransScenes::toEndingScene(int n)
{
    // Both checks come before the cache is emptied. transRegistered would notice a missing builder
    // as well, but by then the textures would be gone and the state saved for a move that never
    // happens.
    if (!canMove("ending") || !available(Screen::Ending)) return;
    emptyCacheAndSave();
    transEndingScene(TRANS_REPLACE, TIME_FADE_ENDING, n);
}

void TransScenes::toDatabookScene(int a, int b, int c)
{
    if (!canMove("collection book") || !available(Screen::Databook)) return;
    emptyCacheAndSave();
    // Pushed rather than replaced, so the screen that asked stays below and a TRANS_POP can return
    // to it.
    transDatabookScene(TRANS_PUSH, TIME_FADE, a, b, c);
}

void TransScenes::toDressScene()
{
    // Nothing is saved or freed beforehand here, so the builder check inside transRegistered is
    // early enough.
    if (canMove("dress-up")) transDressScene(TRANS_REPLACE, TIME_FADE);
}

void TransScenes::toGachaScene()
{
    if (canMove("gacha")) transGachaScene(TRANS_REPLACE, TIME_FADE);
}

void TransScenes::toDebugScene()
{
    if (canMove("debug menu")) transDebugScene(TRANS_REPLACE, TIME_FADE);
}

void TransScenes::toDebugLogScene()
{
    if (canMove("debug log")) transDebugLogScene(TRANS_REPLACE, TIME_FADE);
}

void TransScenes::removeAllCacheData()
{
    emptyCacheAndSave();
}

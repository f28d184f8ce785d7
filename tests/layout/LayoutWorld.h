// The game world the layout audit and the gallery open screens in: the
// GameFixture world with every screen registered with the navigator and the
// atlases loaded once, which a row starts afresh (a new player's data
// folder, in one of the five languages, then whatever the row stores) before
// it brings the game to its screen or popup.
#pragma once

#include "game/frame/UnityAdsModule.h"
#include "game/mainscreen/MainLayer.h"
#include "game/root/GameApplication.h"
#include "game/toolkit/MMBasePopup.h"

#include "engine/io/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MessageBox.h"

#include "tests/support/GameFixture.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace layout {

struct Language {
    int id;           // the stored Language value
    const char* name; // its table suffix, without the underscore
};

// The five languages the game ships, in the order of their ids.
inline const std::vector<Language>& languages()
{
    static const std::vector<Language> all = {
        {0, "jp"}, {1, "en"}, {2, "zh-Hans"}, {3, "zh-Hant"}, {4, "kr"}};
    return all;
}

class LayoutWorld : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        engine::UserDefault::getInstance().resetForTests();
        UnityAdsModule::resetForTests();
        GameFixture::SetUp();
        GameApplication::registerScreens();
        loadAtlases();
    }

    void TearDown() override
    {
        engine::MessageBox::closeAll();
        TransScenes::clearScreensForTests();
        UnityAdsModule::resetForTests();
        GameFixture::TearDown();
        engine::UserDefault::getInstance().resetForTests();
    }

public:
    // The language the next fresh world plays in.
    int language = 2;

    // A new player in `language`, on a fresh root scene at the start of the
    // virtual clock; `store` writes what the row needs before the root reads it.
    void fresh(const std::function<void(GameDM&)>& store = {})
    {
        engine::MessageBox::closeAll();
        director->resetForTests();
        engine::MainQueue::instance().clear();
        IAPController::destroyInstance();
        engine::UserDefault::getInstance().resetForTests();
        UnityAdsModule::resetForTests();
        host::CallLog::instance().clear();
        for (const auto& f : std::filesystem::directory_iterator(dataDir))
            std::filesystem::remove_all(f.path());
        engine::Clock::instance().useVirtual(kStartEpoch);
        MMRandom::setSeedOverride(1);
        startRoot();
        dm().setLanguage(language);
        if (store) store(dm());
        dm().saveDataAll();
        startRoot();
    }

    // A returning player at `stage`: the opening and the stage's first story
    // seen, today's bonus taken, so the main screen starts the game at once.
    static void returningPlayer(GameDM& d, int stage = 1)
    {
        d.setLoginTimeT(static_cast<time_t>(kStartEpoch));
        d.setLoginDays(1);
        d.setInitPlay(1, true);
        d.setCharaStageNow(stage);
        d.setUnlockStoryNowStage(0, true);
    }

    // The main screen as the navigator builds it, pushed and settled.
    MainLayer* mainScreen()
    {
        engine::RefPtr<MainLayer> layer = engine::makeRef<MainLayer>();
        if (!layer || !layer->init(MainLayer::FROM_OTHER)) return nullptr;
        auto scene = engine::Scene::create();
        scene->addChild(layer);
        director->pushScene(scene);
        testsupport::runSeconds(1.0);
        return layer.get();
    }

    // A request to the main screen's hub, as its menus send it.
    void send(const std::string& event, engine::Value payload = {})
    {
        director->getEventDispatcher()->dispatchCustomEvent(event, std::move(payload));
    }
    static engine::Value ints(std::initializer_list<int> items)
    {
        engine::ValueVector v;
        for (int i : items)
            v.emplace_back(i);
        return engine::Value(std::move(v));
    }

    // A popup built the way its owner builds it (both init steps; `setup`
    // runs the second), on `parent` at tag and z, shown and settled.
    template <class Popup>
    Popup* popupOn(engine::Node* parent, int tag, int z, const std::function<void(Popup&)>& setup = {})
    {
        if (!parent) return nullptr;
        engine::RefPtr<Popup> pop = engine::makeRef<Popup>();
        if (!pop) return nullptr;
        if (setup) setup(*pop);
        parent->addChild(pop, z, tag);
        pop->startShowPopup();
        testsupport::runSeconds(1.0);
        return pop.get();
    }

    // The layer of class T in the running scene, once any fade has ended.
    template <class T> T* runningLayer()
    {
        for (int i = 0; i < 240 && director->isInTransition(); ++i)
            testsupport::runFrames(1);
        engine::Scene* scene = director->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }

    template <class T> static T* findIn(engine::Node* n)
    {
        if (!n) return nullptr;
        if (auto* t = dynamic_cast<T*>(n)) return t;
        for (const auto& c : n->getChildren())
            if (T* t = findIn<T>(c.get())) return t;
        return nullptr;
    }

    // A finger's tap at a design point, as the player's.
    void tapAt(engine::Vec2 p) { tap(p); }

    GameDM& store() { return dm(); }
    InitScene* rootScene() const { return root; }
    engine::Director* dir() const { return director; }
};

} // namespace layout

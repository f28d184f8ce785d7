// A world for the visitors' tests: the game's root with its services, the
// video bridge set up as the loading sequence leaves it, a host layer in
// the running scene for the figures and popups, and a record of the
// custom events the visitors send to the main screen.
#pragma once

#include "game/frame/AdController.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/UnityAdsModule.h"
#include "game/rewards/AdCharaController.h"
#include "game/rewards/InfoCharaController.h"
#include "game/toolkit/MMTimeRecovery.h"

#include "engine/base/Clock.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MessageBox.h"
#include "host/scripted/ScriptedVideoAds.h"

#include "tests/support/GameFixture.h"

#include <string>
#include <vector>

namespace testsupport {

class VisitorFixture : public GameFixture {
protected:
    struct Heard {
        std::string name;
        engine::Value data;
    };

    void SetUp() override
    {
        engine::UserDefault::getInstance().resetForTests();
        GameFixture::SetUp();
        UnityAdsModule::resetForTests();
        AdController::initAd();
        engine::MessageBox::closeAll();
        engine::MessageBox::clearRecord();
        attach();
    }

    // Listeners and the host layer in the running root.
    void attach()
    {
        listeners.clear();
        for (const char* name : {CUSTOM_EVENT_GAME_START, CUSTOM_EVENT_GAME_STOP, CUSTOM_EVENT_POP_GET_OPEN,
                                 CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION, CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL,
                                 CUSTOM_EVENT_ADCHARA_SHOW_CANCEL, CUSTOM_EVENT_COUNT_POP_INFO})
            listeners.push_back(director->getEventDispatcher()->addCustomEventListener(
                name, [this, name](engine::EventCustom* e) {
                    heard.push_back({name, e->getUserData()});
                }));
        auto layer = engine::Layer::create();
        host = layer.get();
        root->addChild(layer);
    }

    void TearDown() override
    {
        for (auto* l : listeners)
            director->getEventDispatcher()->removeEventListener(l);
        engine::MessageBox::closeAll();
        engine::MessageBox::clearRecord();
        UnityAdsModule::resetForTests();
        GameFixture::TearDown();
        engine::UserDefault::getInstance().resetForTests();
    }

    // The app killed and started again over the same data folder: what is
    // not on disk is gone.
    void restart()
    {
        for (auto* l : listeners)
            director->getEventDispatcher()->removeEventListener(l);
        engine::UserDefault::getInstance().resetForTests();
        startRoot();
        UnityAdsModule::resetForTests();
        AdController::initAd();
        attach();
    }

    // A player past the first play, whose visitor starts were stored ago seconds back.
    void returningPlayer(double infoAgo, double adAgo)
    {
        todaysBonusTaken();
        dm().setInitPlay(1, true);
        dm().saveDataAll();
        storeStart(MMTIMER_NO_INFO_CHARA, infoAgo);
        storeStart(MMTIMER_NO_AD_CHARA, adAgo);
    }
    static void storeStart(int id, double ago)
    {
        const int64_t now = engine::Clock::instance().wallSecondsInt();
        engine::UserDefault::getInstance().setInt64ForKey(
            std::string(MMTimeRecovery::KEY_PREFIX) + std::to_string(id), now - static_cast<int64_t>(ago));
    }

    engine::RefPtr<InfoCharaController> makeInfo()
    {
        auto c = engine::makeRef<InfoCharaController>();
        if (!c) return c;
        c->init(host, 40);
        host->addChild(c, 40, 10);
        return c;
    }
    engine::RefPtr<AdCharaController> makeAd()
    {
        auto c = engine::makeRef<AdCharaController>();
        if (!c) return c;
        c->init(host, 20);
        host->addChild(c, 20, 11);
        return c;
    }
    // What the main screen does in startGame and stopGame.
    template <class C> static void play(C* c, bool on)
    {
        c->touchEnabled = on;
        c->setActionEnabled(on);
    }

    static host::ScriptedVideoAds& video()
    {
        return static_cast<host::ScriptedVideoAds&>(host::Services::videoAds());
    }
    // Ready, with its loaded report delivered.
    void videoReady()
    {
        video().setVideoReady(true);
        runFrames(1);
    }
    static size_t videoShows() { return host::CallLog::instance().find("video", "show").size(); }

    // The wall clock jumps, then a second of frames lets the timers look.
    static void jump(double seconds)
    {
        engine::Clock::instance().shiftWall(seconds);
        runSeconds(1.0);
    }

    int count(const std::string& name) const
    {
        int n = 0;
        for (const auto& h : heard)
            if (h.name == name) ++n;
        return n;
    }
    // The last time an event was heard; null when never.
    const Heard* last(const std::string& name) const
    {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    int savedGems()
    {
        auto fresh = engine::makeRef<GameDM>();
        return fresh ? fresh->getItemGem() : -1;
    }
    bool savedInfoLongFlag()
    {
        auto fresh = engine::makeRef<GameDM>();
        return fresh && fresh->isInfoTimerLongFlg();
    }

    std::vector<Heard> heard;
    std::vector<engine::EventListenerCustom*> listeners;
    engine::Layer* host = nullptr;
};

} // namespace testsupport

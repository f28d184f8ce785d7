// Steps the two visitors' controllers take alike: the persistent interval
// timer that counts a visitor's waits, the long-wait flag each visitor keeps
// in the game data, and the gems an offer pays with the item-received popup
// that follows. Each controller keeps its own timer number, flag, amounts,
// scene and delays; only the steps are shared.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "game/toolkit/MMTimeRecovery.h"

class GameDM;

class VisitorSupport {
public:
    VisitorSupport() = delete;

    using LongFlagGetter = bool (GameDM::*)() const;
    using LongFlagSetter = void (GameDM::*)(bool);

    // Makes timer the visitor's wait timer under timerNo, calling back into
    // its owner. A new game's first wait of waitSec starts now; otherwise the
    // stored start counts, so a wait that ended while the game was closed
    // comes due at once. timer is set before the first look, which may
    // already call back.
    static void startTimer(engine::RefPtr<MMTimeRecovery>& timer, int timerNo, int waitSec,
                           TimerRemainCallback remain, TimerRecoveryCallback recovery);
    // A new wait of seconds, counted from now with its start stored.
    static void restartTimer(MMTimeRecovery* timer, int seconds, bool checkNow);
    // Stopped for good: its owner is going and must never be called again.
    static void releaseTimer(MMTimeRecovery* timer);

    // Whether the visitor's flag asks for the long wait; the short one
    // without a store.
    static bool isLongWait(LongFlagGetter isLong);
    // The flag stored and saved at once when it changes: the next wait,
    // counted from a start that is already stored, must not change its
    // length after a kill.
    static void storeLongFlag(LongFlagGetter isLong, LongFlagSetter setLong, bool on);

    // Gems credited and saved in one step, and the menu's balloon told.
    static void payGems(int amount);
    // The item-received popup for gems, from sceneType (a video or a post).
    static void openGetPop(int sceneType);

    // Stops the game, then shows a new offer popup of type Pop on host at z
    // and tag; prepare runs between its init and its show (the figure, the
    // result callback). Null, the game left stopped, when there is no popup
    // to show: the owner then reports it closed untaken.
    template <class Pop, class Prepare>
    static engine::RefPtr<Pop> showOffer(engine::Node* host, int z, int tag, Prepare prepare)
    {
        stopGame();
        if (!host) return nullptr;
        engine::RefPtr<Pop> pop = engine::makeRef<Pop>();
        if (!pop) return nullptr;
        prepare(pop.get());
        host->addChild(pop, z, tag);
        pop->startShowPopup();
        return pop;
    }

private:
    static void stopGame();
};

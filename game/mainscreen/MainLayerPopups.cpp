// The main screen's popup openers. The popups that stop the game go through
// openGeneralPopup; the evolution, reward and unlock popups open over a game
// that is already stopped, and the help pager is a layer of its own, so
// those are made here by hand.
#include "game/mainscreen/MainLayer.h"

#include "game/dressgacha/ShopPopup.h"
#include "game/frame/AdController.h"
#include "game/front/HelpPop.h"
#include "game/front/OwnAdPop.h"
#include "game/front/OwnInstPop.h"
#include "game/front/ReviewPopup.h"
#include "game/front/SeriesWebPopup.h"
#include "game/front/SettingPop.h"
#include "game/front/UpdateInfoPopup.h"
#include "game/mainscreen/ItemPop.h"
#include "game/rewards/EvolutionPop.h"
#include "game/rewards/GetPop.h"
#include "game/rewards/LoginBonusPop.h"
#include "game/rewards/LoginBonusResultPop.h"
#include "game/story/DatabookPopup.h"
#include "game/story/MedalUnlockPop.h"
#include "game/story/UnlockResultPop.h"
#include "game/toolkit/MMBasePopup.h"

#include <algorithm>

using engine::RefPtr;

// addChild takes the z order before the tag, the reverse of this helper; swapped, getChildByTag
// would no longer find the popup.
void MainLayer::addPopup(engine::Node* popup, int tag, int z)
{
    addChild(popup, z, tag);
}

// Runs a popup's callback with the popup kept alive to the end, since the callback may lead to its
// removal while its own code is still running. closingNode_ names the popup meanwhile; the old
// value is put back so that one close running inside another leaves the outer popup marked again.
void MainLayer::runClosing(engine::Node* node, const std::function<void()>& callback)
{
    RefPtr<engine::Node> keep(node);
    engine::Node* outer = closingNode_;
    closingNode_ = node;
    callback();
    closingNode_ = outer;
}

// The lambda lives inside the popup, so it holds a plain pointer: a RefPtr there would make the
// popup keep itself alive. runClosing takes its own reference for the length of the call.
std::function<void(int)> MainLayer::generalClose(engine::Node* popup)
{
    return [this, popup](int r) { runClosing(popup, [this, r] { closePopupGeneral(r); }); };
}

// Stops the game, then reuses the popup under the tag or builds one. Null means either that an
// open popup was shown again or that none could be made, so it is no sure sign of failure. A setup
// replaces the default generalClose, and must install a close callback itself if the popup is to
// restart the game.
template <class Popup>
Popup* MainLayer::openGeneralPopup(int tag, int z, Reuse reuse, bool show,
                                   const std::function<void(Popup*)>& setup)
{
    stopGame();
    if (reuse != Reuse::NONE) {
        // SHOWING passes over a popup that is closing and builds a new one under the same tag; ANY
        // takes that one too; NONE never looks. A reused popup keeps its old callback and data, as
        // setup is not run again.
        if (auto* open = dynamic_cast<Popup*>(getChildByTag(tag));
            open && (reuse == Reuse::ANY || !open->isClosing())) {
            open->startShowPopup();
            return nullptr;
        }
    }
    RefPtr<Popup> pop = engine::makeRef<Popup>();
    if (!pop) {
        // The game was stopped above, and with no popup there would be no close to start it again.
        startGame();
        return nullptr;
    }
    Popup* raw = pop.get();
    // Done before addPopup, so that the data and callbacks are in place when the popup enters the
    // scene.
    if (setup)
        setup(raw);
    else
        pop->closeCallback = generalClose(raw);
    addPopup(pop, tag, z);
    if (show) pop->startShowPopup();
    return raw;
}

void MainLayer::showHelpPopup(bool automatic)
{
    stopGame();
    RefPtr<HelpPop> help = engine::makeRef<HelpPop>();
    if (!help) {
        startGame();
        return;
    }
    help->init(automatic);
    HelpPop* raw = help.get();
    help->closeCallback = [this, raw](bool first) {
        runClosing(raw, [this, first] { closeHelpCallback(first); });
    };
    addPopup(help, TAG_POP_HELP, Z_POP);
}

void MainLayer::showEvolusionPopup()
{
    if (auto* open = dynamic_cast<EvolutionPop*>(getChildByTag(TAG_POP_EVOLUTION))) {
        open->startShowPopup();
        return;
    }
    RefPtr<EvolutionPop> pop = engine::makeRef<EvolutionPop>();
    if (!pop) {
        // With no popup to close, go straight to what its close leads to; otherwise the new
        // stage's first story would not open.
        callbackEvolusionPopupClose(1);
        return;
    }
    pop->init(stage);
    EvolutionPop* raw = pop.get();
    pop->closeCallback = [this, raw](int r) {
        runClosing(raw, [this, r] { callbackEvolusionPopupClose(r); });
    };
    addPopup(pop, TAG_POP_EVOLUTION, Z_POP);
    pop->startShowPopup();
}

void MainLayer::showGetPopup(int item, int scene, int kind)
{
    RefPtr<GetPop> pop = engine::makeRef<GetPop>();
    if (!pop) return;
    pop->init(item, scene);
    GetPop* raw = pop.get();
    // Kind 1 can restart the game through closePopupGeneral, kind 2 closes the evolution popup,
    // anything else gets no callback. A request of two items, such as {5, 1}, has kind 0 and falls
    // in the last group.
    if (kind == 1)
        pop->closeCallback = generalClose(raw);
    else if (kind == 2)
        pop->closeCallback = [this, raw](int r) {
            runClosing(raw, [this, r] { closePopupWithEvolusion(r); });
        };
    addPopup(pop, TAG_POP_GET, Z_POP_TOP);
    pop->startShowPopup();
}

void MainLayer::showSettingPopup()
{
    openGeneralPopup<SettingPop>(TAG_POP_SETTING, Z_POP, Reuse::SHOWING, true);
}

void MainLayer::showScPopup()
{
    openGeneralPopup<UpdateInfoPopup>(TAG_POP_SC, Z_POP, Reuse::SHOWING, true);
}

void MainLayer::showItemPopup()
{
    openGeneralPopup<ItemPop>(TAG_POP_ITEM, Z_POP, Reuse::SHOWING, true, [this](ItemPop* pop) {
        pop->callback = [this, pop](int r) { runClosing(pop, [this, r] { closeItemPopup(r); }); };
    });
}

void MainLayer::showDatabookPopup()
{
    // The one opener here that takes back a popup still closing, so a second book is not built
    // beside it.
    openGeneralPopup<DatabookPopup>(TAG_POP_DATABOOK, Z_POP, Reuse::ANY, true);
}

void MainLayer::showShopPopup()
{
    openGeneralPopup<ShopPopup>(TAG_POP_SHOP, Z_POP, Reuse::SHOWING, true);
}

void MainLayer::showUnlockPopup(int type, int key, int index)
{
    // One purchase at a time: a second request while one is open is dropped.
    if (auto* open = dynamic_cast<MMBasePopup*>(getChildByTag(TAG_POP_UNLOCK)); open && !open->isClosing())
        return;
    RefPtr<MedalUnlockPop> pop = engine::makeRef<MedalUnlockPop>();
    if (!pop) return;
    pop->init(type, key, index);
    MedalUnlockPop* raw = pop.get();
    pop->unlockCallback = [this, raw](int t, int k, int i) {
        runClosing(raw, [this, t, k, i] { closeUnlockPopup(t, k, i); });
    };
    addPopup(pop, TAG_POP_UNLOCK, Z_POP_TOP);
    pop->startShowPopup();
}

void MainLayer::showUnlockResultPopup(int key, int index)
{
    RefPtr<UnlockResultPop> pop = engine::makeRef<UnlockResultPop>();
    if (!pop) return;
    pop->init(key, index);
    UnlockResultPop* raw = pop.get();
    pop->closeCallback = [this, raw](int k, int i) {
        runClosing(raw, [this, k, i] { closeUnlockResultPopup(k, i); });
    };
    addPopup(pop, TAG_POP_UNLOCK_RESULT, Z_POP_TOP);
    pop->startShowPopup();
}

void MainLayer::showLoginBonusPopup(int day)
{
    // No close callback: the calendar reports through its result request.
    openGeneralPopup<LoginBonusPop>(TAG_POP_LOGIN, Z_POP_TOP, Reuse::NONE, true,
                                    [day](LoginBonusPop* pop) { pop->init(day); });
}

void MainLayer::showLoginBonusResultPopup(int day)
{
    openGeneralPopup<LoginBonusResultPop>(TAG_POP_LOGIN, Z_POP_TOP, Reuse::NONE, true,
                                          [this, day](LoginBonusResultPop* pop) {
                                              pop->init(day);
                                              // Passing a setup drops the default callback, so
                                              // generalClose is set by hand; it is what restarts
                                              // the game the calendar stopped.
                                              pop->closeCallback = generalClose(pop);
                                          });
}

void MainLayer::showSeriesWebPopup()
{
    openGeneralPopup<SeriesWebPopup>(TAG_POP_SERIES_WEB, Z_POP_TOP, Reuse::SHOWING, true);
}

void MainLayer::showOwnInstPopup()
{
    // The house ad closes with 0, which alone would leave the game stopped
    // with nothing left to start it again.
    openGeneralPopup<OwnInstPop>(TAG_POP_OWN_INST, Z_POP_TOP, Reuse::NONE, true, [this](OwnInstPop* pop) {
        pop->closeCallback = [this, pop](int r) {
            // 0 becomes 1, which starts the game without an ad roll; 2 stays 2 and keeps its roll.
            runClosing(pop, [this, r] { closePopupGeneral(std::max(r, 1)); });
        };
    });
}

void MainLayer::showOwnAdPopup()
{
    // The page shows the popup once it has loaded.
    openGeneralPopup<OwnAdPop>(TAG_POP_OWN_AD, Z_POP_TOP, Reuse::NONE, false);
}

void MainLayer::showReviewPopup()
{
    openGeneralPopup<ReviewPopup>(TAG_POP_REVIEW, Z_POP_TOP, Reuse::SHOWING, true, [this](ReviewPopup* pop) {
        pop->resultCallback = [this, pop](ReviewPopup* p, bool reviewed) {
            runClosing(pop, [this, p, reviewed] { closeReviewPopup(p, reviewed); });
        };
    });
}

void MainLayer::closeReviewPopup(ReviewPopup*, bool reviewed)
{
    // Only a declined review brings the interstitial; the game starts either way.
    if (!reviewed) AdController::showInterStitial(0);
    startGame();
}

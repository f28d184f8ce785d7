// The main screen's hub: the requests it hears from menus, popups and the
// platform, the close callbacks of its popups and its moves to other scenes.
#include "game/mainscreen/MainLayer.h"

#include "engine/scene/Director.h"

#include "game/frame/AdController.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/TransScenes.h"
#include "game/rewards/EvolutionPop.h"
#include "game/rewards/LoginBonusPop.h"
#include "game/rewards/LoginManager.h"
#include "game/story/DatabookPopup.h"
#include "game/story/StoryImage.h"
#include "game/toolkit/MMRandom.h"

namespace {

// Item i of a request list; 0 when the list is shorter.
int requestItem(const engine::EventCustom* e, size_t i)
{
    // A request without a list counts as one of zeros, as does an index past the end: with {5, 2}
    // as payload, items 0, 1 and 2 read 5, 2 and 0. The openers below must therefore cope with 0
    // for whatever a sender left out.
    const engine::Value& v = e->getUserData();
    if (v.getType() != engine::Value::Type::Vector) return 0;
    const engine::ValueVector& list = v.asValueVector();
    return i < list.size() ? list[i].asInt() : 0;
}

} // namespace

// One table feeds both initCustomEvent and customEventNames, so a request added here is heard and
// listed without a second edit. The handlers capture nothing and get the screen as an argument,
// because the static rows outlive any single MainLayer.
std::span<const MainLayer::CustomEventBinding> MainLayer::customEvents()
{
    using E = engine::EventCustom;
    static const CustomEventBinding rows[] = {
        {CUSTOM_EVENT_GAME_START, [](MainLayer& m, E*) { m.startGame(); }},
        {CUSTOM_EVENT_GAME_STOP, [](MainLayer& m, E*) { m.stopGame(); }},
        {CUSTOM_EVENT_MAIN_BGM_PLAY, [](MainLayer& m, E*) { m.playBGM(); }},
        {CUSTOM_EVENT_START_BONUS_STAGE, [](MainLayer& m, E*) { m.startReadyBonus(); }},
        {CUSTOM_EVENT_SHOW_AD_INST_CLOSE_POP, [](MainLayer& m, E*) { m.showInterstitialClosePop(); }},
        {CUSTOM_EVENT_MENU_MAIN_HELP, [](MainLayer& m, E*) { m.showHelpPopup(false); }},
        {CUSTOM_EVENT_MENU_MAIN_SETTING, [](MainLayer& m, E*) { m.showSettingPopup(); }},
        {CUSTOM_EVENT_MENU_MAIN_SC, [](MainLayer& m, E*) { m.showScPopup(); }},
        {CUSTOM_EVENT_MENU_MAIN_EXPL, [](MainLayer& m, E*) { m.menuEventExpLarge(); }},
        {CUSTOM_EVENT_MENU_MAIN_SHOP,
         [](MainLayer& m, E*) {
             // The sub data is saved before the popup opens. CUSTOM_EVENT_POP_ITEM_OPEN below
             // opens the same popup without this save.
             if (GameDM* dm = InitScene::store()) dm->saveSubData();
             m.showItemPopup();
         }},
        {CUSTOM_EVENT_MENU_MAIN_DATA,
         [](MainLayer& m, E*) {
             if (GameDM* dm = InitScene::store()) dm->saveSubData();
             m.showDatabookPopup();
         }},
        {CUSTOM_EVENT_MENU_MAIN_DEBUG, [](MainLayer& m, E*) { m.menuEventDebug(); }},
        {CUSTOM_EVENT_POP_HELP_OPEN, [](MainLayer& m, E*) { m.showHelpPopup(false); }},
        {CUSTOM_EVENT_POP_ITEM_OPEN, [](MainLayer& m, E*) { m.showItemPopup(); }},
        {CUSTOM_EVENT_POP_SHOP_OPEN, [](MainLayer& m, E*) { m.showShopPopup(); }},
        {CUSTOM_EVENT_POP_GET_OPEN,
         [](MainLayer& m, E* e) { m.showGetPopup(requestItem(e, 0), requestItem(e, 1), requestItem(e, 2)); }},
        {CUSTOM_EVENT_POP_UNLOCK_OPEN,
         [](MainLayer& m, E* e) {
             m.showUnlockPopup(requestItem(e, 0), requestItem(e, 1), requestItem(e, 2));
         }},
        {CUSTOM_EVENT_POP_UNLOCK_RESULT_OPEN,
         [](MainLayer& m, E* e) { m.showUnlockResultPopup(requestItem(e, 0), requestItem(e, 1)); }},
        {CUSTOM_EVENT_POP_OWNINST_OPEN,
         [](MainLayer& m, E*) {
             // The check runs before the opener, which stops the game first thing; a refusal here
             // leaves the game as it was.
             if (AdController::checkShowNative()) m.showOwnInstPopup();
         }},
        {CUSTOM_EVENT_POP_SERIES_WEB_OPEN, [](MainLayer& m, E*) { m.showSeriesWebPopup(); }},
        {CUSTOM_EVENT_POP_LOGIN_BONUS_OPEN,
         [](MainLayer& m, E* e) { m.showLoginBonusPopup(requestItem(e, 0)); }},
        {CUSTOM_EVENT_POP_LOGIN_BONUS_RESULT_OPEN,
         [](MainLayer& m, E* e) { m.showLoginBonusResultPopup(requestItem(e, 0)); }},
        {CUSTOM_EVENT_CHECK_LOGIN_BONUS, [](MainLayer& m, E*) { m.checkLoginManagerEvent(); }},
        {CUSTOM_EVENT_TRANS_DRESS_SCENE, [](MainLayer& m, E*) { m.transDressSceneEvent(); }},
        {CUSTOM_EVENT_TRANS_GACHA_SCENE, [](MainLayer& m, E*) { m.transGachaSceneEvent(); }},
        {CUSTOM_EVENT_TRANS_DATABOOK_SCENE,
         [](MainLayer& m, E* e) {
             m.transDatabookSceneEvent(requestItem(e, 0), requestItem(e, 1), requestItem(e, 2));
         }},
    };
    return rows;
}

const std::vector<std::string>& MainLayer::customEventNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const CustomEventBinding& row : customEvents())
            out.emplace_back(row.name);
        return out;
    }();
    return names;
}

void MainLayer::initCustomEvent()
{
    // Without this, a second call would leave two listeners per request and, say, open two help
    // pagers for one request.
    removeCustomEvent();
    for (const CustomEventBinding& row : customEvents())
        customListeners_.add(row.name,
                             [this, handler = row.handler](engine::EventCustom* e) { handler(*this, e); });
}
void MainLayer::removeCustomEvent()
{
    // Only this screen's own listeners go: the next screen may already
    // listen to the same names.
    customListeners_.clear();
}

void MainLayer::menuEventExpLarge()
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        CUSTOM_EVENT_EXP_COUNTER_ADD_SP);
    stopGame();
    if (StoryImage* image = getStoryImage()) image->show(stage);
}

void MainLayer::menuEventDebug()
{
    // Whoever sends the request, the debug menu stays out of builds without its button.
    if (!DEBUG_BTN_MAIN) return;
    // Checked before beginLeaving, which cannot be taken back: a missing screen found after it
    // would leave this one with the game stopped and its listeners gone. The dress-up and gacha
    // moves keep the same order.
    if (!TransScenes::isScreenRegistered(TransScenes::Screen::Debug)) {
        screenMissing("the debug menu");
        return;
    }
    if (!beginLeaving()) return;
    if (TransScenes* nav = InitScene::navigator()) nav->toDebugScene();
    AdController::hideBannerAd(0);
}

void MainLayer::showInterstitialClosePop()
{
    InitScene* root = InitScene::sharedInstance();
    // A missing root or random source counts as a lost roll. The roll comes before
    // checkShowNative, so a lost roll asks the ad side nothing.
    if (!root || !root->random || !root->random->randomBernoulliAtOnce(ODD_CLOSEPOP_INTERSTITIAL)) return;
    if (AdController::checkShowNative()) AdController::showInterStitial(1);
}

// Results below 1 leave the game stopped, so a popup that sends one needs another way to restart
// it. 1 starts the game; 2 starts it too, after a chance of an interstitial.
void MainLayer::closePopupGeneral(int result)
{
    if (result < 1) return;
    if (result == 2) showInterstitialClosePop();
    startGame();
}

// The reward popup's result is ignored: this just asks the evolution popup, if it is up, to close.
// The game is not started here.
void MainLayer::closePopupWithEvolusion(int)
{
    if (auto* pop = dynamic_cast<EvolutionPop*>(getChildByTag(TAG_POP_EVOLUTION))) pop->closePopupForce();
}

// 2 and 3 hand over to the shop or the bonus, so the game is not started here; the shop's own
// close callback does that for 2. Any value other than 1, 2 and 3 does nothing.
void MainLayer::closeItemPopup(int result)
{
    switch (result) {
    case 3: startReadyBonus(); break;
    case 2: showShopPopup(); break;
    case 1:
        showInterstitialClosePop();
        startGame();
        break;
    default: break;
    }
}

void MainLayer::closeHelpCallback(bool automatic)
{
    if (automatic) {
        // The first play's help pager: the first login bonus follows it.
        if (const int day = checkLoginManager(); day > 0) showLoginBonusPopup(day);
    } else {
        showInterstitialClosePop();
    }
    startGame();
}

// Type 0 with key 7 goes on to the result popup; type 1, or key 0, ends here. There is no
// startGame, since showUnlockPopup does not stop the game.
void MainLayer::closeUnlockPopup(int type, int key, int index)
{
    if (type == 0 && key > 0) showUnlockResultPopup(key, index);
}

void MainLayer::closeUnlockResultPopup(int key, int index)
{
    if (key <= 0) return;
    // The unlock goes through the open collection book; if the book is gone by now, nothing is
    // unlocked here.
    if (auto* book = dynamic_cast<DatabookPopup*>(getChildByTag(TAG_POP_DATABOOK)))
        book->unlockStory(key, index);
}

void MainLayer::checkLoginManagerEvent()
{
    if (const int day = checkLoginManager(); day > 0) showLoginBonusPopup(day);
}

// Returns the day to offer, or 0 when there is no manager or a calendar is already up; both
// callers open the calendar only for a day above 0.
int MainLayer::checkLoginManager()
{
    auto* login = dynamic_cast<LoginManager*>(getChildByTag(TAG_LOGIN));
    if (!login) return 0;
    // A calendar that is up grants its day when its result shows; until then
    // the day is still due, and a second calendar would offer it again.
    if (dynamic_cast<LoginBonusPop*>(getChildByTag(TAG_POP_LOGIN))) return 0;
    return login->checkLogin();
}

void MainLayer::transDressSceneEvent()
{
    if (!TransScenes::isScreenRegistered(TransScenes::Screen::Dress)) {
        screenMissing("the dress-up screen");
        return;
    }
    if (!beginLeaving()) return;
    if (TransScenes* nav = InitScene::navigator()) nav->toDressScene();
}

void MainLayer::transGachaSceneEvent()
{
    if (!TransScenes::isScreenRegistered(TransScenes::Screen::Gacha)) {
        screenMissing("the gacha");
        return;
    }
    if (!beginLeaving()) return;
    if (TransScenes* nav = InitScene::navigator()) nav->toGachaScene();
}

void MainLayer::transDatabookSceneEvent(int type, int bookStage, int number)
{
    // The replay is pushed over this screen and pops back to it, so the
    // listeners stay.
    if (!TransScenes::isScreenRegistered(TransScenes::Screen::Databook)) {
        screenMissing("the collection-book replay");
        return;
    }
    if (TransScenes* nav = InitScene::navigator()) nav->toDatabookScene(type, bookStage, number);
}

// A one-way latch: the first caller gets true and goes on to the new scene, later ones get false
// and must stop. Of two quick requests for dress-up and gacha, just the first moves. Nothing here
// sets the flag back, so a check that could still refuse the move belongs before the call.
// checkEvolusion sets the same flag on its way to the ending.
bool MainLayer::beginLeaving()
{
    if (leaving) return false;
    leaving = true;
    stopGame();
    removeCustomEvent();
    return true;
}

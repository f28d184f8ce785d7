/*
 * Builds the table of named rows that each bring the game from a wiped world to one screen or
 * popup and hand back its node. A row starts with `fresh`, mostly through `returning`, so none
 * relies on what an earlier one left behind. It then moves the game on by a hub event, a direct
 * call or a scene change, lets it run until the picture has settled, and finds the node by tag or
 * type. A missing main screen, layer or popup comes back as null through the helpers, and the
 * layout test reports that row as one that could not be opened.
 */
#include "tests/layout/ScreenOpeners.h"

#include "game/dressgacha/DressLayer.h"
#include "game/dressgacha/GachaLayer.h"
#include "game/dressgacha/GachaResultPop.h"
#include "game/frame/ADFNativeCustom.h"
#include "game/frame/GameConst.h"
#include "game/front/ICloudPop.h"
#include "game/front/TitleLayer.h"
#include "game/mainscreen/ExpLRecoverPop.h"
#include "game/rewards/AdCharaController.h"
#include "game/rewards/AdCharaMoviePop.h"
#include "game/rewards/EvolutionPop.h"
#include "game/rewards/GetPop.h"
#include "game/rewards/InfoCharaController.h"
#include "game/rewards/InfoMoviePop.h"
#include "game/rewards/InfoSnsPop.h"
#include "game/story/DatabookLayer.h"
#include "game/story/EndingController.h"
#include "game/story/ForkConfirmPopup.h"
#include "game/story/ForkController.h"
#include "game/story/MedalUnlockPop.h"
#include "game/story/StoryController.h"

#include "engine/ui/PageView.h"

namespace layout {

namespace {

using testsupport::runSeconds;
using World = LayoutWorld;

// Long enough for a popup's show, its delayed parts (the close buttons that
// come in late, texts that fade in) and their animations to end.
constexpr float kSettle = 3.0f;

// --- shared steps

MainLayer* returning(World& w, const std::function<void(GameDM&)>& more = {}, int stage = 1)
{
    // `fresh` runs this between its two root starts, so the game reads the values at a start and
    // not as a change in mid-play. `more` comes after the returning player's defaults and can
    // therefore override them as well as add to them.
    w.fresh([&](GameDM& d) {
        World::returningPlayer(d, stage);
        if (more) more(d);
    });
    // Null when the main layer fails to init; callers check for it before they send or call
    // anything.
    return w.mainScreen();
}

// A request to the hub of a returning player's main screen; the popup it
// opens at `tag`.
engine::Node* hub(World& w, const char* event, int tag, engine::Value payload = {},
                  const std::function<void(GameDM&)>& more = {}, float settle = kSettle)
{
    // The data in `more` has to be stored before the main screen exists, which is why it goes
    // through `returning` and is not written just before the event.
    MainLayer* main = returning(w, more);
    if (!main) return nullptr;
    w.send(event, std::move(payload));
    runSeconds(settle);
    // Looks at direct children of the main layer only. An event that opened nothing under `tag`
    // gives null here, and so a failed row.
    return main->getChildByTag(tag);
}

// Starts from a new player's data, without the returning player's entries, and shows the title on
// the root scene itself; no main screen is pushed.
TitleLayer* title(World& w)
{
    w.fresh();
    w.rootScene()->showTitle();
    runSeconds(2.0); // the start text comes in after a second
    return dynamic_cast<TitleLayer*>(w.rootScene()->getChildByTag(InitScene::TAG_TITLE));
}

// `open` is a TitleLayer method without arguments, called directly in place of a tap on its
// button. The popup must end up as a direct child of the title under `tag`.
engine::Node* titlePopup(World& w, void (TitleLayer::*open)(), int tag)
{
    TitleLayer* t = title(w);
    if (!t) return nullptr;
    (t->*open)();
    runSeconds(kSettle);
    return t->getChildByTag(tag);
}

ICloudPop* cloud(World& w)
{
    return dynamic_cast<ICloudPop*>(titlePopup(w, &TitleLayer::showICloudPop, TitleLayer::TAG_ICLOUD_POPUP));
}

// For popups that open on top of the cloud popup: they are its children, not the title's, so `tag`
// is looked up there. The cloud popup has already had its own settle time before `open` runs.
engine::Node* cloudChild(World& w, const std::function<void(ICloudPop&)>& open, int tag)
{
    ICloudPop* c = cloud(w);
    if (!c) return nullptr;
    open(*c);
    runSeconds(kSettle);
    return c->getChildByTag(tag);
}

// The story player on the main screen, moved on `steps` lines (each after
// the buttons' guard), then `settle` seconds.
StoryController* story(World& w, bool opening, int steps, float settle = 0.0f)
{
    // The story is started by a direct call on the main layer.
    MainLayer* main = returning(w);
    if (!main) return nullptr;
    if (opening)
        main->showStoryOP();
    else
        main->showStoryStage(1, 1);
    runSeconds(1.5);
    auto* s = dynamic_cast<StoryController*>(main->getChildByTag(MainLayer::TAG_STORY));
    if (!s) return nullptr;
    for (int i = 0; i < (steps < 0 ? s->lineNum - 1 : steps); ++i) {
        s->btnRightTapped();
        runSeconds(0.3);
    }
    runSeconds(settle);
    return s;
}

// Opens the fork at STAGE_NORMAL, where `returning` would otherwise use stage 1. The question and
// confirm rows build on the layer returned here.
ForkController* fork(World& w)
{
    MainLayer* main = returning(w, {}, STAGE_NORMAL);
    if (!main) return nullptr;
    main->showFork();
    runSeconds(1.5);
    return dynamic_cast<ForkController*>(main->getChildByTag(MainLayer::TAG_FORK));
}

// The first ending, from the first extra stage.
EndingController* ending(World& w)
{
    // Goes to `fresh` directly, since the ending is reached from the root scene and needs no main
    // screen. The returning player's entries come first; the story flag at index 1 is set in
    // addition to the one they set at index 0.
    w.fresh([](GameDM& d) {
        World::returningPlayer(d, STAGE_NORMAL + 1);
        d.setUnlockStoryNowStage(1, true);
        d.setExp(4000);
    });
    w.rootScene()->transScenes->toEndingScene(1);
    runSeconds(1.5);
    // The ending is a scene of its own, so it is found by type in the running scene;
    // `runningLayer` first waits out what is left of the fade, for up to 240 frames.
    return w.runningLayer<EndingController>();
}

// The ending story closed and its end picture shown, as the player sees it
// before the chain of popups that leads to a new run.
EndingController* endPicture(World& w)
{
    // The layer pointer is fetched once and used across the story's closing and the wait, because
    // the picture is shown on the same EndingController.
    EndingController* e = ending(w);
    if (!e) return nullptr;
    if (auto* s = dynamic_cast<StoryController*>(e->getChildByTag(EndingController::TAG_STORY)))
        s->btnCloseTapped();
    runSeconds(5.1);
    return e;
}

// Calls one popup of the ending's chain directly, so each can be audited without going through
// those before it. The end picture is up first, as it is what lies behind the popup.
engine::Node* endingPopup(World& w, void (EndingController::*show)(), int tag)
{
    EndingController* e = endPicture(w);
    if (!e) return nullptr;
    (e->*show)();
    runSeconds(kSettle);
    return e->getChildByTag(tag);
}

// For screens that replace the main one. The main layer is needed only to receive the event, so
// its pointer is checked and dropped; the result is the T among the running scene's direct
// children, or null if the change did not happen.
template <class T> T* scene(World& w, const char* event, const std::function<void(GameDM&)>& more = {})
{
    if (!returning(w, more)) return nullptr;
    w.send(event);
    runSeconds(1.5);
    return w.runningLayer<T>();
}

engine::Node* help(World& w, int page)
{
    engine::Node* pop = hub(w, CUSTOM_EVENT_MENU_MAIN_HELP, MainLayer::TAG_POP_HELP);
    // `findIn` accepts null, so the one check below covers both a help popup that did not open and
    // one without a page view.
    auto* pages = World::findIn<engine::PageView>(pop);
    if (!pages) return nullptr;
    pages->scrollToPage(page);
    runSeconds(1.0);
    // The whole popup is returned, not the page. The audit skips what the page view cuts away, so
    // a page is only examined while it is scrolled into view, and each needs its own row.
    return pop;
}

engine::Node* unlock(World& w, int medals, int gems)
{
    return hub(w, CUSTOM_EVENT_POP_UNLOCK_OPEN, MainLayer::TAG_POP_UNLOCK,
               World::ints({MedalUnlockPop::UNLOCK_TYPE_DATABOOK, 2, 1}), [=](GameDM& d) {
                   // The payload is the same for the three rows that use this; only the balances
                   // differ: 999 medals and no gems, 10 medals with 999 gems, and nothing at all.
                   d.setItemMedal(medals);
                   d.setItemGem(gems);
               });
}

// For popups put on the main layer by hand, without an event. `setup` has to run the popup's
// second init step, with the arguments the row wants. `popupOn` already lets a second pass, so the
// popup has had about four by the time it is returned.
template <class Popup> engine::Node* onMain(World& w, int tag, const std::function<void(Popup&)>& setup = {})
{
    MainLayer* main = returning(w);
    if (!main) return nullptr;
    engine::Node* pop = w.popupOn<Popup>(main, tag, MainLayer::Z_POP_TOP, setup);
    runSeconds(kSettle);
    return pop;
}

engine::Node* mainCall(World& w, void (MainLayer::*show)(), int tag)
{
    // These rows play at stage 2, unlike the hub rows, which keep the default stage 1.
    MainLayer* main = returning(w, {}, 2);
    if (!main) return nullptr;
    (main->*show)();
    runSeconds(kSettle);
    return main->getChildByTag(tag);
}

// A row is a name, its opener and, for own_inst and evolution, a function giving the native-ad
// rectangle, which the test calls after the popup is open. The name is the first field of the
// lines in the known-failure lists: renaming a row makes its listed failures appear both as new
// and as no longer failing, in every language.
std::vector<ScreenOpener> buildTable()
{
    std::vector<ScreenOpener> t = {
        // --- the title and what it opens
        {"title", [](World& w) -> engine::Node* { return title(w); }},
        {"title.language",
         [](World& w) { return titlePopup(w, &TitleLayer::showLangPop, TitleLayer::TAG_LANG_POPUP); }},
        {"title.privacy",
         [](World& w) {
             return titlePopup(w, &TitleLayer::showPrivacyPolicyPopup, TitleLayer::TAG_PRIVACY_POPUP);
         }},
        {"cloud", [](World& w) -> engine::Node* { return cloud(w); }},
        {"cloud.confirm",
         [](World& w) {
             return cloudChild(
                 w, [](ICloudPop& c) { c.showICloudConfirmPop(ICloudPop::MODE_OVERWRITE); },
                 ICloudPop::TAG_CONFIRM_POP);
         }},
        {"cloud.none_found",
         [](World& w) {
             // Same method and tag as the row above; only the mode differs.
             return cloudChild(
                 w, [](ICloudPop& c) { c.showICloudConfirmPop(ICloudPop::MODE_NONE_FOUND); },
                 ICloudPop::TAG_CONFIRM_POP);
         }},
        {"cloud.error",
         [](World& w) {
             return cloudChild(
                 w, [](ICloudPop& c) { c.showICloudErrorPop(); }, ICloudPop::TAG_ERROR_POP);
         }},
        {"cloud.complete",
         [](World& w) {
             return cloudChild(
                 w, [](ICloudPop& c) { c.showCompletePop(ICloudPop::MODE_OVERWRITE); },
                 ICloudPop::TAG_COMPLETE_POP);
         }},

        // --- the main screen and its stories
        {"main", [](World& w) -> engine::Node* { return returning(w); }},
        {"story.line", [](World& w) -> engine::Node* { return story(w, false, 0); }},
        {"story.last", [](World& w) -> engine::Node* { return story(w, false, -1); }},
        // The opening's third line is a flash; caught while it is white.
        {"story.effect", [](World& w) -> engine::Node* { return story(w, true, 2, 0.6f); }},
        {"fork", [](World& w) -> engine::Node* { return fork(w); }},
        {"fork.question",
         [](World& w) -> engine::Node* {
             ForkController* f = fork(w);
             if (!f) return nullptr;
             f->showQAPop();
             runSeconds(kSettle);
             return f->getChildByTag(ForkController::TAG_QA_POP);
         }},
        {"fork.confirm",
         [](World& w) -> engine::Node* {
             ForkController* f = fork(w);
             if (!f) return nullptr;
             f->showQAPop();
             // The question popup is given a second to come in before the confirm popup is opened
             // over it.
             runSeconds(1.0);
             f->showForkConfirmPopup(1);
             runSeconds(kSettle);
             // Searched by type through the whole tree below the fork, so it does not matter which
             // node the confirm popup was added to.
             return World::findIn<ForkConfirmPopup>(f);
         }},

        // --- the ending and its rewards
        {"ending", [](World& w) -> engine::Node* { return ending(w); }},
        {"ending.picture", [](World& w) -> engine::Node* { return endPicture(w); }},
        {"ending.reward",
         [](World& w) {
             return endingPopup(w, &EndingController::showGetPop, EndingController::TAG_GET_POP);
         }},
        {"ending.petting",
         [](World& w) {
             return endingPopup(w, &EndingController::showNadeNadePop, EndingController::TAG_NADENADE_POP);
         }},
        {"ending.lead",
         [](World& w) {
             return endingPopup(w, &EndingController::showLeadClearPop, EndingController::TAG_LEAD_CLEAR_POP);
         }},

        // --- the book and its purchases
        {"book", [](World& w) { return hub(w, CUSTOM_EVENT_MENU_MAIN_DATA, MainLayer::TAG_POP_DATABOOK); }},
        {"book.replay",
         [](World& w) -> engine::Node* {
             if (!returning(w)) return nullptr;
             // Written out because `scene` sends its event without a payload; the wait is also
             // longer, 2.5 seconds against 1.5.
             w.send(CUSTOM_EVENT_TRANS_DATABOOK_SCENE, World::ints({1, 1, 1}));
             runSeconds(2.5);
             return w.runningLayer<DatabookLayer>();
         }},
        {"unlock", [](World& w) { return unlock(w, 999, 0); }},
        {"unlock.gems", [](World& w) { return unlock(w, 10, 999); }},
        {"unlock.short", [](World& w) { return unlock(w, 0, 0); }},
        {"unlock.result",
         [](World& w) {
             return hub(w, CUSTOM_EVENT_POP_UNLOCK_RESULT_OPEN, MainLayer::TAG_POP_UNLOCK_RESULT,
                        World::ints({2, 1}));
         }},

        // --- dress-up, gacha and shop
        {"dress",
         [](World& w) -> engine::Node* { return scene<DressLayer>(w, CUSTOM_EVENT_TRANS_DRESS_SCENE); }},
        {"dress.unlock",
         [](World& w) -> engine::Node* {
             // Nothing opens the unlock layer here: the two flags stored for the same dress, 1 and
             // 3, are there before the dress screen is built, and the layer is then expected on
             // it.
             DressLayer* d = scene<DressLayer>(w, CUSTOM_EVENT_TRANS_DRESS_SCENE, [](GameDM& s) {
                 s.setDressUnlock(1, 3, true);
                 s.setDressUnlockNew(1, 3, true);
             });
             return d ? d->getChildByTag(DressLayer::TAG_UNLOCK_LAYER) : nullptr;
         }},
        {"dress.unlock_medal",
         [](World& w) -> engine::Node* {
             DressLayer* d =
                 scene<DressLayer>(w, CUSTOM_EVENT_TRANS_DRESS_SCENE, [](GameDM& s) { s.setItemMedal(999); });
             if (!d) return nullptr;
             d->showUnlockPopup(MedalUnlockPop::UNLOCK_TYPE_DRESS, 2, 0);
             runSeconds(kSettle);
             return d->getChildByTag(DressLayer::TAG_UNLOCK_POP);
         }},
        {"gacha",
         [](World& w) -> engine::Node* { return scene<GachaLayer>(w, CUSTOM_EVENT_TRANS_GACHA_SCENE); }},
        {"gacha.result.medal",
         [](World& w) -> engine::Node* {
             GachaLayer* g = scene<GachaLayer>(w, CUSTOM_EVENT_TRANS_GACHA_SCENE);
             if (!g) return nullptr;
             // The result is shown directly with a fixed item and amount, so the row does not
             // depend on a draw.
             g->showResultPop(GachaResultPop::ITEM_TYPE_MEDAL, 30);
             runSeconds(kSettle);
             return g->getChildByTag(GachaLayer::TAG_RESULT_POP);
         }},
        {"shop", [](World& w) { return hub(w, CUSTOM_EVENT_POP_SHOP_OPEN, MainLayer::TAG_POP_SHOP); }},

        // --- settings, help and the house popups
        {"settings",
         [](World& w) { return hub(w, CUSTOM_EVENT_MENU_MAIN_SETTING, MainLayer::TAG_POP_SETTING); }},
        {"update_info", [](World& w) { return hub(w, CUSTOM_EVENT_MENU_MAIN_SC, MainLayer::TAG_POP_SC); }},
        {"series_web",
         [](World& w) { return hub(w, CUSTOM_EVENT_POP_SERIES_WEB_OPEN, MainLayer::TAG_POP_SERIES_WEB); }},
        {"own_inst",
         [](World& w) { return mainCall(w, &MainLayer::showOwnInstPopup, MainLayer::TAG_POP_OWN_INST); },
         &ADFNativeCustom::getInstSize},
        {"own_ad",
         [](World& w) { return mainCall(w, &MainLayer::showOwnAdPopup, MainLayer::TAG_POP_OWN_AD); }},
        {"review",
         [](World& w) { return mainCall(w, &MainLayer::showReviewPopup, MainLayer::TAG_POP_REVIEW); }},

        // --- rewards, visitors and the daily bonus
        {"item", [](World& w) { return hub(w, CUSTOM_EVENT_POP_ITEM_OPEN, MainLayer::TAG_POP_ITEM); }},
        {"evolution",
         [](World& w) { return mainCall(w, &MainLayer::showEvolusionPopup, MainLayer::TAG_POP_EVOLUTION); },
         &ADFNativeCustom::getEvolutionSize},
        {"get.gem",
         [](World& w) {
             return hub(w, CUSTOM_EVENT_POP_GET_OPEN, MainLayer::TAG_POP_GET,
                        World::ints({GetPop::ITEM_TYPE_GEM, GetPop::SCENE_TYPE_MOVIE, 1}));
         }},
        {"get.exp",
         [](World& w) {
             return hub(w, CUSTOM_EVENT_POP_GET_OPEN, MainLayer::TAG_POP_GET,
                        World::ints({GetPop::ITEM_TYPE_EXP, GetPop::SCENE_TYPE_NONE, 1}));
         }},
        {"offer.movie",
         [](World& w) {
             // The popup goes straight onto the main layer, only borrowing the tag constant from
             // InfoCharaController.
             return onMain<InfoMoviePop>(w, InfoCharaController::TAG_INFO_MOVIE_POP,
                                         [](InfoMoviePop& p) { p.init(1); });
         }},
        {"offer.sns",
         [](World& w) {
             return onMain<InfoSnsPop>(w, InfoCharaController::TAG_INFO_SNS_POP,
                                       [](InfoSnsPop& p) { p.init(1); });
         }},
        {"offer.ad",
         [](World& w) { return onMain<AdCharaMoviePop>(w, AdCharaController::TAG_AD_MOVIE_POP); }},
        {"special_food",
         [](World& w) { return onMain<ExpLRecoverPop>(w, 900, [](ExpLRecoverPop& p) { p.init(true); }); }},
        // Caught once it is up, before today's stamp falls and it goes away.
        {"login",
         [](World& w) {
             // The empty braces fill the place of `more`, so that the last argument can replace
             // the three-second settle.
             return hub(w, CUSTOM_EVENT_POP_LOGIN_BONUS_OPEN, MainLayer::TAG_POP_LOGIN, World::ints({3}), {},
                        0.4f);
         }},
        {"login.result",
         [](World& w) {
             // Both login popups sit under the same tag; the event alone decides which one this
             // row gets.
             return hub(w, CUSTOM_EVENT_POP_LOGIN_BONUS_RESULT_OPEN, MainLayer::TAG_POP_LOGIN,
                        World::ints({3}));
         }},
        {"bonus_stage",
         [](World& w) { return hub(w, CUSTOM_EVENT_START_BONUS_STAGE, MainLayer::TAG_BONUS); }},
    };
    // One row for each help page. Pages count from 0 and names from 1, so page 0 becomes help.1.
    // `page` is captured by value because the opener runs long after the loop has ended.
    for (int page = 0; page < MAX_HELP_PAGE; ++page)
        t.push_back({"help." + std::to_string(page + 1), [page](World& w) { return help(w, page); }});
    return t;
}

} // namespace

const std::vector<ScreenOpener>& screenOpeners()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference and to its rows.
    static const std::vector<ScreenOpener> table = buildTable();
    return table;
}

} // namespace layout

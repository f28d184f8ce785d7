// The collection book: what each entry shows for the state the player
// reached, the request each tap sends (read from the game state at the
// tap), the half-second tap guard, the badge cleared at the first replay,
// the lock breaking after a purchase, the menu button's badge, and the
// replay pushed over the main screen and popped back to the same one.
#include "game/story/DataButton.h"
#include "game/story/DatabookLayer.h"
#include "game/story/DatabookPopup.h"
#include "game/story/DatabookScrollview.h"
#include "game/story/ForkController.h"

#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TransScenes.h"
#include "game/mainscreen/MainLayer.h"
#include "game/root/GameApplication.h"
#include "game/story/StoryController.h"

#include "engine/event/EventCustom.h"
#include "engine/io/Plist.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::worldCentre;

using engine::Vec2;
using testsupport::runFrames;
using testsupport::runSeconds;
using Requests = std::vector<std::vector<int>>;

// Fixture for the book's tests. Both kinds of request go into one vector in the order they are
// sent, so a test can check their contents, their number and their order with one comparison.
class DatabookTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        auto* d = director->getEventDispatcher();
        // One handler serves both events. The captured name is turned into a std::string so that
        // the comparison goes by text and not by pointer; the first number is then 1 for a replay
        // and 0 for an unlock, followed by the integers of the payload. A payload of 1, 1, 2 on
        // the replay event is recorded as 1, 1, 1, 2.
        for (const char* name : {CUSTOM_EVENT_TRANS_DATABOOK_SCENE, CUSTOM_EVENT_POP_UNLOCK_OPEN}) {
            listeners_.push_back(d->addCustomEventListener(name, [this, name](engine::EventCustom* e) {
                std::vector<int> r{name == std::string(CUSTOM_EVENT_TRANS_DATABOOK_SCENE) ? 1 : 0};
                for (const auto& v : e->getUserData().asValueVector())
                    r.push_back(v.asInt());
                requests.push_back(r);
            }));
        }
    }
    void TearDown() override
    {
        // The handlers capture this fixture, so they have to go before it does; one left in the
        // dispatcher would write into a requests vector that no longer exists.
        for (auto* l : listeners_)
            director->getEventDispatcher()->removeEventListener(l);
        // The replay tests fill this static registry through registerScreens, and clearing it
        // keeps their screens from carrying over into the next test.
        TransScenes::clearScreensForTests();
        GameFixture::TearDown();
    }

    // The list on the running root scene, as the book builds it.
    DatabookScrollview* buildList()
    {
        // A test may build the list twice to see changed flags. The old list leaves the scene
        // first, so that taps meet only the new one. Pointers to the old list and its buttons must
        // not be used after this call.
        if (list_) list_->removeFromParent();
        list_ = engine::makeRef<DatabookScrollview>();
        if (!list_) return nullptr;
        root->addChild(list_, 1000);
        runFrames(1);
        return list_.get();
    }

    // Taps an entry through the screen, not by calling its handler, so the scroll position and the
    // button's enabled state count. The ASSERT inside ends only this helper; the calling test goes
    // on and has to notice the missing request itself. The stage entries tapped in this file are
    // 400 to 403, near the top; for a later story, check first that jumpToTop leaves its row in
    // view.
    void tapEntry(DatabookScrollview* list, int tag)
    {
        engine::Button* b = list->getEntryButton(tag);
        ASSERT_NE(b, nullptr) << tag;
        // The rows below the view are scrolled into it first.
        if (tag < DatabookScrollview::TAG_STAGE && tag != DatabookScrollview::TAG_OP)
            list->getScroll()->jumpToBottom();
        else
            list->getScroll()->jumpToTop();
        // The centre is worked out only after the jump and a frame, because scrolling moves the
        // button; a position taken earlier would send the tap to another row.
        runFrames(1);
        tap(worldCentre(b));
    }

    // A player who reached the opening, stage 1 and stage 2's first story,
    // the branching scene and the first ending.
    void reachSome()
    {
        // Stages count from 1, but stories and endings count from 0. A stage entry's tag is 400 +
        // (stage - 1) * 2 + story, so stage 2 story 0 is entry 402, and ending index 0 is entry
        // 200. Only the reached flags are set here; bought and new are separate flags that each
        // test sets as it needs.
        dm().setUnlockStory(1, 0, true);
        dm().setUnlockStory(1, 1, true);
        dm().setUnlockStory(2, 0, true);
        dm().setUnlockFork(true);
        dm().setCharaComplete(0, true);
    }

    Requests requests; // [1 replay | 0 unlock, then the list sent]

private:
    std::vector<engine::EventListenerCustom*> listeners_;
    // Holds a reference of its own beside the scene's, so the raw pointer from buildList stays
    // valid until the next buildList.
    engine::RefPtr<DatabookScrollview> list_;
};

TEST_F(DatabookTest, EntriesShowTheReachedBoughtAndNewState)
{
    const auto all = DatabookScrollview::entries();
    ASSERT_EQ(all.size(), 28u) << "the opening, 22 stage stories, the branching scene, four endings";

    // An entry is enabled once it is reached, and locked only while it is reached but not bought.
    // An unreached entry is therefore disabled and carries no lock label.
    struct Case {
        const char* name;
        int tag;
        bool enabled, locked, badge;
        std::string title;
    };
    {
        // The block ends this trace before the second half starts and keeps its list pointer from
        // being used after the rebuild.
        SCOPED_TRACE("a new game");
        DatabookScrollview* list = buildList();
        ASSERT_NE(list, nullptr);
        const Case cases[] = {
            {"opening", 100, true, true, true, ParamLoader::getParamText(55)},
            {"first story", 400, false, false, false, "01-01"},
            {"last story", 421, false, false, false, "11-02"},
            {"branching", 300, false, false, false, TXT_LIST_NO_TITLE},
            {"true ending", 203, false, false, false, TXT_LIST_NO_TITLE},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            engine::Button* b = list->getEntryButton(c.tag);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->isEnabled(), c.enabled);
            EXPECT_EQ(b->getChildByTag(DatabookScrollview::TAG_LOCK_LABEL) != nullptr, c.locked);
            EXPECT_EQ(b->getChildByTag(DatabookScrollview::TAG_NEW) != nullptr, c.badge);
            EXPECT_EQ(b->getTitleText(), c.title);
        }
    }

    SCOPED_TRACE("some reached, some bought, some new");
    reachSome();
    // The opening counts as new from the start of a game, so its badge has to be switched off
    // explicitly to get an entry that is reached, locked and without a badge.
    dm().setDataOpeningNew(false);
    dm().setDataStoryUnlock(1, 0, true);
    dm().setDataStoryNew(1, 1, true);
    dm().setDataForkUnlock(true);
    dm().setDataForkNew(true);
    dm().setDataCompleteNew(0, true);
    // The flags were changed behind the first list's back, so a fresh list is built to show them.
    // Stage entries keep their number as title even when unreached, while the branching scene and
    // the endings hide their name until reached.
    DatabookScrollview* list = buildList();
    ASSERT_NE(list, nullptr);
    const Case cases[] = {
        {"opening: reached, not bought", 100, true, true, false, ParamLoader::getParamText(55)},
        {"01-01 bought", 400, true, false, false, "01-01"},
        {"01-02 reached and new", 401, true, true, true, "01-02"},
        {"02-01 reached", 402, true, true, false, "02-01"},
        {"02-02 unreached", 403, false, false, false, "02-02"},
        {"branching bought and new", 300, true, false, true, ParamLoader::getParamText(56)},
        {"ending 1 reached and new", 200, true, true, true, ParamLoader::getParamText(57)},
        {"ending 2 unreached", 201, false, false, false, TXT_LIST_NO_TITLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Button* b = list->getEntryButton(c.tag);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isEnabled(), c.enabled);
        EXPECT_EQ(b->getChildByTag(DatabookScrollview::TAG_LOCK_LABEL) != nullptr, c.locked);
        EXPECT_EQ(b->getChildByTag(DatabookScrollview::TAG_NEW) != nullptr, c.badge);
        EXPECT_EQ(b->getTitleText(), c.title);
        // A lock tints the entry's picture; its title stays whole.
        EXPECT_EQ(b->getVirtualRenderer()->getColor(),
                  c.locked ? engine::Color3B(116, 80, 48) : engine::Color3B::white());
        ASSERT_NE(b->getTitleLabel(), nullptr);
        EXPECT_EQ(b->getTitleLabel()->getOpacity(), 255);
    }
    // Large locks have five pieces, small ones a single piece.
    EXPECT_NE(list->getEntryButton(100)->getChildByTag(DatabookScrollview::TAG_LOCK + 4), nullptr);
    EXPECT_EQ(list->getEntryButton(401)->getChildByTag(DatabookScrollview::TAG_LOCK + 4), nullptr);
    // The small lock's single piece sits at TAG_LOCK + 1, not at TAG_LOCK + 0. The unlock test
    // below looks for it under the same tag.
    EXPECT_NE(list->getEntryButton(401)->getChildByTag(DatabookScrollview::TAG_LOCK + 1), nullptr);
}

TEST_F(DatabookTest, EachTapSendsItsRequestFromTheStateAtTheTap)
{
    reachSome();
    dm().setDataStoryUnlock(1, 1, true);
    dm().setDataCompleteUnlock(0, true);
    DatabookScrollview* list = buildList();
    ASSERT_NE(list, nullptr);
    // After the leading 1 or 0 comes the payload. In a replay it is type, then two numbers: 1, 1,
    // 2 is a stage story, stage 1, story 2, with the story counted from 1 although its flag index
    // is 1 less. In an unlock the last two numbers are stage and story, so entry 402 gives 2, 1;
    // the opening and the branching scene put 100 and 200 in the stage's place.
    struct Case {
        int tag;
        std::vector<int> request;
    } cases[] = {
        {100, {0, 0, 100, 0}},                        // opening, not bought
        {400, {0, 0, 1, 1}},                          // 01-01, not bought
        {401, {1, 1, 1, 2}},                          // 01-02 bought: replay stage 1 story 2
        {402, {0, 0, 2, 1}},   {300, {0, 0, 200, 0}}, // branching, not bought
        {200, {1, 2, 0, 1}},                          // ending 1 bought: replay ending 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Emptied for each case, so that the comparison below also proves that the tap sent
        // exactly one request.
        requests.clear();
        tapEntry(list, c.tag);
        EXPECT_EQ(requests, Requests{c.request});
        // Lets the tap guard run out; otherwise the next case's tap would be swallowed and its
        // request would be missing.
        runSeconds(0.5);
    }

    SCOPED_TRACE("bought while the book is open: the next tap replays and never offers it again");
    // Only the flag changes: the list is neither rebuilt nor told through unlockStory. The same
    // button that sent 0, 0, 100, 0 above must now send 1, 0, 0, 0.
    dm().setDataOpeningUnlock(true);
    requests.clear();
    tapEntry(list, 100);
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators.
    EXPECT_EQ(requests, (Requests{{1, 0, 0, 0}}));
}

TEST_F(DatabookTest, OneTapIsTakenPerHalfSecond)
{
    reachSome();
    DatabookScrollview* list = buildList();
    ASSERT_NE(list, nullptr);
    // The guard is shared by all entries: this tap on 400 also blocks the one on 401 that follows
    // at once, and the one after 0.4 s.
    tapEntry(list, 400);
    tapEntry(list, 401);
    runSeconds(0.4);
    tapEntry(list, 401);
    EXPECT_EQ(requests.size(), 1u) << "taps within 0.5 s of a taken one send nothing";
    // About 0.6 s have now passed since the taken tap but only 0.2 s since the refused one. The
    // next tap goes through, which shows that a refused tap does not start the wait again.
    runSeconds(0.2);
    tapEntry(list, 401);
    EXPECT_EQ(requests, (Requests{{0, 0, 1, 1}, {0, 0, 1, 2}}));
    // This first tap on 403 falls inside the guard and would be dropped anyway. The second, 0.6 s
    // later, is the one that shows the entry itself takes no touch.
    tapEntry(list, 403);
    runSeconds(0.6);
    tapEntry(list, 403);
    EXPECT_EQ(requests.size(), 2u) << "an unreached entry takes no touches";
}

TEST_F(DatabookTest, FirstReplayClearsTheBadgeAndSavesIt)
{
    reachSome();
    dm().setDataStoryUnlock(1, 1, true);
    // Both stories of stage 1 are marked new, which makes the stage's saved value 3: bit 1 for the
    // first story and bit 2 for the second. Replaying the second must leave 1.
    dm().setDataStoryNew(1, 1, true);
    dm().setDataStoryNew(1, 0, true);
    DatabookScrollview* list = buildList();
    ASSERT_NE(list, nullptr);
    tapEntry(list, 401);
    EXPECT_EQ(list->getEntryButton(401)->getChildByTag(DatabookScrollview::TAG_NEW), nullptr);
    // Read from the file and not from memory. The test itself saves nothing, so the value can only
    // have got there through the tap.
    const auto saved = engine::plist::readMapFile(dataDir + GameDM::FILE_GAME);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->at("DataStoryNew01").asString(), "1") << "only the replayed story's bit goes";
    runSeconds(0.6);
    // Story 01-01 is reached but not bought, so this tap asks for the purchase instead of a
    // replay.
    tapEntry(list, 400);
    EXPECT_NE(list->getEntryButton(400)->getChildByTag(DatabookScrollview::TAG_NEW), nullptr)
        << "a tap that opens the purchase keeps the badge";
}

TEST_F(DatabookTest, BoughtEndingLosesItsLockPieceByPieceAndKeepsItsBadge)
{
    // Index 1 here is entry 201, and unlockStory below names the same ending as number 2, counted
    // from 1.
    dm().setCharaComplete(1, true);
    dm().setDataCompleteNew(1, true);
    DatabookScrollview* list = buildList();
    ASSERT_NE(list, nullptr);
    engine::Button* b = list->getEntryButton(201);
    ASSERT_NE(b, nullptr);
    // Fallen pieces are hidden, not removed, so they can still be looked up by tag; the lock
    // label, in contrast, is removed. The lambda relies on this and would dereference null if a
    // piece were taken out of the button.
    auto pieceShown = [b](int i) { return b->getChildByTag(DatabookScrollview::TAG_LOCK + i)->isVisible(); };
    // The call alone runs the animation; no bought flag is set in this test. Piece i starts at
    // 0.01 + 0.1 * i seconds and falls for 0.3 s, so piece 0 is down at 0.31 s and piece 1 at 0.41
    // s. The look at 0.35 s falls between the two.
    list->unlockStory(UNLOCK_DATABOOK_PARAM_END, 2);
    runFrames(1);
    runSeconds(0.35); // piece 0 started at 0.01 s and has fallen; piece 1 (0.11 s) is still falling
    EXPECT_FALSE(pieceShown(0));
    EXPECT_TRUE(pieceShown(1));
    EXPECT_TRUE(pieceShown(4));
    EXPECT_NE(b->getChildByTag(DatabookScrollview::TAG_LOCK_LABEL), nullptr);
    runSeconds(0.4); // piece 4 started at 0.41 s and lands at 0.71 s
    for (int i = 0; i < DatabookScrollview::LOCK_PIECES; ++i)
        EXPECT_FALSE(pieceShown(i)) << i;
    // The label and the tint go only when the last piece is down, at 0.71 s; the two waits add up
    // to 0.75 s.
    EXPECT_EQ(b->getChildByTag(DatabookScrollview::TAG_LOCK_LABEL), nullptr);
    EXPECT_EQ(b->getVirtualRenderer()->getColor(), engine::Color3B::white());
    EXPECT_NE(b->getChildByTag(DatabookScrollview::TAG_NEW), nullptr);

    SCOPED_TRACE("a stage story's single piece");
    dm().setUnlockStory(3, 1, true);
    // This releases the first list, so b and pieceShown must not be used from here on. Entry 405
    // is 400 + (3 - 1) * 2 + 1, stage 3's second story.
    list = buildList();
    engine::Button* small = list->getEntryButton(405);
    list->unlockStory(3, 2);
    runFrames(1);
    runSeconds(0.35);
    EXPECT_FALSE(small->getChildByTag(DatabookScrollview::TAG_LOCK + 1)->isVisible());
    // With one piece, the first to fall is also the last, so the label is already gone at 0.35 s,
    // when the large lock above still had its own.
    EXPECT_EQ(small->getChildByTag(DatabookScrollview::TAG_LOCK_LABEL), nullptr);
}

// A locked entry still shows its name: the lock label sits beside or under
// it, never over it, and the name turns light on the dark tint until the
// lock breaks.
TEST_F(DatabookTest, LockLabelKeepsOffTheNameOfALockedEntry)
{
    // Has to come before buildList, since the boxes compared below depend on the sizes the buttons
    // get from their pictures.
    loadAtlases(); // the buttons' own pictures give their sizes
    dm().setUnlockStory(2, 0, true);
    DatabookScrollview* list = buildList();
    ASSERT_NE(list, nullptr);
    // A node's box in the button's coordinates.
    auto boxIn = [](engine::Button* b, engine::Node* n) {
        // Only the node's lower-left corner is converted; width and height are its own content
        // size. The box is therefore exact only for a node that is not scaled or rotated against
        // the button.
        const engine::Vec2 a = b->convertToNodeSpace(n->convertToWorldSpace(engine::Vec2(0, 0)));
        const engine::Size s = n->getContentSize();
        return engine::Rect(a.x, a.y, s.width, s.height);
    };
    // One entry of each lock size: the opening has the large lock and 02-01 the small one, so both
    // placements of the label are covered.
    for (int tag : {100, 402}) {
        SCOPED_TRACE(tag);
        engine::Button* b = list->getEntryButton(tag);
        ASSERT_NE(b, nullptr);
        engine::Node* label = b->getChildByTag(DatabookScrollview::TAG_LOCK_LABEL);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(b->getTitleLabel(), nullptr);
        const engine::Rect lock = boxIn(b, label);
        const engine::Rect name = boxIn(b, b->getTitleLabel());
        EXPECT_FALSE(lock.intersectsRect(name)) << "lock label over the name";
        EXPECT_TRUE(engine::Rect(0, 0, b->getContentSize().width, b->getContentSize().height)
                        .containsPoint(engine::Vec2(lock.getMidX(), lock.getMidY())));
        EXPECT_NE(b->getTitleColor(), COLOR_STORY_BTN_TEXT);
    }
    list->unlockStory(UNLOCK_DATABOOK_PARAM_OP, 0);
    runFrames(1);
    // Longer than the 0.71 s the five pieces need, so the name must have its normal colour back.
    runSeconds(0.8);
    EXPECT_EQ(list->getEntryButton(100)->getTitleColor(), COLOR_STORY_BTN_TEXT);
}

TEST_F(DatabookTest, MenuButtonBadgeFollowsTheNewFlags)
{
    struct Case {
        const char* name;
        std::function<void(GameDM&)> set;
        bool badge;
    } cases[] = {
        {"a new game: the opening is new", [](GameDM&) {}, true},
        {"nothing new", [](GameDM& d) { d.setDataOpeningNew(false); }, false},
        {"last story new",
         [](GameDM& d) {
             d.setDataOpeningNew(false);
             // The last stage, counted from 1, and its last story, counted from 0: a check that
             // stops one short of either end would miss this flag.
             d.setDataStoryNew(STAGE_ALL, STAGE_STORY_NUM - 1, true);
         },
         true},
        {"branching new",
         [](GameDM& d) {
             d.setDataOpeningNew(false);
             d.setDataForkNew(true);
         },
         true},
        {"true ending new",
         [](GameDM& d) {
             d.setDataOpeningNew(false);
             // Ending indexes start at 0, so the normal endings end at MAX_ENDING - 1 and
             // MAX_ENDING itself is the true ending.
             d.setDataCompleteNew(MAX_ENDING, true);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one game state, so each starts from a reset. The reset makes the opening
        // new again, which is why the later cases clear it before setting their own flag.
        dm().setInitDataAll();
        c.set(dm());
        auto button = engine::makeRef<DataButton>();
        ASSERT_TRUE(button);
        engine::Node* badge = button->getButton()->getChildByTag(DataButton::TAG_NEW);
        // A missing badge node and a hidden one both count as no badge.
        EXPECT_EQ(badge != nullptr && badge->isVisible(), c.badge);
    }

    SCOPED_TRACE("the refresh after the book closes, and the listener's own removal");
    dm().setInitDataAll();
    // Built while the opening is still new, so the badge node exists and shows; the event then has
    // something to hide.
    auto button = engine::makeRef<DataButton>();
    int others = 0;
    auto* other = director->getEventDispatcher()->addCustomEventListener(
        CUSTOM_EVENT_MENU_DATA_CHECK_SHOW_NEW, [&others](engine::EventCustom*) { ++others; });
    dm().setDataOpeningNew(false);
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_DATA_CHECK_SHOW_NEW);
    EXPECT_FALSE(button->getButton()->getChildByTag(DataButton::TAG_NEW)->isVisible());
    // Drops the only reference to the button, so the second dispatch runs without it. The count of
    // 2 shows that the other listener heard both events and was not removed along with the
    // button's.
    button.reset();
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_DATA_CHECK_SHOW_NEW);
    EXPECT_EQ(others, 2) << "the dress-up button's listener of the same name stays";
    // The handler refers to a local counter, so it must be gone before the test returns.
    director->getEventDispatcher()->removeEventListener(other);
}

TEST_F(DatabookTest, ReplayPlaysOverTheMainScreenAndReturnsToTheSameOne)
{
    GameApplication::registerScreens();
    todaysBonusTaken();
    dm().setInitPlay(1, true);
    dm().setCharaStageNow(2);
    dm().setUnlockStoryNowStage(0, true);
    reachSome();
    dm().setDataStoryUnlock(1, 0, true);
    dm().setDataStoryNew(1, 0, true);
    dm().saveDataAll();
    // Taken from disk after the save and compared with the file again at the end, so a replay that
    // saved progress would show up even if memory looked unchanged.
    const std::string seenBefore =
        engine::plist::readMapFile(dataDir + GameDM::FILE_MAIN)->at("UnlockStory01").asString();

    root->transScenes->initMainScene();
    runSeconds(0.6);
    // Two scenes are the root and the main screen; a replay pushed on top makes three. Going back
    // to two, with the same MainLayer pointer, shows that the main screen was kept and not built
    // anew.
    ASSERT_EQ(director->getSceneStack().size(), 2u);
    auto* main = dynamic_cast<MainLayer*>(director->getRunningScene()->getChildren().front().get());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->running);

    struct Case {
        const char* name;
        int type, a, b;
        float afterClose; // seconds from the story's close to the return
    } cases[] = {
        {"a stage story", DatabookLayer::DATA_TYPE_STAGE, 1, 1, 0},
        {"an ending, then its picture", DatabookLayer::DATA_TYPE_END, 0, 1, 6},
        {"the opening", DatabookLayer::DATA_TYPE_OP, 0, 0, 0},
    };
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_MAIN_DATA);
    ASSERT_NE(dynamic_cast<DatabookPopup*>(main->getChildByTag(MainLayer::TAG_POP_DATABOOK)), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted afresh in each round, because every return adds one play. The saved stage is 2,
        // so this is the track the main screen resumes.
        const int stagePlays = plays("bgm_stage02.mp3");
        engine::ValueVector request{engine::Value(c.type), engine::Value(c.a), engine::Value(c.b)};
        // Sent directly instead of by tapping an entry. The payload is what a tap would send, but
        // the tap's own work on the badge is left out, which the check of the new flag after the
        // loop depends on.
        director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_TRANS_DATABOOK_SCENE,
                                                            engine::Value(std::move(request)));
        runSeconds(1.0);
        ASSERT_EQ(director->getSceneStack().size(), 3u);
        auto* replay = dynamic_cast<DatabookLayer*>(director->getRunningScene()->getChildren().front().get());
        ASSERT_NE(replay, nullptr);
        auto* story = dynamic_cast<StoryController*>(replay->getChildByTag(DatabookLayer::TAG_PLAYER));
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->type, c.type);
        story->btnCloseTapped();
        // An ending shows its picture after the story closes, so it gets 6 s more; the other two
        // return at once. The extra 0.6 s is for the change of scene.
        runSeconds(c.afterClose + 0.1);
        runSeconds(0.6);
        ASSERT_EQ(director->getSceneStack().size(), 2u);
        EXPECT_EQ(director->getRunningScene()->getChildren().front().get(), main) << "the same main screen";
        EXPECT_NE(main->getChildByTag(MainLayer::TAG_POP_DATABOOK), nullptr) << "the book is still open";
        EXPECT_EQ(plays("bgm_stage02.mp3"), stagePlays + 1) << "the stage music once more";
    }
    EXPECT_EQ(engine::plist::readMapFile(dataDir + GameDM::FILE_MAIN)->at("UnlockStory01").asString(),
              seenBefore)
        << "a replay records nothing";
    EXPECT_TRUE(dm().isDataStoryNew(1, 0)) << "only the book's tap clears the badge";

    SCOPED_TRACE("the main screen still hears its requests: the book closes and the game runs");
    auto* book = dynamic_cast<DatabookPopup*>(main->getChildByTag(MainLayer::TAG_POP_DATABOOK));
    // A real tap on the popup's close button, to show that touches and events reach the main
    // screen again after three scenes were pushed over it and popped.
    tap(worldCentre(book->getPopup()->getChildByTag(MMBasePopup::TAG_CLOSE_BUTTON)));
    runSeconds(0.5);
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_POP_DATABOOK), nullptr);
    EXPECT_TRUE(main->running);
}

TEST_F(DatabookTest, BranchingReplayPlaysTheQuestionAndGoesBackWhenItCloses)
{
    GameApplication::registerScreens();
    todaysBonusTaken();
    // reachSome is left out on purpose: it sets the branching flag, and the last check needs that
    // flag to be unset before the replay.
    dm().setInitPlay(1, true);
    dm().saveDataAll();
    root->transScenes->initMainScene();
    runSeconds(0.6);
    engine::Node* main = director->getRunningScene()->getChildren().front().get();
    root->transScenes->toDatabookScene(DatabookLayer::DATA_TYPE_FORK, 0, 0);
    runSeconds(1.0);
    ASSERT_EQ(director->getSceneStack().size(), 3u);
    auto* replay = dynamic_cast<DatabookLayer*>(director->getRunningScene()->getChildren().front().get());
    ASSERT_NE(replay, nullptr);
    auto* fork = dynamic_cast<ForkController*>(replay->getChildByTag(DatabookLayer::TAG_PLAYER));
    ASSERT_NE(fork, nullptr);
    EXPECT_TRUE(fork->isReplay);
    ASSERT_TRUE(fork->closeCallback);
    // Calls the callback directly in place of playing through to an answer; what is tested is that
    // it leads back to the main screen and leaves the branching flag alone.
    fork->closeCallback(3); // the replay's close
    runSeconds(1.0);
    ASSERT_EQ(director->getSceneStack().size(), 2u);
    EXPECT_EQ(director->getRunningScene()->getChildren().front().get(), main);
    EXPECT_FALSE(dm().isUnlockFork()) << "a replay records nothing";
}

} // namespace

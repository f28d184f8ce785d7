// The petting result: its texts with the count grouped by thousands, one
// post per press, and a share that pays at most once per popup whatever
// the host answers (twice, late, never, or a failure before a success).
#include "game/rewards/NadeNadePop.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/SNSCustom.h"
#include "game/rewards/GetPop.h"
#include "game/toolkit/ParticleController.h"

#include "engine/io/Plist.h"
#include "engine/text/Label.h"
#include "host/Services.h"
#include "host/scripted/ScriptedActivity.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

using testsupport::worldCentre;

// Gives the tests control over the host's answers. The cast is to a reference, so a host that is
// not the scripted one throws here instead of handing back null.
host::ScriptedActivity& activity()
{
    return dynamic_cast<host::ScriptedActivity&>(host::Services::activity());
}

class NadeNadePopTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // The share relay keeps its state outside the popup, so it is reset before and after each
        // test; a post left waiting by one must not answer into the next.
        SNSCustom::resetForTests();
        dm().setLanguage(1); // the English texts
        // Follows the language change, so that texts cached earlier are not shown in place of the
        // English ones.
        ParamLoader::clearCachesForTests();
    }
    void TearDown() override
    {
        SNSCustom::resetForTests();
        GameFixture::TearDown();
    }

    RefPtr<NadeNadePop> open()
    {
        auto pop = engine::makeRef<NadeNadePop>();
        if (!pop) return {};
        // Set before the popup opens, so each close is recorded with the result it reports.
        pop->closeCallback = [this](int r) { closed.push_back(r); };
        root->addChild(pop, 50, 5);
        pop->startShowPopup();
        // Gives the opening time to finish before a test taps a button.
        runSeconds(0.5);
        return pop;
    }

    // Presses the button by a tap on the screen, so a disabled button counts, unlike a direct call
    // of onShare().
    void share(NadeNadePop& pop) { tap(worldCentre(pop.getShareButton())); }

    // Sends the result event directly, past the host and the share relay, as a stray answer would
    // arrive.
    static void answer(bool posted)
    {
        Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            CUSTOM_EVENT_TWITTER_COMPLETE_NADENADE, Value(posted));
    }

    // Reads the balance from disk; -1 means that the file or the key is missing, which cannot be
    // mistaken for a balance of 0.
    int savedGems() const
    {
        auto map = plist::readMapFile(dataDir + GameDM::FILE_SUB);
        return map && map->count("ItemGem") ? map->at("ItemGem").asInt() : -1;
    }

    std::vector<int> closed;
};

TEST_F(NadeNadePopTest, ShowsThePettingCountGroupedByThousands)
{
    const struct {
        int count;
        const char* shown;
    } cases[] = {{0, "0 times"}, {999, "999 times"}, {1000, "1,000 times"}, {1234567, "1,234,567 times"}};
    for (const auto& c : cases) {
        dm().setCharaTapCount(c.count);
        auto pop = engine::makeRef<NadeNadePop>();
        ASSERT_TRUE(pop);
        // With 999 the stored count is now 1000, yet the label must still say 999 times.
        dm().setCharaTapCount(c.count + 1); // read once, when built
        auto* count = dynamic_cast<Label*>(pop->getPopup()->getChildByTag(NadeNadePop::TAG_COUNT));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getString(), c.shown);
    }
    auto pop = engine::makeRef<NadeNadePop>();
    auto* title = dynamic_cast<Label*>(pop->getPopup()->getChildByTag(NadeNadePop::TAG_TITLE));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Elna's head-pat record");
}

TEST_F(NadeNadePopTest, APostedShareIsPaidAtOnceAndItsItemPopupClosesTheResult)
{
    // Starting at the maximum makes a capped payment visible: the balance would stay at
    // MAX_ITEM_GEM instead of rising above it.
    dm().setItemGem(MAX_ITEM_GEM);
    dm().saveSubData();
    auto pop = open();
    ASSERT_TRUE(pop);
    share(*pop);
    runSeconds(0.1);
    share(*pop);
    EXPECT_EQ(activity().waitingPosts(), 1) << "two presses 0.1 s apart start one post";
    runSeconds(0.5);
    EXPECT_FALSE(pop->getShareButton()->isEnabled()) << "off while the post waits, also after 0.3 s";
    activity().answerPost(true);
    // One frame lets the answer reach the popup; the gems must be on disk by then, before the item
    // popup is looked for.
    runFrames(1);
    EXPECT_EQ(savedGems(), MAX_ITEM_GEM + ITEM_NUM_POST_TWITTER) << "no cap, saved at once";
    EXPECT_FALSE(pop->getShareButton()->isEnabled());
    runSeconds(0.3);
    auto* got = dynamic_cast<GetPop*>(pop->getChildByTag(NadeNadePop::TAG_GET_POP));
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(closed.empty());
    runSeconds(1);
    // The item popup closes with 1, but the result popup reports its own 0.
    got->startClosePopup(1);
    runSeconds(0.6);
    EXPECT_EQ(closed, std::vector<int>{0}) << "the item popup's close closes the result";
}

TEST_F(NadeNadePopTest, EveryAnswerOfTheHostPaysAtMostOnce)
{
    // Ok and Fail come from the host through the share relay; Stray is the
    // result event arriving again by itself.
    enum Step { Share, Ok, Fail, Stray, Close, Wait };
    const struct {
        const char* what;
        std::vector<Step> steps;
        // How many times the reward is paid: from 10 gems, 0 leaves 10 and 1 gives 10 +
        // ITEM_NUM_POST_TWITTER.
        int paid;
        bool shareOn; // the share button at the end
    } cases[] = {
        {"posted", {Share, Ok}, 1, false},
        {"posted, and the result again", {Share, Ok, Stray}, 1, false},
        {"failed, then posted", {Share, Fail, Share, Ok}, 1, false},
        {"failed", {Share, Fail}, 0, true},
        {"a result nobody asked for", {Stray}, 0, true},
        {"late, after the close began", {Share, Close, Ok}, 0, false},
        {"posted, then shared again", {Share, Ok, Share, Stray}, 1, false},
        {"no answer", {Share, Wait}, 0, false},
    };
    for (const auto& c : cases) {
        // Cases can end with a post unanswered, so relay and balance start afresh each time.
        SNSCustom::resetForTests();
        dm().setItemGem(10);
        dm().saveSubData();
        auto pop = open();
        ASSERT_TRUE(pop);
        for (Step s : c.steps) {
            switch (s) {
            // Calls the handler directly, so the step goes through even when the button is off. In
            // the case shared again after a post, the popup itself has to refuse the second
            // payment.
            case Share: pop->onShare(); break;
            case Ok: activity().answerPost(true); break;
            case Fail: activity().answerPost(false); break;
            case Stray: answer(true); break;
            case Close: pop->startClosePopup(0); break;
            case Wait: runSeconds(5); break;
            }
            runFrames(1);
        }
        EXPECT_EQ(savedGems(), 10 + c.paid * ITEM_NUM_POST_TWITTER) << c.what;
        EXPECT_EQ(dm().getItemGem(), 10 + c.paid * ITEM_NUM_POST_TWITTER) << c.what;
        // The late case has already begun to close, so its button is not checked and it is not
        // closed twice.
        if (!pop->isClosing()) {
            EXPECT_EQ(pop->getShareButton()->isEnabled(), c.shareOn) << c.what;
            pop->startClosePopup(0);
        }
        // Lets this popup finish closing before the next case opens its own.
        runSeconds(0.5);
    }
}

// The close button sounds and closes with 0, and does not sparkle.
TEST_F(NadeNadePopTest, CloseButtonSoundsAndClosesWithoutASparkle)
{
    auto pop = open();
    ASSERT_TRUE(pop);
    Node* picture = pop->getPopup();
    Node* close = picture->getChildByTag(NadeNadePop::TAG_CLOSE);
    ASSERT_NE(close, nullptr);
    // Taken just before the tap, so sounds played earlier do not count.
    const int before = plays(SE_BUTTON01);
    tap(worldCentre(close));
    EXPECT_EQ(picture->getChildByTag(ParticleController::TAG_TAP_ICON), nullptr);
    EXPECT_EQ(plays(SE_BUTTON01), before + 1);
    runSeconds(0.5);
    EXPECT_EQ(closed, std::vector<int>{0});
}

} // namespace

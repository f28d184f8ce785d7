// The info visitor's share offer, shown when its offers are posts: its
// pieces at its own tags, the countdown of the stay in the right digits, and
// the share that posts once and pays the post's gems when the post is sent.
#include "game/rewards/InfoSnsPop.h"
#include "game/frame/SNSCustom.h"
#include "game/rewards/GetPop.h"
#include "game/rewards/GetPopRequest.h"
#include "game/rewards/InfoChara.h"

#include "tests/game/rewards/VisitorFixture.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "host/Services.h"
#include "host/scripted/ScriptedActivity.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;
using testsupport::worldCentre;

namespace {

// Each helper looks the popup up again from the host node, so a test that opens several offers in
// turn reads the one now open and holds no old pointer.
class InfoSnsPopTest : public testsupport::VisitorFixture {
protected:
    InfoSnsPop* popup()
    {
        return dynamic_cast<InfoSnsPop*>(host->getChildByTag(InfoCharaController::TAG_INFO_SNS_POP));
    }
    // popup() is null while no offer is open and is dereferenced here unchecked, so a test asserts
    // on popup() before it asks for a piece.
    Node* piece(int tag) { return popup()->getPopup()->getChildByTag(tag); }
    // The cast to a reference throws std::bad_cast if another activity service is installed, so a
    // wrong set-up fails at once.
    static host::ScriptedActivity& activity()
    {
        return dynamic_cast<host::ScriptedActivity&>(host::Services::activity());
    }

    // A visitor whose offers are posts, standing and tapped: its offer is open.
    RefPtr<InfoCharaController> offering()
    {
        dm().infoMovieFlg = false;
        returningPlayer(3600, 0);
        videoReady();
        auto c = makeInfo();
        play(c.get(), true);
        // The extra 0.1 s puts the touch after the walk in has ended, when the visitor stands
        // still and can be tapped.
        runSeconds(InfoChara::MOVE_IN_TIME + 0.1);
        // EXPECT is needed here because gtest's ASSERT macros return without a value, which does
        // not compile in a method that returns a RefPtr. A refused touch therefore doesn't stop
        // the test, and callers still check popup().
        EXPECT_TRUE(c->touchBegan(c->getChara(c->getCharaIndex())->getCharaPos(InfoChara::CHARA_WALK)));
        runSeconds(0.5);
        return c;
    }
};

TEST_F(InfoSnsPopTest, PiecesAtItsOwnTagsAndTheCountInTwoDigits)
{
    auto info = offering();
    ASSERT_NE(popup(), nullptr);
    // The controller's index counts from 0 and the popup's figure from 1, so index 0 is figure 1.
    EXPECT_EQ(popup()->getFigure(), info->getCharaIndex() + 1);
    EXPECT_TRUE(dynamic_cast<InfoChara*>(piece(InfoSnsPop::TAG_CHARA)));
    EXPECT_TRUE(dynamic_cast<Button*>(piece(InfoSnsPop::TAG_SHARE)));
    EXPECT_TRUE(dynamic_cast<Button*>(piece(InfoSnsPop::TAG_CLOSE)));
    Node* balloon = piece(InfoSnsPop::TAG_BALLOON);
    ASSERT_NE(balloon, nullptr);
    // The text and the gem hang on the balloon, not on the popup's picture, so piece() would not
    // find them.
    EXPECT_TRUE(balloon->getChildByTag(InfoSnsPop::TAG_BALLOON_TEXT));
    EXPECT_TRUE(balloon->getChildByTag(InfoSnsPop::TAG_BALLOON_GEM));

    Node* plate = piece(InfoSnsPop::TAG_COUNT_PLATE);
    ASSERT_NE(plate, nullptr);
    // The digits are fetched again on each call, so the same lambda shows the state before and
    // after a count arrives.
    auto digits = [plate] {
        return plate->getChildByTag(InfoSnsPop::TAG_COUNT_TENS)->getDumpPicture() + " " +
               plate->getChildByTag(InfoSnsPop::TAG_COUNT_UNITS)->getDumpPicture();
    };
    EXPECT_EQ(digits(), "bonus_count_0.png bonus_count_0.png");
    // The stay's count reaches this popup as well.
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_COUNT_POP_INFO, Value(17));
    // 17 is split into tens 1 and units 7, each with its own picture.
    EXPECT_EQ(digits(), "bonus_count_1.png bonus_count_7.png");
    // 120 does not fit in two digits and is held at 99, not cut to its last digits, 20.
    popup()->showCount(120);
    EXPECT_EQ(digits(), "bonus_count_9.png bonus_count_9.png");
}

TEST_F(InfoSnsPopTest, ShareSendsOnePostAndItsGemsComeWithTheAnswer)
{
    const struct {
        const char* what;
        int button;
        bool posted;
        // The balance expected at the end, counted from the 5 gems each case starts with, not the
        // reward alone.
        int gems;
    } cases[] = {
        {"posted", InfoSnsPop::TAG_SHARE, true, 5 + ITEM_NUM_POST_TWITTER},
        {"post not sent", InfoSnsPop::TAG_SHARE, false, 5},
        {"closed", InfoSnsPop::TAG_CLOSE, false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The posted case leaves more than 5 gems behind, so the balance is set and saved again
        // for each case.
        dm().setItemGem(5);
        dm().saveSubData();
        auto info = offering();
        ASSERT_NE(popup(), nullptr);
        // Cleared after the offer has opened, so the counts below hold just what the two taps
        // cause.
        heard.clear();
        host::CallLog::instance().clear();
        // Taken before the first tap, which already ends the offer; the second tap must hit the
        // same spot without looking the piece up again.
        const Vec2 button = worldCentre(piece(c.button));
        tap(button);
        tap(button);
        EXPECT_EQ(host::CallLog::instance().find("activity", "postText").size(),
                  c.button == InfoSnsPop::TAG_SHARE ? 1u : 0u);
        // The game start and the visitor's leaving follow the tap itself and do not wait for the
        // host's answer.
        EXPECT_EQ(count(CUSTOM_EVENT_GAME_START), 1);
        EXPECT_EQ(info->getState(), InfoCharaController::STATE_MOVE_OUT);
        // The answer comes while the visitor is already moving out, so the payment must not depend
        // on the offer still being open. The closed case has no post to answer.
        if (c.button == InfoSnsPop::TAG_SHARE) activity().answerPost(c.posted);
        runSeconds(0.5);
        EXPECT_EQ(dm().getItemGem(), c.gems);
        EXPECT_EQ(savedGems(), c.gems);
        const bool paid = c.gems > 5;
        // An ASSERT, because the paid branch dereferences the last such event.
        ASSERT_EQ(count(CUSTOM_EVENT_POP_GET_OPEN), paid ? 1 : 0);
        if (paid) {
            GetPopRequest request;
            ASSERT_TRUE(GetPopRequest::fromValue(last(CUSTOM_EVENT_POP_GET_OPEN)->data, request));
            EXPECT_EQ(request.sceneType, GetPop::SCENE_TYPE_PAYMENT);
        }
        // The controller and its nodes must be gone before the next case, or popup() could find
        // this case's popup by the same tag.
        info = nullptr;
        host->removeAllChildren();
        runFrames(1);
    }
}

} // namespace

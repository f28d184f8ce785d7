// The item-received popup: what it shows for each item and scene type, its
// close button's entrance and result, and the jingle.
#include "game/rewards/GetPop.h"
#include "game/rewards/GetPopRequest.h"

#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

using testsupport::worldCentre;

// Opens the popup as a child of the root and collects its close results, so a test can check both
// what is shown and how often it closes.
class GetPopTest : public testsupport::GameFixture {
protected:
    RefPtr<GetPop> open(GetPop::ItemType item, GetPop::SceneType scene)
    {
        RefPtr<GetPop> pop = engine::makeRef<GetPop>();
        if (!pop) return {};
        // The item and scene are fixed here, before the popup is shown; each combination under
        // test therefore needs a new popup.
        pop->init(item, scene);
        pop->closeCallback = [this](int r) { results.push_back(r); };
        root->addChild(pop, 1010, 33);
        pop->startShowPopup();
        return pop;
    }

    Node* child(GetPop* pop, int tag) { return pop->getPopup()->getChildByTag(tag); }
    // The tag must belong to a label: the cast is not checked, so a missing child or another node
    // type would crash the test instead of failing it.
    std::string text(GetPop* pop, int tag) { return dynamic_cast<Label*>(child(pop, tag))->getString(); }

    std::vector<int> results;
};

TEST_F(GetPopTest, ItemAndSceneTypePickIconTitleAndBody)
{
    struct Case {
        GetPop::ItemType item;
        GetPop::SceneType scene;
        const char* icon;
        int title; // text line, or -1 for none
        int body;
    } cases[] = {
        {GetPop::ITEM_TYPE_GEM, GetPop::SCENE_TYPE_MOVIE, "item_gem.png", 66, 67},
        {GetPop::ITEM_TYPE_GEM, GetPop::SCENE_TYPE_PAYMENT, "item_gem.png", -1, 67},
        {GetPop::ITEM_TYPE_GEM, GetPop::SCENE_TYPE_NONE, "item_gem.png", -1, 67},
        {GetPop::ITEM_TYPE_EXP, GetPop::SCENE_TYPE_MOVIE, "item_exp.png", 66, 74},
        {GetPop::ITEM_TYPE_EXP, GetPop::SCENE_TYPE_PAYMENT, "item_exp.png", -1, 74},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " scene " << c.scene);
        auto pop = open(c.item, c.scene);
        ASSERT_TRUE(pop);
        ASSERT_NE(pop->getPopup(), nullptr);
        EXPECT_EQ(pop->getPopup()->getDumpPicture(), "popup_m.png");
        EXPECT_EQ(child(pop.get(), GetPop::TAG_ICON)->getDumpPicture(), c.icon);
        // The title label exists even without a title; it is then expected to be empty, not
        // absent.
        EXPECT_EQ(text(pop.get(), GetPop::TAG_TITLE), c.title < 0 ? "" : ParamLoader::getParamText(c.title));
        EXPECT_EQ(text(pop.get(), GetPop::TAG_BODY), ParamLoader::getParamText(c.body));
        // Keeps the comparison above from passing on two empty strings if the text line were
        // missing.
        EXPECT_FALSE(ParamLoader::getParamText(c.body).empty());
        pop->removeFromParent();
    }
}

TEST_F(GetPopTest, CloseButtonComesAfterHalfASecondAndClosesWithOne)
{
    // Late in the run: the jingle is still the first stage's.
    dm().setCharaStageNow(7);
    const std::string jingle = ParamLoader::getStageParam(GetPop::STAGE_PARAM_JINGLE, 1) + ".mp3";
    // If both stages had the same jingle, the play count below could not tell which stage was
    // used.
    ASSERT_NE(jingle, ParamLoader::getStageParam(GetPop::STAGE_PARAM_JINGLE, 7) + ".mp3");

    auto pop = open(GetPop::ITEM_TYPE_GEM, GetPop::SCENE_TYPE_MOVIE);
    ASSERT_TRUE(pop);
    auto* close = dynamic_cast<Button*>(child(pop.get(), GetPop::TAG_CLOSE));
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->isVisible());

    runSeconds(0.4); // the scale-up show
    runFrames(1);
    EXPECT_EQ(plays(jingle), 1);
    // Checks either side of the half second: still hidden 0.4 s after the show, visible at 0.6 s.
    runSeconds(0.4);
    EXPECT_FALSE(close->isVisible());
    runSeconds(0.2);
    EXPECT_TRUE(close->isVisible());

    runSeconds(1.5); // the entrance settles
    tap(worldCentre(close));
    // Falls while the picture is shrinking. It must not start a second close, so results ends with
    // a single 1.
    tap(worldCentre(close));
    EXPECT_TRUE(results.empty()); // the picture shrinks first
    runSeconds(0.25);
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_EQ(pop->getParent(), nullptr);
}

TEST_F(GetPopTest, RequestTravelsAsThreeInts)
{
    GetPopRequest sent;
    // Item and scene get different numbers, so swapping the two on the way would be noticed.
    sent.itemType = 1;
    sent.sceneType = 2;
    sent.closeKind = GetPopRequest::CLOSE_KIND_EVOLUTION;
    GetPopRequest got;
    ASSERT_TRUE(GetPopRequest::fromValue(sent.toValue(), got));
    EXPECT_EQ(got.itemType, 1);
    EXPECT_EQ(got.sceneType, 2);
    // Written as a number and not as the constant, which pins the value that CLOSE_KIND_EVOLUTION
    // travels as.
    EXPECT_EQ(got.closeKind, 2);

    // Anything but three ints opens nothing.
    for (const Value& bad : {Value(), Value(3), Value(ValueVector{Value(0), Value(1)}),
                             Value(ValueVector{Value(0), Value("1"), Value(2)})})
        EXPECT_FALSE(GetPopRequest::fromValue(bad, got));
}

} // namespace

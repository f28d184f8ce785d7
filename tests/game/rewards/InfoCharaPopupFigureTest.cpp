// The info visitor as the popups that talk through it show it: the refill
// popup of the special food, the review request and the after-ending popup
// each carry figure 1 in its popup mode, at the popups' visitor place, at
// the popup scale, its idle animation running.
#include "game/rewards/InfoChara.h"

#include "game/front/ReviewPopup.h"
#include "game/mainscreen/ExpLRecoverPop.h"
#include "game/story/LeadClearPopup.h"

#include "engine/scene/Sprite.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using testsupport::runSeconds;

class InfoCharaPopupFigureTest : public testsupport::GameFixture {};

TEST_F(InfoCharaPopupFigureTest, PopupsShowTheVisitorInItsPopupMode)
{
    struct Case {
        const char* name;
        std::function<engine::RefPtr<MMBasePopup>()> build;
        int tag, z;
    } cases[] = {
        {"special-food refill",
         [] {
             auto pop = engine::makeRef<ExpLRecoverPop>();
             if (pop) pop->init(true);
             return engine::RefPtr<MMBasePopup>(pop.get());
         },
         ExpLRecoverPop::TAG_CHARA, ExpLRecoverPop::Z_CHARA},
        {"review request", [] { return engine::RefPtr<MMBasePopup>(engine::makeRef<ReviewPopup>().get()); },
         ReviewPopup::TAG_CHARA, ReviewPopup::Z_CONTENT},
        {"after the ending",
         [] { return engine::RefPtr<MMBasePopup>(engine::makeRef<LeadClearPopup>().get()); },
         LeadClearPopup::TAG_CHARA, LeadClearPopup::Z_CHARA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<MMBasePopup> pop = c.build();
        ASSERT_TRUE(pop);
        root->addChild(pop);
        pop->startShowPopup();
        auto* figure = dynamic_cast<InfoChara*>(pop->getPopup()->getChildByTag(c.tag));
        ASSERT_NE(figure, nullptr) << "the visitor's figure";
        EXPECT_EQ(figure->getLocalZOrder(), c.z);
        engine::Sprite* sprite = figure->getChara(InfoChara::CHARA_POP);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(figure->getChara(InfoChara::CHARA_IDLE), nullptr) << "one figure only";
        EXPECT_EQ(sprite->getPosition(), engine::Vec2(W_INFO_POP_CHARA, 485));
        EXPECT_FLOAT_EQ(sprite->getScale(), SCALE_CHARA_INFO_POUP);
        std::set<std::string> pictures;
        for (int i = 0; i < 6; ++i) {
            pictures.insert(sprite->getDumpPicture());
            runSeconds(0.25);
        }
        EXPECT_EQ(pictures, (std::set<std::string>{"info_chara_01_1.png", "info_chara_01_3.png"}))
            << "the idle animation runs";
        pop->removeFromParent();
    }
}

} // namespace

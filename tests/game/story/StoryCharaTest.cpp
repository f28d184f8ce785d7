// A speaker figure: its slot, the hide on body "0", the dress pictures of
// the heroine and the colour-only change on the same body.
#include "game/story/StoryChara.h"
#include "game/story/TalkChara.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using StoryCharaTest = testsupport::GameFixture;

// Gives back null when the figure cannot be made. init() fixes the slot, so it has to come before
// setChara(), which places the body by it. The figure is not added to a scene.
engine::RefPtr<StoryChara> makeChara(StoryChara::PosType pos)
{
    auto chara = engine::makeRef<StoryChara>();
    if (chara) chara->init(pos);
    return chara;
}

TEST_F(StoryCharaTest, DressDecidesTheBodyPicture)
{
    // A dress above 1 keeps the first and third part of the name and drops the middle one: ab_01_a
    // with dress 2 becomes ab_a_dress02. The first part must match as a whole, so abc does not
    // count as ab.
    struct Case {
        std::string body;
        int dress;
        std::string picture;
    } cases[] = {{"ab_01_a", 1, "chara_story_body_ab_01_a.png"},
                 {"ab_01_a", 2, "chara_story_body_ab_a_dress02.png"},
                 {"ab_01_a", 3, "chara_story_body_ab_a_dress03.png"},
                 {"ab_01", 2, "chara_story_body_ab_01.png"}, // too short for a variant
                 {"ab", 2, "chara_story_body_ab.png"},
                 {"pell_01_a", 2, "chara_story_body_pell_01_a.png"}, // not dressable
                 {"abc_01_a", 2, "chara_story_body_abc_01_a.png"}};
    for (const Case& c : cases) {
        dm().setDressNow(1, c.dress);
        ASSERT_EQ(dm().getDressNow(1), c.dress);
        EXPECT_EQ(StoryChara::getBodyImageName(c.body), c.picture) << c.body << " dress " << c.dress;
    }
}

TEST_F(StoryCharaTest, SlotPlacesTheBody)
{
    const engine::Size vs = visible();
    // The height is the same for the three slots; they differ by 187.5 to either side of the
    // centre, which puts left and right 375 apart.
    const float y = vs.height / 2 - 535;
    struct Case {
        StoryChara::PosType pos;
        float x;
    } cases[] = {{StoryChara::POS_RIGHT, vs.width / 2 + 187.5f},
                 {StoryChara::POS_LEFT, vs.width / 2 - 187.5f},
                 {StoryChara::POS_CENTER, vs.width / 2}};
    for (const Case& c : cases) {
        auto chara = makeChara(c.pos);
        ASSERT_TRUE(chara);
        chara->setChara("ab_01_a", "ab_a01", true);
        ASSERT_NE(chara->getBody(), nullptr);
        EXPECT_FLOAT_EQ(chara->getBody()->getPositionX(), c.x);
        EXPECT_FLOAT_EQ(chara->getBody()->getPositionY(), y);
        EXPECT_EQ(chara->getFace()->getAnchorPoint(), engine::Vec2(0, 0));
    }
}

TEST_F(StoryCharaTest, HiddenFirstThenShownLater)
{
    auto chara = makeChara(StoryChara::POS_LEFT);
    ASSERT_TRUE(chara);
    // Hiding a figure that has shown nothing yet makes no sprite and stores no name.
    chara->setChara("0", "x", true);
    EXPECT_EQ(chara->getBody(), nullptr);
    EXPECT_TRUE(chara->bodyName.empty());
    chara->setChara("ab_01_a", "ab_a01", false);
    ASSERT_NE(chara->getBody(), nullptr);
    // False as the last argument means the figure is not speaking, and it is dimmed to grey 100.
    EXPECT_EQ(chara->getBody()->getColor(), engine::Color3B(100, 100, 100));
    chara->setChara("0", "", true);
    // The sprite stays and is only made invisible, so a later line can show it again.
    EXPECT_FALSE(chara->getBody()->isVisible());
    EXPECT_EQ(chara->bodyName, "ab_01_a") << "hiding keeps the names";
}

TEST_F(StoryCharaTest, SameBodyOnlyRecolours)
{
    auto chara = makeChara(StoryChara::POS_RIGHT);
    ASSERT_TRUE(chara);
    chara->setChara("ab_01_a", "ab_a01", true);
    // Kept to prove that later changes reuse the same two sprites instead of making new ones.
    engine::Sprite* body = chara->getBody();
    engine::Sprite* face = chara->getFace();
    // Changed while the figure is up. The body name stays the same, so the body picture is not
    // looked up again, although the face is.
    dm().setDressNow(1, 2);
    chara->setChara("ab_01_a", "ab_a02", false);
    EXPECT_EQ(chara->getBody(), body);
    EXPECT_EQ(body->getDumpPicture(), "chara_story_body_ab_01_a.png") << "a dress shows with the next body";
    EXPECT_EQ(body->getColor(), engine::Color3B(100, 100, 100));
    EXPECT_EQ(chara->getFace(), face);
    EXPECT_EQ(face->getDumpPicture(), "chara_story_face_ab_a02.png");
    EXPECT_EQ(face->getColor(), engine::Color3B(100, 100, 100));
    // A different body name makes the figure look up its picture again, and that is when dress 2
    // takes effect.
    chara->setChara("ab_02_a", "ab_a02", true);
    EXPECT_EQ(body->getDumpPicture(), "chara_story_body_ab_a_dress02.png");
}

TEST_F(StoryCharaTest, SplitTextKeepsEmptyPartsButNoTrailingOne)
{
    using V = std::vector<std::string>;
    // A separator closes the part before it, even an empty one, so "ab__a_" has an empty middle.
    // Nothing after the last separator adds no part, and an empty text gives no parts at all.
    EXPECT_EQ(StoryChara::splitText("ab_01_a", '_'), (V{"ab", "01", "a"}));
    EXPECT_EQ(StoryChara::splitText("ab__a_", '_'), (V{"ab", "", "a"}));
    EXPECT_EQ(StoryChara::splitText("_a", '_'), (V{"", "a"}));
    EXPECT_EQ(StoryChara::splitText("", '_'), V{});
}

TEST_F(StoryCharaTest, TalkCharaStandsAtItsFixedPlace)
{
    auto talk = engine::makeRef<TalkChara>();
    ASSERT_TRUE(talk);
    talk->setChara("pell_01", "pell_01");
    ASSERT_NE(talk->getBody(), nullptr);
    // This figure has no slot to choose: it stands 63 right of the centre and 273 below it,
    // whatever the screen size.
    EXPECT_FLOAT_EQ(talk->getBody()->getPositionX(), visible().width / 2 + 63);
    EXPECT_FLOAT_EQ(talk->getBody()->getPositionY(), visible().height / 2 - 273);
    EXPECT_FLOAT_EQ(talk->getFace()->getPositionY(), 120);
}

} // namespace

// The event-picture layer: where each placement puts the picture, one build
// per number, and the main screen's burst, jingle and timed hide.
#include "game/story/StoryImage.h"

#include "game/frame/ParamLoader.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

namespace {

using StoryImageTest = testsupport::GameFixture;

engine::RefPtr<StoryImage> makeImage(StoryImage::Type t)
{
    auto image = engine::makeRef<StoryImage>();
    if (image) image->init(t);
    return image;
}

TEST_F(StoryImageTest, PlacementDecidesPlaceAndScale)
{
    const engine::Size vs = visible();
    struct Case {
        StoryImage::Type type;
        engine::Vec2 pos;
        float scale;
    } cases[] = {{StoryImage::TYPE_MAIN, {vs.width / 2, vs.height / 2 + 58}, 1.0f},
                 {StoryImage::TYPE_STORY, {vs.width / 2, vs.height / 2 + 409}, 0.8f},
                 {StoryImage::TYPE_EVOLUTION, {375, 1021}, 0.75f}};
    for (const Case& c : cases) {
        auto image = makeImage(c.type);
        ASSERT_TRUE(image);
        image->show(3);
        engine::Sprite* sprite = image->getImage();
        ASSERT_NE(sprite, nullptr);
        EXPECT_FLOAT_EQ(sprite->getPositionX(), c.pos.x) << c.type;
        EXPECT_FLOAT_EQ(sprite->getPositionY(), c.pos.y) << c.type;
        EXPECT_FLOAT_EQ(sprite->getScale(), c.scale) << c.type;
    }
}

TEST_F(StoryImageTest, MainScreenShowRepeatsBurstAndJingleAndHidesAfterTwoSeconds)
{
    auto image = makeImage(StoryImage::TYPE_MAIN);
    ASSERT_TRUE(image);
    root->addChild(image);
    image->show(3);
    engine::Sprite* first = image->getImage();
    const std::string jingle = ParamLoader::getStageParam(11, 3) + ".mp3";
    EXPECT_EQ(plays(jingle), 1);

    testsupport::runSeconds(1.0);
    image->show(3);
    EXPECT_EQ(image->getImage(), first) << "the same number keeps its picture";
    EXPECT_EQ(plays(jingle), 2);

    // The second show's hide replaced the first: still up 1.5 s later, gone at 2 s.
    testsupport::runSeconds(1.5);
    EXPECT_TRUE(first->isVisible());
    testsupport::runSeconds(0.6);
    EXPECT_FALSE(first->isVisible());
}

TEST_F(StoryImageTest, StoryPlacementPlaysNothingAndStays)
{
    auto image = makeImage(StoryImage::TYPE_STORY);
    ASSERT_TRUE(image);
    root->addChild(image);
    image->show(20); // beyond the stage table: no jingle to look up
    EXPECT_TRUE(image->seName.empty());
    testsupport::runSeconds(3);
    EXPECT_TRUE(image->getImage()->isVisible());
    image->hide();
    EXPECT_FALSE(image->getImage()->isVisible());
}

} // namespace

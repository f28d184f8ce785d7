// The talk window as the player sees it, with the game's own pictures: skip
// and close stand behind the frame at its top right, so the frame picture
// must leave their middle clear or they cannot be seen (a press would still
// land, on a button nobody sees). And the window stands at the foot of the
// screen without being cut by it, on the usual frame and on a tall one.
#include "game/story/StoryText.h"
#include "game/story/StoryController.h"

#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testsupport::runSeconds;

class StoryTextTest : public testsupport::GameFixture {
protected:
    // The opening, past its fade-in; skip is allowed once it was seen.
    StoryController* openOpening(bool seen)
    {
        dm().setInitPlay(1, seen);
        engine::RefPtr<StoryController> story = engine::makeRef<StoryController>();
        if (!story || !story->init(StoryController::TYPE_OP, 0, 0)) return nullptr;
        story->closeCallback = [this](int t) { closed.push_back(t); };
        root->addChild(story, 400, 12);
        story->startShow();
        runSeconds(1.0);
        return story.get();
    }

    // The frame as the screenshots draw it, at the frame's pixel size.
    engine::Image render(engine::Size frame)
    {
        engine::DrawList list;
        director->drawScene(list);
        return engine::SoftwareRenderer::renderToImage(list, int(frame.width), int(frame.height), visible());
    }

    // The pixels of a small square round a design point.
    std::vector<uint8_t> around(const engine::Image& img, engine::Vec2 p, engine::Size frame)
    {
        const int cx = int(std::lround(p.x / visible().width * frame.width));
        const int cy = int(std::lround((visible().height - p.y) / visible().height * frame.height));
        std::vector<uint8_t> out;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x) {
                const uint8_t* px = img.pixel(x, y);
                out.insert(out.end(), px, px + 4);
            }
        return out;
    }

    std::vector<int> closed;
};

TEST_F(StoryTextTest, SkipAndCloseShowAboveTheFrameAndTakeATapAtTheirMiddle)
{
    struct Case {
        engine::Size frame;
        int button;
    } cases[] = {{{1080, 1920}, StoryText::TAG_SKIP},
                 {{1080, 1920}, StoryText::TAG_CLOSE},
                 {{1080, 2400}, StoryText::TAG_SKIP},
                 {{1080, 2400}, StoryText::TAG_CLOSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " button " << c.button);
        startRoot(c.frame);
        loadAtlases();
        closed.clear();
        StoryController* s = openOpening(true);
        ASSERT_TRUE(s);
        // Skip on the first line, close on the last.
        if (c.button == StoryText::TAG_CLOSE) s->btnSkipTapped();
        StoryText* window = s->getStoryText();
        engine::Button* button = window->getButton(c.button);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isVisibleInTree());

        // The window's foot is on the screen.
        engine::Node* flame = window->getFlame();
        const engine::Vec2 foot = flame->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Vec2 head = flame->convertToWorldSpace(
            engine::Vec2(flame->getContentSize().width, flame->getContentSize().height));
        EXPECT_GE(foot.y, 0.0f);
        EXPECT_LE(head.y, visible().height);

        // Drawn with and without the button, its middle differs: nothing of
        // the frame lies over it there.
        const engine::Vec2 middle = button->getParent()->convertToWorldSpace(button->getPosition());
        const auto with = around(render(c.frame), middle, c.frame);
        button->setVisible(false);
        const auto without = around(render(c.frame), middle, c.frame);
        button->setVisible(true);
        EXPECT_FALSE(with == without) << "the frame covers the button's middle";

        // A finger on its middle presses it.
        runSeconds(0.3);
        tap(middle);
        if (c.button == StoryText::TAG_SKIP)
            EXPECT_EQ(s->nowLine, s->lineNum - 1);
        else
            EXPECT_EQ(closed, std::vector<int>{StoryController::TYPE_OP});
        runSeconds(0.1);
    }
}

} // namespace

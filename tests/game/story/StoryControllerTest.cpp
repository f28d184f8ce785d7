// The story player: which buttons a line shows, the talk window's shared
// guard, the effect line's flash on the virtual clock, odd scene data, the
// close, and the background and music of each kind of scene. Odd scenes are
// written as an opening of our own into a scratch folder searched first.
#include "game/story/StoryController.h"

#include "game/frame/GameConst.h"
#include "game/story/StoryChara.h"
#include "game/story/StoryImage.h"
#include "game/story/StoryText.h"

#include "engine/ui/MessageBox.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using testsupport::runFrames;
using testsupport::runSeconds;

// One line of a scratch scene.
struct Line {
    // The defaults make a complete line, so {"first"} is enough. Tests fill the fields by
    // position, so their order matters: {"f", "L", "ab_01_b"} sets text, position and left body.
    std::string text;
    // Who speaks: L or R for one side, LR for both, N for neither.
    std::string pos = "L";
    std::string left = "ab_01_a";
    std::string right = "pell_01";
    // Zero means the line has no event picture.
    int image = 0;
};

// A line whose text is this tag is not shown as text: it plays the flash and moves on to the next
// line.
const std::string kEffect = STORY_EFFECT_TAG;

// Plays scenes written by the test itself. writeOpening() puts the opening's two tables into a
// scratch folder, open() starts a player on them and waits out the fade-in, and the small helpers
// read or tap its talk window. What closeCallback reports is gathered in closed. The scene data
// and the seen flags must be set before open(), since the player takes them in when it is
// initialised.
class StoryControllerTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        ASSERT_TRUE(tables_.ok());
        auto& files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files.getSearchPaths();
        // Put in front, so that a table written here hides the game's own of the same name, while
        // the rest is still found in the old places.
        paths.insert(paths.begin(), tables_.pathWithSlash());
        files.setSearchPaths(paths);
        // The record is shared by the whole program, so boxes from earlier tests would spoil the
        // count of the data error.
        engine::MessageBox::clearRecord();
    }
    void TearDown() override
    {
        // An open box would otherwise stay up into the next test.
        engine::MessageBox::closeAll();
        engine::MessageBox::clearRecord();
        GameFixture::TearDown();
    }

    void write(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a player reads it. Writing the same name again replaces the old content.
        std::ofstream(tables_.pathWithSlash() + name) << text;
    }

    // The opening becomes these lines; texts beyond textCount are left out.
    void writeOpening(const std::vector<Line>& lines, int textCount = -1)
    {
        std::string chara;
        std::string texts;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            // Line numbers in the tables start at 1, while nowLine starts at 0.
            const std::string no = std::to_string(i + 1);
            chara += "0\t0\t" + no + "\tab\t" + l.pos + "\t" + l.left + "\tab_a01\t" + l.right +
                     "\tpell_01\t" + std::to_string(l.image) + "\n";
            if (textCount < 0 || static_cast<int>(i) < textCount)
                texts += "0\t0\t" + no + "\t" + l.text + "\n";
        }
        write("db_op_chara", chara);
        // The texts go under the name for the current language; the speaker table has one name for
        // them all.
        write(getLocalizedFileName("db_op"), texts);
    }

    std::vector<Line> plainLines(int n)
    {
        std::vector<Line> lines;
        // The number in the text equals nowLine, so the text alone tells which line is up.
        for (int i = 0; i < n; ++i)
            lines.push_back({"line " + std::to_string(i)});
        return lines;
    }

    // Built, added as the main screen adds it, started, and past the fade-in.
    StoryController* open(StoryController::Type type, int stage = 0, int number = 0)
    {
        // The local reference ends with this function and the scene then holds the player. The
        // returned pointer is good until the player is removed, so a test that goes on after a
        // close takes its own RefPtr.
        engine::RefPtr<StoryController> story = engine::makeRef<StoryController>();
        if (!story || !story->init(type, stage, number)) return nullptr;
        story->closeCallback = [this](int t) { closed.push_back(t); };
        root->addChild(story, 400, 12);
        story->startShow();
        // The fade ends between 0.85 and 0.95 s, so after a full second the first line is up.
        runSeconds(1.0);
        return story.get();
    }

    StoryText* window(StoryController* s) { return s->getStoryText(); }
    // Asks about the whole chain of parents, so a button counts as hidden while its window is.
    bool shown(StoryController* s, int tag)
    {
        engine::Button* b = window(s)->getButton(tag);
        return b && b->isVisibleInTree();
    }
    std::string text(StoryController* s) { return window(s)->getStoryLabel()->getString(); }
    // Taps where the button stands on the screen, and so passes through the window's guard and its
    // sound. Calling the player's btn methods directly avoids both.
    void press(StoryController* s, int tag)
    {
        engine::Button* b = window(s)->getButton(tag);
        tap(b->getParent()->convertToWorldSpace(b->getPosition()));
    }

    // A member of the fixture, which is built anew for each test, so tables written by one test
    // are not seen by the next.
    testsupport::ScratchDir tables_{"story-tables"};
    std::vector<int> closed;
};

TEST_F(StoryControllerTest, ButtonsFollowTheLineAndWhetherTheSceneWasSeen)
{
    struct Case {
        int lines;
        int rights; // presses of right after the first line
        bool skip;  // jump with skip instead
        bool seen;
        bool left, right, skipShown, close;
    } cases[] = {
        {1, 0, false, true, false, false, false, true},  // one line: close at once
        {5, 0, false, false, false, true, false, false}, // line 0, first viewing
        {5, 0, false, true, false, true, true, false},   // line 0, seen before
        {5, 1, false, true, true, true, true, false},    // line 1
        {5, 3, false, false, true, true, false, false},  // line 3, first viewing
        {5, 4, false, true, true, false, false, true},   // last line
        {5, 0, true, true, true, false, false, true},    // skip from line 0 lands on line 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.rights << " right, skip " << c.skip);
        writeOpening(plainLines(c.lines));
        // Written before the player is built, because whether skip is allowed is settled in
        // init().
        dm().setInitPlay(1, c.seen);
        StoryController* s = open(StoryController::TYPE_OP);
        ASSERT_TRUE(s);
        EXPECT_TRUE(window(s)->isVisible());
        // Called directly, so that several steps can follow each other without waiting for the
        // guard.
        for (int i = 0; i < c.rights; ++i)
            s->btnRightTapped();
        if (c.skip) s->btnSkipTapped();
        EXPECT_EQ(text(s), "line " + std::to_string(c.skip ? c.lines - 1 : c.rights));
        EXPECT_EQ(shown(s, StoryText::TAG_LEFT), c.left);
        EXPECT_EQ(shown(s, StoryText::TAG_RIGHT), c.right);
        EXPECT_EQ(shown(s, StoryText::TAG_SKIP), c.skipShown);
        EXPECT_EQ(shown(s, StoryText::TAG_CLOSE), c.close);
        s->removeFromParent();
    }
}

TEST_F(StoryControllerTest, ChildrenStandAtTheirTagsAndOrder)
{
    std::vector<Line> lines = plainLines(3);
    lines[1].text = kEffect;
    lines[2].image = 2;
    writeOpening(lines);
    StoryController* s = open(StoryController::TYPE_OP);
    ASSERT_TRUE(s);
    s->btnRightTapped();
    // The flash brings up the next line at about 1.4 s and its layer stays until about 3.2 s; 1.5
    // s falls between the two.
    runSeconds(1.5);
    // The scenario scripts reach the arrows and close by these paths.
    engine::Node* flame = root->getChildByTag(12)->getChildByTag(4)->getChildByTag(0);
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->getChildByTag(5)->getDescription(), "Button");
    EXPECT_EQ(flame->getChildByTag(7)->getDescription(), "Button");
    struct Case {
        int tag, z;
        std::string what;
    } cases[] = {{0, 1, "Sprite"},
                 {1, 10, "Layer"},
                 {4, 20, "StoryText"},
                 {5, 5, "StoryImage"},
                 {6, 100, "LayerColor"}};
    for (const Case& c : cases) {
        engine::Node* child = s->getChildByTag(c.tag);
        ASSERT_NE(child, nullptr) << c.tag;
        EXPECT_EQ(child->getLocalZOrder(), c.z) << c.tag;
        EXPECT_EQ(child->getDescription(), c.what) << c.tag;
    }
    EXPECT_EQ(s->getDescription(), "StoryController");
    EXPECT_EQ(s->getChara(StoryController::TAG_CHARA_LEFT)->getDescription(), "StoryChara");
}

TEST_F(StoryControllerTest, NothingShowsUntilTheFigureFadeHasRun)
{
    writeOpening(plainLines(3));
    // Built by hand, because open() would run the clock past the moment under test.
    engine::RefPtr<StoryController> s = engine::makeRef<StoryController>();
    ASSERT_TRUE(s && s->init(StoryController::TYPE_OP, 0, 0));
    root->addChild(s, 400, 12);
    s->startShow();
    // At 0.85 s the figures are still fading in and the window is hidden; at 0.95 s both are done.
    runSeconds(0.85);
    EXPECT_FALSE(window(s.get())->isVisible());
    EXPECT_LT(s->getCharaBase()->getOpacity(), 255);
    runSeconds(0.1);
    EXPECT_TRUE(window(s.get())->isVisible());
    EXPECT_EQ(s->getCharaBase()->getOpacity(), 255);
}

TEST_F(StoryControllerTest, LeftRightAndSkipShareOneGuardOfTwoTenths)
{
    writeOpening(plainLines(5));
    dm().setInitPlay(1, true);
    StoryController* s = open(StoryController::TYPE_OP);
    ASSERT_TRUE(s);
    // Sounds are compared with this count, as earlier steps may have played some.
    const int buttonSounds = plays(SE_BUTTON01);

    press(s, StoryText::TAG_RIGHT);
    // Falls inside the guard, so it neither moves the line nor plays the button sound.
    press(s, StoryText::TAG_RIGHT);
    EXPECT_EQ(s->nowLine, 1) << "the second right within 0.2 s is dropped";
    EXPECT_EQ(plays(SE_BUTTON01), buttonSounds + 1);

    runSeconds(0.25);
    press(s, StoryText::TAG_RIGHT);
    EXPECT_EQ(s->nowLine, 2);

    runSeconds(0.25);
    press(s, StoryText::TAG_SKIP);
    EXPECT_EQ(s->nowLine, 4);
    press(s, StoryText::TAG_LEFT);
    EXPECT_EQ(s->nowLine, 4) << "left right after skip is dropped";
    runSeconds(0.25);
    press(s, StoryText::TAG_LEFT);
    EXPECT_EQ(s->nowLine, 3);
}

TEST_F(StoryControllerTest, EffectLineFlashesAndBringsUpTheNextLine)
{
    std::vector<Line> lines = plainLines(5);
    lines[2].text = kEffect;
    writeOpening(lines);
    StoryController* s = open(StoryController::TYPE_OP);
    ASSERT_TRUE(s);
    s->btnRightTapped();
    const int flashSounds = plays(SE_EVOLUTION);
    // The window goes and the sound plays in the same call, before the clock moves on.
    s->btnRightTapped(); // onto the effect line
    EXPECT_FALSE(window(s)->isVisible());
    EXPECT_NE(s->getChildByTag(StoryController::TAG_EFFECT), nullptr);
    EXPECT_EQ(plays(SE_EVOLUTION), flashSounds + 1);

    runSeconds(0.5);
    // At 0.5 s both directions are tried. Had right worked the line would be 3, had left worked it
    // would be 1.
    s->btnRightTapped(); // the white phase takes no input
    s->btnLeftTapped();
    // 1.35 s after the effect line, still just before the change.
    runSeconds(0.85);
    EXPECT_EQ(s->nowLine, 2);
    EXPECT_FALSE(window(s)->isVisible());
    runSeconds(0.1); // 1.45 s after the effect line
    EXPECT_EQ(s->nowLine, 3);
    EXPECT_TRUE(window(s)->isVisible());
    EXPECT_EQ(text(s), "line 3");

    runSeconds(1.75); // 3.2 s: the white layer has gone
    EXPECT_EQ(s->getChildByTag(StoryController::TAG_EFFECT), nullptr);

    s->btnLeftTapped(); // back over the effect line, without a flash
    EXPECT_EQ(s->nowLine, 1);
    EXPECT_EQ(text(s), "line 1");
    EXPECT_TRUE(window(s)->isVisible());
    EXPECT_EQ(s->getChildByTag(StoryController::TAG_EFFECT), nullptr);
    EXPECT_EQ(plays(SE_EVOLUTION), flashSounds + 1);
}

TEST_F(StoryControllerTest, TwoEffectLinesInARowFlashInTurn)
{
    writeOpening({{"first"}, {kEffect}, {kEffect}, {"after"}});
    StoryController* s = open(StoryController::TYPE_OP);
    ASSERT_TRUE(s);
    const int flashSounds = plays(SE_EVOLUTION);
    s->btnRightTapped();
    runSeconds(1.45);
    EXPECT_EQ(s->nowLine, 2);
    EXPECT_FALSE(window(s)->isVisible()) << "the second effect line flashes in its turn";
    EXPECT_EQ(plays(SE_EVOLUTION), flashSounds + 2);
    runSeconds(1.4);
    EXPECT_EQ(s->nowLine, 3);
    EXPECT_EQ(text(s), "after");
    EXPECT_TRUE(window(s)->isVisible());
    // 3.35 s after the first flash began, but only about 1.95 s into the second, so one white
    // layer must still be there.
    runSeconds(0.5); // the first flash has gone, the second still whitens the screen
    EXPECT_NE(s->getChildByTag(StoryController::TAG_EFFECT), nullptr);
    // Past the end of the second flash as well, at about 3.4 s of its own time.
    runSeconds(1.5);
    EXPECT_EQ(s->getChildByTag(StoryController::TAG_EFFECT), nullptr);

    // One press goes back over both effect lines, from 3 to 0.
    s->btnLeftTapped(); // back over both
    EXPECT_EQ(s->nowLine, 0);
    EXPECT_EQ(text(s), "first");
    EXPECT_EQ(plays(SE_EVOLUTION), flashSounds + 2);
}

TEST_F(StoryControllerTest, EffectLineAtTheEndShowsCloseInsteadOfFlashing)
{
    // The flash ends by bringing up the next line, and here there is none. The last line therefore
    // shows as an empty text, so that close can be reached.
    writeOpening({{"first"}, {kEffect}});
    StoryController* s = open(StoryController::TYPE_OP);
    ASSERT_TRUE(s);
    const int flashSounds = plays(SE_EVOLUTION);
    s->btnRightTapped();
    EXPECT_TRUE(window(s)->isVisible());
    EXPECT_TRUE(shown(s, StoryText::TAG_CLOSE));
    EXPECT_EQ(text(s), "");
    EXPECT_EQ(s->getChildByTag(StoryController::TAG_EFFECT), nullptr);
    EXPECT_EQ(plays(SE_EVOLUTION), flashSounds);
    s->btnCloseTapped();
    // Zero is the value of TYPE_OP, the type this player was opened with.
    EXPECT_EQ(closed, std::vector<int>{0});
}

TEST_F(StoryControllerTest, SceneWithoutSpeakersPlaysOneEmptyLineWithClose)
{
    write("db_op_chara", "");
    write(getLocalizedFileName("db_op"), "");
    StoryController* s = open(StoryController::TYPE_OP);
    ASSERT_TRUE(s);
    // An empty table counts as one line, not none, so there is a last line and the scene can be
    // closed.
    EXPECT_EQ(s->lineNum, 1);
    EXPECT_TRUE(window(s)->isVisible());
    EXPECT_TRUE(shown(s, StoryText::TAG_CLOSE));
    EXPECT_FALSE(shown(s, StoryText::TAG_LEFT));
    EXPECT_FALSE(shown(s, StoryText::TAG_RIGHT));
    EXPECT_EQ(s->getChara(StoryController::TAG_CHARA_LEFT)->getBody(), nullptr);
    s->btnCloseTapped();
    EXPECT_EQ(closed, std::vector<int>{0});
}

TEST_F(StoryControllerTest, MissingTextsShowTheDataErrorAndEmptyLines)
{
    // Three speakers but one text: the length follows the speakers, and the missing texts are
    // shown empty.
    writeOpening(plainLines(3), 1);
    StoryController* s = open(StoryController::TYPE_OP);
    ASSERT_TRUE(s);
    // Two texts are missing, yet the error comes up once.
    ASSERT_EQ(engine::MessageBox::shown().size(), 1u);
    EXPECT_EQ(engine::MessageBox::shown()[0].title, StoryController::TXT_DATA_ERROR_TITLE);
    EXPECT_EQ(engine::MessageBox::shown()[0].message, StoryController::TXT_DATA_ERROR);
    EXPECT_EQ(s->lineNum, 3);
    EXPECT_EQ(text(s), "line 0");
    s->btnRightTapped();
    s->btnRightTapped();
    EXPECT_EQ(text(s), "");
    EXPECT_TRUE(shown(s, StoryText::TAG_CLOSE));
}

TEST_F(StoryControllerTest, LinesAreShownAsTheyStandNeverAsFormats)
{
    // The percent signs must come through unchanged; used as a format, %s and %d would call for
    // arguments that do not exist.
    writeOpening({{"100%s sure %d%n"}});
    StoryController* s = open(StoryController::TYPE_OP);
    ASSERT_TRUE(s);
    EXPECT_EQ(text(s), "100%s sure %d%n");
}

TEST_F(StoryControllerTest, CloseReportsTheTypeAndRemovesThePlayerOnce)
{
    struct Case {
        StoryController::Type type;
        int stage, number;
        bool lingers; // an ending stays 0.7 s
    } cases[] = {{StoryController::TYPE_OP, 0, 0, false},
                 {StoryController::TYPE_STAGE, 1, 1, false},
                 {StoryController::TYPE_END, 0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        closed.clear();
        // Holds the player through its own removal, as it is still called and asked for its parent
        // afterwards.
        engine::RefPtr<StoryController> s(open(c.type, c.stage, c.number));
        ASSERT_TRUE(s);
        s->btnSkipTapped();
        // The skip may be followed by a flash, which lasts about 3.2 s and would hold back the
        // close button.
        runSeconds(3.5); // past any flash on the way
        ASSERT_EQ(s->nowLine, s->lineNum - 1);
        const int buttonSounds = plays(SE_BUTTON01);
        press(s.get(), StoryText::TAG_CLOSE);
        EXPECT_EQ(closed, std::vector<int>{c.type});
        EXPECT_EQ(plays(SE_BUTTON01), buttonSounds + 1);
        // The opening and the stage scenes are out of the tree as soon as close returns; an ending
        // is still there.
        EXPECT_EQ(s->getParent() != nullptr, c.lingers);
        if (c.lingers) {
            // While the ending lingers its buttons are still in place, so a tap, a direct close
            // and a step back are each tried and must do nothing.
            press(s.get(), StoryText::TAG_CLOSE);
            s->btnCloseTapped();
            s->btnLeftTapped();
            EXPECT_EQ(closed.size(), 1u) << "close is one-shot";
            EXPECT_EQ(plays(SE_BUTTON01), buttonSounds + 1);
            EXPECT_EQ(s->nowLine, s->lineNum - 1) << "no button acts after the close";
            // The 0.7 s are tested from both sides: still there at 0.65 s, gone at 0.75 s.
            runSeconds(0.65);
            EXPECT_NE(s->getParent(), nullptr);
            runSeconds(0.1);
            EXPECT_EQ(s->getParent(), nullptr);
        }
        // Close on a player that has already left the scene must not report again.
        s->btnCloseTapped();
        EXPECT_EQ(closed.size(), 1u);
    }
}

TEST_F(StoryControllerTest, BackgroundAndMusicFollowTheKindOfScene)
{
    // Stage scenes take picture and music from the stage table, so the expected names are read
    // from it too. The opening and the endings have fixed pictures, and an ending's number,
    // counted from 1, picks its music.
    struct Case {
        StoryController::Type type;
        int stage, number;
        std::string back, bgm;
    } cases[] = {{StoryController::TYPE_OP, 0, 0, "bg_talk02.png", BGM_OPENING},
                 {StoryController::TYPE_STAGE, 3, 2, ParamLoader::getStageParam(15, 3) + ".png",
                  ParamLoader::getStageParam(14, 3) + ".mp3"},
                 {StoryController::TYPE_END, 0, 1, "bg_talk01.png", "bgm_end1.mp3"},
                 {StoryController::TYPE_END, 0, MAX_ENDING + 1, "bg_talk01.png", "bgm_end4.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.number);
        StoryController* s = open(c.type, c.stage, c.number);
        ASSERT_TRUE(s);
        auto* back = dynamic_cast<engine::Sprite*>(s->getChildByTag(StoryController::TAG_BACK));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getDumpPicture(), c.back);
        EXPECT_EQ(root->audioEngine->bgmName, c.bgm);
        EXPECT_TRUE(root->audioEngine->bgmLoop);
        s->removeFromParent();
    }
}

TEST_F(StoryControllerTest, SkipNeedsTheSceneSeenBefore)
{
    struct Case {
        StoryController::Type type;
        int stage, number;
    } cases[] = {{StoryController::TYPE_STAGE, 2, 2}, {StoryController::TYPE_END, 0, 3}};
    for (const Case& c : cases) {
        for (bool seen : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.type << " seen " << seen);
            // Scenes are numbered from 1 and the seen flags from 0: stage 2, scene 2 depends on
            // flag 1 of stage 2.
            if (c.type == StoryController::TYPE_STAGE)
                dm().setUnlockStory(c.stage, c.number - 1, seen);
            else
                dm().setCharaComplete(c.number - 1, seen);
            engine::RefPtr<StoryController> s = engine::makeRef<StoryController>();
            ASSERT_TRUE(s && s->init(c.type, c.stage, c.number));
            // Checked right after init(), without showing the scene, since the decision is made
            // there.
            EXPECT_EQ(s->isSkip, seen);
        }
    }
}

TEST_F(StoryControllerTest, SpeakersFollowThePositionOfTheLine)
{
    writeOpening({{"a", "L"}, {"b", "R"}, {"c", "LR"}, {"d", "N"}, {"e", "L", "0"}, {"f", "L", "ab_01_b"}});
    StoryController* s = open(StoryController::TYPE_OP);
    ASSERT_TRUE(s);
    StoryChara* left = s->getChara(StoryController::TAG_CHARA_LEFT);
    StoryChara* right = s->getChara(StoryController::TAG_CHARA_RIGHT);
    const engine::Color3B on{255, 255, 255};
    const engine::Color3B off{100, 100, 100};
    // The speaking side is lit and the other dimmed. Left stands in front, 20 against 10, only
    // when it speaks alone; for both or neither, right is in front.
    struct Expect {
        engine::Color3B left, right;
        int leftZ, rightZ;
    } expects[] = {{on, off, 20, 10}, {off, on, 10, 20}, {on, on, 10, 20}, {off, off, 10, 20}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Expect& e = expects[i];
        EXPECT_EQ(left->getBody()->getColor(), e.left);
        EXPECT_EQ(left->getFace()->getColor(), e.left);
        EXPECT_EQ(right->getBody()->getColor(), e.right);
        EXPECT_EQ(left->getLocalZOrder(), e.leftZ);
        EXPECT_EQ(right->getLocalZOrder(), e.rightZ);
        // The fourth press leaves the loop on the fifth line, whose left body is "0".
        s->btnRightTapped();
    }
    EXPECT_FALSE(left->getBody()->isVisible()) << "body \"0\" hides the figure";
    s->btnRightTapped();
    EXPECT_TRUE(left->getBody()->isVisible());
    // The figure comes back with the picture of the new line, not the one it had when it was
    // hidden.
    EXPECT_EQ(left->getBody()->getDumpPicture(), "chara_story_body_ab_01_b.png");
}

TEST_F(StoryControllerTest, EventPictureFollowsTheLine)
{
    std::vector<Line> lines = plainLines(4);
    lines[1].image = 3;
    lines[2].image = 3;
    writeOpening(lines);
    StoryController* s = open(StoryController::TYPE_OP);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getStoryImage(), nullptr) << "made with the first line that has one";
    s->btnRightTapped();
    StoryImage* image = s->getStoryImage();
    ASSERT_NE(image, nullptr);
    // The next line asks for the same picture number, so this very sprite must stay and not be
    // made again.
    engine::Sprite* picture = image->getImage();
    EXPECT_TRUE(picture->isVisible());
    s->btnRightTapped();
    EXPECT_EQ(image->getImage(), picture);
    EXPECT_TRUE(picture->isVisible());
    // The last line has image 0, which hides the picture but keeps the sprite.
    s->btnRightTapped();
    EXPECT_FALSE(picture->isVisible());
}

} // namespace

// The heroine's figure: her pictures and their places, the hit area of a
// touch, what a touch does (squash, sound, sparkle, petting count), the two
// idle loops on the virtual clock and the picture swap of an evolution.
#include "game/mainscreen/CharaMini.h"

#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/ParticleController.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

using engine::Vec2;

// Each test builds its own figure with makeChara and drives time by running frames, so waits of
// many seconds are exact frame counts. Tests that measure pictures call loadAtlases before
// building the figure.
class CharaMiniTest : public testsupport::GameFixture {
protected:
    // Gives an empty reference when init refuses, which is why the tests assert on the result
    // before touching its parts. The figure hangs on the root, so its actions advance with the
    // frames the tests run.
    engine::RefPtr<CharaMini> makeChara(int stage)
    {
        auto chara = engine::makeRef<CharaMini>();
        if (!chara || !chara->init(stage)) return {};
        root->addChild(chara, 30, 2);
        return chara;
    }

    // The stage table with the face count of some stages changed, put in
    // front of the shipped one.
    void useFaceCounts(std::vector<std::pair<int, std::string>> counts)
    {
        // The table is plain text with one value per line, so a count can be changed by replacing
        // a single line.
        std::ifstream in(std::string(AMBREVALE_SOURCE_DIR) + "/assets/tables/db_stage_param");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // Values are grouped by kind, MAX_STAGE lines each, and stages count from 1: stage 2 is
        // the second line of its block, offset 1. A table that is missing or too short makes at()
        // throw instead of writing out of range.
        for (const auto& [stage, count] : counts)
            lines.at(static_cast<size_t>(CharaMini::KIND_FACE_NUM * MAX_STAGE + stage - 1)) = count;
        const std::string dir = dataDir + "tables/";
        std::filesystem::create_directories(dir);
        std::ofstream out(dir + "db_stage_param");
        for (const auto& line : lines)
            out << line << '\n';
        // Closing flushes the lines to disk before the loader can open the table.
        out.close();
        auto& files = engine::FileUtils::getInstance();
        auto paths = files.getSearchPaths();
        // The first search path wins, so the changed copy hides the shipped table of the same
        // name.
        paths.insert(paths.begin(), dir);
        files.setSearchPaths(paths);
        // Values read before this point would otherwise still come from the cache.
        ParamLoader::clearCachesForTests();
    }

    // The face number shown, read from its picture name ("..._n.png").
    static int faceOf(const CharaMini& chara)
    {
        // The number follows the last underscore and atoi stops at the dot, so a name ending in
        // "_3.png" gives 3. A name without an underscore gives -1, which no expected face matches.
        const std::string name = chara.getFace()->getDumpPicture();
        const size_t us = name.rfind('_');
        return us == std::string::npos ? -1 : std::atoi(name.c_str() + us + 1);
    }
};

// Kinds 2 to 5 are the body, head, hair and face. The face entry is only a stem, so its callers
// pass a suffix such as "_1.png".
std::string pic(int kind, int stage, const std::string& suffix = ".png")
{
    return ParamLoader::getStageParam(kind, stage) + suffix;
}

TEST_F(CharaMiniTest, PartsStandAtTheirPlacesWithTheStagePictures)
{
    loadAtlases();
    auto chara = makeChara(3);
    ASSERT_TRUE(chara);
    const engine::Size vs = visible();
    // Places are relative to the parent: head and hair hang on the body, the face on the head.
    // Head and hair share one position and one anchor, while their z of 10 and -1 puts them in
    // front of and behind the body.
    struct Case {
        engine::Sprite* sprite;
        engine::Node* parent;
        int z, tag;
        Vec2 pos, anchor;
        std::string picture;
    } cases[] = {
        {chara->getBody(), chara.get(), 2, 0, {vs.width / 2 + 23, vs.height / 2 - 290}, {0.5f, 0}, pic(2, 3)},
        {chara->getHead(), chara->getBody(), 10, 1, {159, 328}, {0.5f, 0.608f}, pic(3, 3)},
        {chara->getHair(), chara->getBody(), -1, 2, {159, 328}, {0.5f, 0.608f}, pic(4, 3)},
        {chara->getFace(), chara->getHead(), 20, 3, {160, 270}, {0.5f, 0.5f}, pic(5, 3, "_1.png")},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.sprite, nullptr) << c.picture;
        EXPECT_EQ(c.sprite->getParent(), c.parent) << c.picture;
        EXPECT_EQ(c.sprite->getLocalZOrder(), c.z) << c.picture;
        EXPECT_EQ(c.sprite->getTag(), c.tag) << c.picture;
        EXPECT_FLOAT_EQ(c.sprite->getPositionX(), c.pos.x) << c.picture;
        EXPECT_FLOAT_EQ(c.sprite->getPositionY(), c.pos.y) << c.picture;
        EXPECT_FLOAT_EQ(c.sprite->getAnchorPoint().x, c.anchor.x) << c.picture;
        EXPECT_FLOAT_EQ(c.sprite->getAnchorPoint().y, c.anchor.y) << c.picture;
        EXPECT_EQ(c.sprite->getDumpPicture(), c.picture);
    }
    EXPECT_EQ(chara->getDescription(), "CharaMini");
    EXPECT_EQ(chara->getBody()->getNumberOfRunningActions(), 0u) << "no loop before startAction";
    EXPECT_EQ(chara->getHead()->getNumberOfRunningActions(), 0u);
}

TEST_F(CharaMiniTest, HitAreaIsTheBodyWidenedToOneAndAHalfWidths)
{
    loadAtlases();
    auto chara = makeChara(1);
    ASSERT_TRUE(chara);
    const engine::Sprite* body = chara->getBody();
    // The body's anchor is (0.5, 0), so its position is the middle of its lower edge and the
    // offsets below are measured from there.
    const Vec2 foot = body->getPosition();
    const float w = body->getContentSize().width;
    const float h = body->getContentSize().height;
    ASSERT_GT(w, 0);
    // One and a half widths reach 0.75 of a width to each side of the middle, so 0.74 is taken and
    // 0.76 is not. Upwards the area runs from the feet to the plain picture height.
    struct Case {
        Vec2 point;
        bool taken;
    } cases[] = {
        {foot + Vec2(0, h / 2), true},          // the middle of the body
        {foot + Vec2(w * 0.6f, h / 2), true},   // right of the picture, inside 1.5 widths
        {foot + Vec2(-w * 0.74f, 1), true},     // far left, at the feet
        {foot + Vec2(w * 0.76f, h / 2), false}, // beyond 1.5 widths
        {foot + Vec2(-w * 0.76f, h / 2), false},
        {foot + Vec2(0, h + 1), false}, // above the head: height is not widened
        {foot + Vec2(0, -1), false},    // below the feet
    };
    // Counted along with the cases, so a refused touch that still raised the petting count would
    // show in the last check.
    int taken = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(chara->tapBegin(c.point), c.taken) << c.point.x - foot.x << "," << c.point.y - foot.y;
        if (c.taken) ++taken;
    }
    EXPECT_EQ(dm().getCharaTapCount(), taken) << "only taken touches count";
}

TEST_F(CharaMiniTest, TouchCountsSoundsAndSparklesAtThePoint)
{
    auto chara = makeChara(1);
    ASSERT_TRUE(chara);
    // On the centre line, 10 above the feet: inside the area whatever the width of the picture.
    const Vec2 p = chara->getBody()->getPosition() + Vec2(0, 10);
    ASSERT_TRUE(chara->tapBegin(p));
    EXPECT_EQ(dm().getCharaTapCount(), 1);
    EXPECT_EQ(plays(SE_SPEAK), 1);
    engine::Node* sparkle = chara->getChildByTag(ParticleController::TAG_TAP_CHARA);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getPosition(), p);
    EXPECT_EQ(sparkle->getLocalZOrder(), ParticleController::Z_EFFECT);
}

TEST_F(CharaMiniTest, AtTheCapATouchStillSquashesAndSoundsButCountsNoMore)
{
    auto chara = makeChara(1);
    ASSERT_TRUE(chara);
    // The cap is written straight to the store, so a single touch is enough to try to pass it.
    dm().setCharaTapCount(MAX_CHARA_TAP_COUNT);
    ASSERT_TRUE(chara->tapBegin(chara->getBody()->getPosition() + Vec2(0, 10)));
    EXPECT_EQ(dm().getCharaTapCount(), MAX_CHARA_TAP_COUNT);
    EXPECT_EQ(plays(SE_SPEAK), 1);
    // 0.1 s is the length of the first squash step, which ends at 0.9. Reaching it shows that the
    // cap holds back only the count.
    testsupport::runSeconds(0.1);
    EXPECT_NEAR(chara->getHead()->getScaleY(), 0.9f, 0.01f);
}

TEST_F(CharaMiniTest, SquashStepsAndASecondTouchRestartsThem)
{
    auto chara = makeChara(1);
    ASSERT_TRUE(chara);
    engine::Sprite* head = chara->getHead();
    const Vec2 p = chara->getBody()->getPosition() + Vec2(0, 10);
    ASSERT_TRUE(chara->tapBegin(p));
    // Each entry is one step of 6 frames, 0.1 s at 60 frames a second. Only the height changes;
    // the width has to stay at 1 throughout.
    for (float y : CharaMini::POYON_SCALE_Y) {
        testsupport::runFrames(6);
        EXPECT_NEAR(head->getScaleY(), y, 0.01f);
        EXPECT_FLOAT_EQ(head->getScaleX(), 1.0f);
    }

    ASSERT_TRUE(chara->tapBegin(p));
    testsupport::runFrames(9); // halfway through the second step
    // Makes sure the head really is deformed here; at scale 1 the restart check below would pass
    // without any reset.
    ASSERT_GT(std::fabs(head->getScaleY() - 1.0f), 0.01f);
    ASSERT_TRUE(chara->tapBegin(p));
    // Checked before any frame runs, so tapBegin itself has to put the scale back. Otherwise an
    // interrupted squash would carry its leftover scale into the next one.
    EXPECT_FLOAT_EQ(head->getScaleY(), 1.0f) << "a new touch starts from scale 1";
    testsupport::runFrames(6);
    EXPECT_NEAR(head->getScaleY(), 0.9f, 0.01f);
    EXPECT_EQ(dm().getCharaTapCount(), 3);
}

// Seconds of the first frame within limit at which pred holds, or -1.
double firstTime(double limit, const std::function<bool()>& pred)
{
    // The condition is tested after each frame, so the earliest answer is 1/60 s. A limit of 4.5 s
    // gives 270 frames.
    for (int f = 1; f <= static_cast<int>(limit * 60); ++f) {
        testsupport::runFrames(1);
        if (pred()) return f / 60.0;
    }
    return -1;
}

TEST_F(CharaMiniTest, SwayEndsOnATouchAndComesBackOnlyWithStartAction)
{
    auto chara = makeChara(1);
    ASSERT_TRUE(chara);
    engine::Sprite* head = chara->getHead();
    auto swaying = [head] { return head->getRotation() != 0; };
    chara->startAction();
    EXPECT_TRUE(chara->isTapEnabled);
    // The limit leaves half a second beyond the longest wait. If no sway comes, the result is -1,
    // which fails the lower bound too.
    const double first = firstTime(4.5, swaying);
    EXPECT_GE(first, 2.0) << "the first sway waits 2 to 4 s";

    ASSERT_TRUE(chara->tapBegin(chara->getBody()->getPosition() + Vec2(0, 10)));
    EXPECT_EQ(head->getRotation(), 0);
    // A negative result means that none of the 1200 frames showed a rotation, five times the
    // longest wait before a sway.
    EXPECT_LT(firstTime(20, swaying), 0) << "no sway after a touch";
    EXPECT_GT(chara->getBody()->getNumberOfRunningActions(), 0u) << "the face loop goes on";

    // Called while the face loop is still running; the sway has to begin again with its full wait
    // of at least 2 s.
    chara->startAction();
    EXPECT_GE(firstTime(4.5, swaying), 2.0);

    // Stopping must leave the neutral pose as well as end the loops: no rotation, scale 1 and face
    // 1, whatever was showing at that moment.
    chara->stopAction();
    EXPECT_FALSE(chara->isTapEnabled);
    EXPECT_EQ(head->getRotation(), 0);
    EXPECT_EQ(head->getScale(), 1);
    EXPECT_EQ(faceOf(*chara), 1);
    EXPECT_EQ(chara->getBody()->getNumberOfRunningActions(), 0u);
    EXPECT_LT(firstTime(10, swaying), 0);
}

// The face shown over time: (face, seconds it stayed) for each change.
std::vector<std::pair<int, double>> faceRuns(const std::function<int()>& face, double seconds)
{
    // Until its run ends, an entry's second value holds the time the face appeared; the change
    // then turns it into a length. A face that came at 6.0 s and left at 9.5 s ends up as 3.5.
    std::vector<std::pair<int, double>> runs{{face(), 0}};
    for (int f = 1; f <= static_cast<int>(seconds * 60); ++f) {
        testsupport::runFrames(1);
        const int now = face();
        if (now == runs.back().first) continue;
        runs.back().second = f / 60.0 - runs.back().second;
        runs.push_back({now, f / 60.0});
    }
    runs.pop_back(); // still running
    return runs;
}

TEST_F(CharaMiniTest, FaceLoopAlternatesFaceOneAndAnotherFace)
{
    auto chara = makeChara(1);
    ASSERT_TRUE(chara);
    const int faces = std::atoi(ParamLoader::getStageParam(CharaMini::KIND_FACE_NUM, 1).c_str());
    // With at least three faces the loop has a real choice for the face that is not face 1.
    ASSERT_GE(faces, 3);
    chara->startAction();
    // A face 1 run and the run after it last about 15 s at most together, so 80 s holds five such
    // pairs, well over the six runs asked for.
    const auto runs = faceRuns([&] { return faceOf(*chara); }, 80);
    ASSERT_GE(runs.size(), 6u);
    for (size_t i = 0; i < runs.size(); ++i) {
        const auto [face, seconds] = runs[i];
        // The figure starts on face 1, so even entries are face 1 and odd ones another face. The
        // upper bounds allow one extra frame because a change is only seen at the end of a frame;
        // 1e-6 absorbs rounding.
        if (i % 2 == 0) {
            EXPECT_EQ(face, 1) << i;
            EXPECT_GE(seconds, 5.0 - 1e-6) << i;
            EXPECT_LE(seconds, 10.0 + 1.0 / 60) << i;
        } else {
            EXPECT_GE(face, 2) << i;
            EXPECT_LE(face, faces) << i;
            EXPECT_GE(seconds, 3.0 - 1e-6) << i;
            EXPECT_LE(seconds, 5.0 + 1.0 / 60) << i;
        }
    }
}

TEST_F(CharaMiniTest, EvolutionSwapsEveryPictureAndTheLoopsGoOnWithTheNewFaces)
{
    // Stage 1 keeps its several faces while stage 2 gets one, so a loop that went on with the old
    // stage's count would soon show a face other than 1.
    useFaceCounts({{2, "1"}});
    loadAtlases();
    auto chara = makeChara(1);
    ASSERT_TRUE(chara);
    engine::Sprite* body = chara->getBody();
    chara->startAction();
    testsupport::runSeconds(1);
    chara->evolusion(2);
    EXPECT_EQ(chara->stage, 2);
    EXPECT_EQ(chara->getBody(), body) << "swapped, not rebuilt";
    EXPECT_EQ(body->getDumpPicture(), pic(2, 2));
    EXPECT_EQ(chara->getHead()->getDumpPicture(), pic(3, 2));
    EXPECT_EQ(chara->getHair()->getDumpPicture(), pic(4, 2));
    EXPECT_EQ(chara->getFace()->getDumpPicture(), pic(5, 2, "_1.png"));
    EXPECT_GT(body->getNumberOfRunningActions(), 0u) << "the face loop was not restarted or stopped";

    // Stage 2 now has one face: every change of the loop keeps face 1.
    bool other = false;
    // 40 s covers at least two full rounds of the face loop, so several changes fall after the
    // evolution.
    for (int f = 0; f < 40 * 60; ++f) {
        testsupport::runFrames(1);
        if (chara->getFace()->getDumpPicture() != pic(5, 2, "_1.png")) other = true;
    }
    EXPECT_FALSE(other);
    EXPECT_GT(body->getNumberOfRunningActions(), 0u);
}

// Looking at the body is enough: head and hair are its children and the face is the head's child,
// so they are hidden and shown with it.
TEST_F(CharaMiniTest, ShowAndHideTakeTheWholeFigure)
{
    auto chara = makeChara(1);
    ASSERT_TRUE(chara);
    chara->hide();
    EXPECT_FALSE(chara->getBody()->isVisible());
    chara->show();
    EXPECT_TRUE(chara->getBody()->isVisible());
}

} // namespace

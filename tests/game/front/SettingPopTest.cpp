// The settings popup and its stepped sliders: the track geometry in both
// directions, touches on the gauge and the arrow, the stored and saved
// levels with the volumes they give at once, the notification switch, and
// the popup's place and close on the main screen.
#include "game/front/SettingPop.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/front/SettingSlider.h"
#include "game/mainscreen/MainLayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/ui/Button.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vec2;
using testsupport::runFrames;
using testsupport::runSeconds;

class SettingPopTest : public testsupport::GameFixture {
protected:
    MainLayer* buildMain()
    {
        todaysBonusTaken();
        dm().setInitPlay(1, true);
        dm().setUnlockStoryNowStage(0, true);
        dm().saveDataAll();
        engine::RefPtr<MainLayer> layer = engine::makeRef<MainLayer>();
        if (!layer || !layer->init(MainLayer::FROM_OTHER)) return nullptr;
        auto scene = engine::Scene::create();
        scene->addChild(layer);
        director->pushScene(scene);
        runFrames(2);
        return layer.get();
    }

    SettingPop* openSettings(MainLayer* main)
    {
        director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_MAIN_SETTING);
        runSeconds(1.0); // the show animation
        return dynamic_cast<SettingPop*>(main->getChildByTag(MainLayer::TAG_POP_SETTING));
    }

    // A point of the popup picture as a touch location.
    Vec2 onScreen(SettingPop* pop, Vec2 p) const
    {
        const engine::Size ps = pop->getPopup()->getContentSize();
        return Vec2(p.x + (visible().width - ps.width) / 2, p.y + (visible().height - ps.height) / 2);
    }

    void drag(Vec2 from, Vec2 to)
    {
        auto* d = director->getEventDispatcher();
        d->dispatchTouch(engine::TouchPhase::Began, 0, from);
        d->dispatchTouch(engine::TouchPhase::Moved, 0, to);
        d->dispatchTouch(engine::TouchPhase::Ended, 0, to);
    }

    // The game map as written in its file.
    engine::ValueMap savedGameMap() { return dm().load(GameDM::FILE_GAME); }

    std::vector<std::string> notificationCalls() const
    {
        std::vector<std::string> out;
        for (const auto& c : host::CallLog::instance().find("notifications"))
            out.push_back(c.call + (c.args.empty() ? "" : " " + c.args.back()));
        return out;
    }
};

engine::RefPtr<SettingSlider> slider(int levels, int level)
{
    engine::RefPtr<SettingSlider> s = engine::makeRef<SettingSlider>();
    if (!s) return {};
    s->init("setting01.png", "setting03.png", Vec2(332, 536), levels, level);
    return s;
}

TEST_F(SettingPopTest, LevelsAndTrackPointsMatchBothWays)
{
    struct Case {
        int levels;
        int level;
        Vec2 point;
    };
    const Case points[] = {
        {3, 0, {700, 536}}, {3, 1, {516, 548}}, {3, 2, {332, 560}},
        {2, 0, {700, 536}}, {2, 1, {332, 560}}, {1, 0, {700, 536}}, // one level: no division by zero
    };
    for (const Case& c : points) {
        auto s = slider(c.levels, c.level);
        ASSERT_TRUE(s);
        const Vec2 p = s->levelToPoint(c.level);
        EXPECT_FLOAT_EQ(p.x, c.point.x) << c.levels << "/" << c.level;
        EXPECT_FLOAT_EQ(p.y, c.point.y) << c.levels << "/" << c.level;
        EXPECT_FLOAT_EQ(s->getArrow()->getPosition().x, c.point.x) << "the arrow starts on its level";
        EXPECT_EQ(s->tapPointToLevel(p), c.level) << "a level's own point reads back as that level";
    }

    struct Tap {
        int levels;
        float dx; // from the track's left end
        int level;
    };
    const Tap taps[] = {{3, 10, 2},  {3, 122, 2}, {3, 124, 1}, {3, 184, 1}, {3, 300, 0},
                        {3, -50, 2}, {3, 500, 0}, {2, 183, 1}, {2, 185, 0}, {1, 10, 0}};
    for (const Tap& t : taps) {
        auto s = slider(t.levels, 0);
        EXPECT_EQ(s->tapPointToLevel(Vec2(332 + t.dx, 540)), t.level) << t.levels << " levels, +" << t.dx;
    }
    EXPECT_EQ(slider(3, 7)->level, 2) << "a start level out of range is held to the track";
}

TEST_F(SettingPopTest, OpensFromTheMenuWithTheStoredLevelsAndClosesWithTwo)
{
    MainLayer* main = buildMain();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->running);
    SettingPop* pop = openSettings(main);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getLocalZOrder(), MainLayer::Z_POP);
    EXPECT_FALSE(main->running);

    struct Row {
        int tag;
        int levels;
        int level;
        Vec2 arrow;
    };
    const Row rows[] = {{SettingPop::TAG_SLIDER_BGM, 3, 1, {516, 548}},
                        {SettingPop::TAG_SLIDER_SE, 3, 2, {332, 429}},
                        {SettingPop::TAG_SLIDER_NOTIF, 2, 1, {332, 167}}};
    for (const Row& r : rows) {
        SettingSlider* s = pop->getSlider(r.tag);
        ASSERT_NE(s, nullptr) << r.tag;
        EXPECT_EQ(s->levelCount, r.levels) << r.tag;
        EXPECT_EQ(s->level, r.level) << r.tag;
        EXPECT_EQ(s->getArrow()->getPosition(), r.arrow) << r.tag;
    }
    EXPECT_EQ(pop->getSlider(SettingPop::TAG_SLIDER_VOICE), nullptr) << "no voices in this build";

    // A second request while it is open shows the same popup.
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_MAIN_SETTING);
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_POP_SETTING), pop);

    int closes = 0;
    const auto inner = pop->closeCallback;
    pop->closeCallback = [&closes, inner](int r) {
        EXPECT_EQ(r, SettingPop::RESULT_CLOSE);
        ++closes;
        inner(r);
    };
    engine::Node* close = pop->getPopup()->getChildByTag(SettingPop::TAG_CLOSE);
    ASSERT_NE(dynamic_cast<engine::Button*>(close), nullptr);
    const Vec2 at = onScreen(pop, close->getPosition());
    tap(at);
    tap(at);
    runSeconds(1.0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_POP_SETTING), nullptr);
    EXPECT_TRUE(main->running) << "the general close with 2 lets the game run again";
}

TEST_F(SettingPopTest, SliderTouchesStoreSaveAndApplyAtOnce)
{
    loadAtlases();
    MainLayer* main = buildMain();
    ASSERT_NE(main, nullptr);
    auto* sound = InitScene::sound();
    ASSERT_NE(sound->bgmId, engine::AudioEngine::INVALID_AUDIO_ID) << "the stage music plays";
    SettingPop* pop = openSettings(main);
    ASSERT_NE(pop, nullptr);

    // Music: a tap 10 px right of the track's left end is the full level.
    tap(onScreen(pop, Vec2(342, 536)));
    EXPECT_EQ(dm().getVolumeLevelBGM(), 2);
    EXPECT_EQ(savedGameMap()["VolumeBgm"].asString(), "2");
    EXPECT_FLOAT_EQ(sound->volumeBgm, AudioEngineMN::VOLUME_BGM[2]);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getVolume(sound->bgmId), AudioEngineMN::VOLUME_BGM[2])
        << "the playing music follows at once";
    EXPECT_EQ(pop->getSlider(SettingPop::TAG_SLIDER_BGM)->getArrow()->getPosition(), Vec2(332, 560));

    // Effects: dragging the arrow past the right end stores silence and
    // plays the button sound as a sample.
    const int buttonSounds = plays(SE_BUTTON01);
    drag(onScreen(pop, Vec2(332, 429 + 20)), onScreen(pop, Vec2(900, 420)));
    EXPECT_EQ(dm().getVolumeLevelSE(), 0);
    EXPECT_EQ(savedGameMap()["VolumeSe"].asString(), "0");
    EXPECT_FLOAT_EQ(sound->volumeSe, 0.0f);
    EXPECT_EQ(plays(SE_BUTTON01), buttonSounds + 1);
    EXPECT_EQ(pop->getSlider(SettingPop::TAG_SLIDER_SE)->getArrow()->getPosition(), Vec2(700, 405));

    // A release on the level already set calls nothing; a touch on neither
    // the arrow nor the gauge is not taken.
    tap(onScreen(pop, Vec2(690, 405)));
    tap(onScreen(pop, Vec2(200, 470)));
    EXPECT_EQ(plays(SE_BUTTON01), buttonSounds + 1);

    // Notifications: off cancels both reminders; on again schedules nothing.
    host::CallLog::instance().clear();
    tap(onScreen(pop, Vec2(650, 143)));
    EXPECT_FALSE(dm().isNotifEnabled());
    EXPECT_EQ(savedGameMap()["NotifEnabled"].asString(), "0");
    EXPECT_EQ(notificationCalls(),
              (std::vector<std::string>{"cancel " + std::to_string(LOCAL_NOTIF_TAG_EXP_LARGE),
                                        "cancel " + std::to_string(LOCAL_NOTIF_TAG_ID_GACHA)}));
    tap(onScreen(pop, Vec2(340, 143)));
    EXPECT_TRUE(dm().isNotifEnabled());
    EXPECT_EQ(savedGameMap()["NotifEnabled"].asString(), "1");
    EXPECT_EQ(notificationCalls().size(), 2u);
}

} // namespace

// The tracks carry their end marks below them, so their pictures are tall;
// a tap on the seam between two rows must still move one slider at most.
TEST_F(SettingPopTest, TapBetweenTwoRowsMovesOneSliderAtMost)
{
    loadAtlases();
    MainLayer* main = buildMain();
    ASSERT_NE(main, nullptr);
    SettingPop* pop = openSettings(main);
    ASSERT_NE(pop, nullptr);
    for (float x : {350.0f, 690.0f}) {
        SCOPED_TRACE(x);
        dm().setVolumeLevelBGM(1);
        dm().setVolumeLevelSE(1);
        pop->getSlider(SettingPop::TAG_SLIDER_BGM)->level = 1;
        pop->getSlider(SettingPop::TAG_SLIDER_SE)->level = 1;
        tap(onScreen(pop, Vec2(x, (536.0f + 405.0f) / 2)));
        EXPECT_LE((dm().getVolumeLevelBGM() != 1) + (dm().getVolumeLevelSE() != 1), 1);
    }
}

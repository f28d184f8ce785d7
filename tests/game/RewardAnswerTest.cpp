// Every reward that waits for a video or a post takes one answer for each
// one it started. The video bridge and the share relay already drop a report
// that comes twice, so here the reward's own completion event is sent again
// straight to it, after the first reward has settled, and once with nothing
// started: each time one payment, one item popup and one save at most.
#include "game/dressgacha/GachaLayer.h"
#include "game/dressgacha/GachaPlayButton.h"
#include "game/dressgacha/GachaResultPop.h"
#include "game/dressgacha/ShopMovieAdButton.h"
#include "game/dressgacha/ShopPopup.h"
#include "game/frame/SNSCustom.h"
#include "game/mainscreen/ExpLRecoverController.h"
#include "game/mainscreen/ExpLRecoverPop.h"
#include "game/rewards/AdChara.h"
#include "game/rewards/AdCharaMoviePop.h"
#include "game/rewards/EvolutionPop.h"
#include "game/rewards/GetPop.h"
#include "game/rewards/InfoChara.h"
#include "game/rewards/InfoMoviePop.h"
#include "game/rewards/InfoSnsPop.h"
#include "game/rewards/NadeNadePop.h"

#include "engine/io/AtomicFile.h"
#include "engine/ui/Button.h"
#include "host/scripted/ScriptedActivity.h"

#include "tests/game/rewards/VisitorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;
using testsupport::worldCentre;

namespace {

constexpr int kGems = 5;

class RewardAnswerTest;

// One reward: its owner built as its screen builds it, the video or post
// started through it, the host's answer, and what it pays.
struct Reward {
    const char* name;
    const char* event; // what the bridge sends the owner when the video or post ends
    void (*build)(RewardAnswerTest&);
    void (*start)(RewardAnswerTest&);
    void (*answer)(RewardAnswerTest&);
    double settle; // seconds from the answer until its item popup is up
    int (*paid)(RewardAnswerTest&);
    int (*popups)(RewardAnswerTest&);
    // The popup closed, when the owner takes no new play while it is up.
    void (*closePopup)(RewardAnswerTest&) = nullptr;
};

void PrintTo(const Reward& r, std::ostream* os)
{
    *os << r.name;
}

class RewardAnswerTest : public testsupport::VisitorFixture, public ::testing::WithParamInterface<Reward> {
public:
    // For the table's steps.
    using GameFixture::dm;
    using VisitorFixture::count;
    using VisitorFixture::host;
    using VisitorFixture::makeAd;
    using VisitorFixture::makeInfo;
    using VisitorFixture::play;
    using VisitorFixture::returningPlayer;
    using VisitorFixture::video;
    using VisitorFixture::videoReady;

    void SetUp() override
    {
        VisitorFixture::SetUp();
        SNSCustom::resetForTests();
        for (const char* name : {CUSTOM_EVENT_EXPL_MENU_RECOVER})
            listeners.push_back(
                director->getEventDispatcher()->addCustomEventListener(name, [this, name](EventCustom* e) {
                    heard.push_back({name, e->getUserData()});
                }));
        dm().setItemGem(kGems);
        dm().saveSubData();
        atomicfile::setSavedHookForTests(
            [this](const std::string& path) { ++writes[std::filesystem::path(path).filename().string()]; });
    }
    void TearDown() override
    {
        atomicfile::setSavedHookForTests({});
        part = nullptr;
        SNSCustom::resetForTests();
        VisitorFixture::TearDown();
    }

    static host::ScriptedActivity& activity()
    {
        return dynamic_cast<host::ScriptedActivity&>(host::Services::activity());
    }
    int children(Node* parent, int tag)
    {
        int n = 0;
        for (Node* c : parent->getChildren()) {
            auto* pop = dynamic_cast<MMBasePopup*>(c);
            n += pop && c->getTag() == tag && !pop->isClosing();
        }
        return n;
    }
    void tapButton(Node* n)
    {
        ASSERT_NE(n, nullptr);
        tap(worldCentre(n));
    }
    template <class T> T* as() { return dynamic_cast<T*>(part.get()); }

    // The visitor tapped where it stands: its offer is open.
    void infoOffer(bool video)
    {
        dm().infoMovieFlg = video;
        returningPlayer(3600, 0);
        videoReady();
        auto info = makeInfo();
        part = info;
        play(info.get(), true);
        runSeconds(InfoChara::MOVE_IN_TIME + 0.1);
        ASSERT_TRUE(
            info->touchBegan(info->getChara(info->getCharaIndex())->getCharaPos(InfoChara::CHARA_WALK)));
        runSeconds(0.5);
    }
    // A button of a visitor's offer popup.
    Node* popupButton(int popupTag, int buttonTag)
    {
        auto* pop = dynamic_cast<MMBasePopup*>(host->getChildByTag(popupTag));
        return pop ? pop->getPopup()->getChildByTag(buttonTag) : nullptr;
    }

    RefPtr<Node> part;
    std::map<std::string, int> writes;
    int closedPopups = 0;
};

// The host's answers, delivered on the next frame.
void watched(RewardAnswerTest& t)
{
    t.video().answerVideo(host::VideoAnswer::Complete);
    runFrames(2);
}
void posted(RewardAnswerTest& t)
{
    t.activity().answerPost(true);
    runFrames(2);
}
// Rewards of 3 gems, and the item popups asked of the main screen.
int gemsPaid(RewardAnswerTest& t)
{
    return (t.dm().getItemGem() - kGems) / 3;
}
int itemPopupsAsked(RewardAnswerTest& t)
{
    return t.count(CUSTOM_EVENT_POP_GET_OPEN);
}

const Reward kRewards[] = {
    {"SpecialFoodRefill", CUSTOM_EVENT_MOVIE_COMPLETE_EXPL_RECOVER,
     [](RewardAnswerTest& t) {
         auto c = engine::makeRef<ExpLRecoverController>();
         t.part = c;
         t.host->addChild(c, 1000, 19);
         // Out of special food, as a game that used its last one has saved.
         t.dm().setFoodSpecial(0);
         t.dm().saveSubData();
         t.videoReady();
         runFrames(70); // the rest period's first check offers the video
         ASSERT_TRUE(c->movieEnabled);
     },
     [](RewardAnswerTest& t) {
         auto* c = t.as<ExpLRecoverController>();
         ASSERT_TRUE(c->checkShowExpLRecoverPopup());
         runFrames(30);
         ASSERT_NE(c->getPopup(), nullptr);
         t.tapButton(c->getPopup()->getMenuButton(ExpLRecoverPop::TAG_MOVIE));
         ASSERT_TRUE(c->moviePending);
     },
     watched, 0.5, [](RewardAnswerTest& t) { return t.count(CUSTOM_EVENT_EXPL_MENU_RECOVER); },
     [](RewardAnswerTest& t) { return t.children(t.part.get(), ExpLRecoverController::TAG_END_POP); }},

    {"InfoVisitorVideo", CUSTOM_EVENT_MOVIE_COMPLETE_INFO_CHARA,
     [](RewardAnswerTest& t) { t.infoOffer(true); },
     [](RewardAnswerTest& t) {
         t.tapButton(t.popupButton(InfoCharaController::TAG_INFO_MOVIE_POP, InfoMoviePop::TAG_MOVIE));
     },
     watched, 0.5, gemsPaid, itemPopupsAsked},

    {"InfoVisitorPost", CUSTOM_EVENT_TWITTER_COMPLETE_INFOCHARA,
     [](RewardAnswerTest& t) { t.infoOffer(false); },
     [](RewardAnswerTest& t) {
         t.tapButton(t.popupButton(InfoCharaController::TAG_INFO_SNS_POP, InfoSnsPop::TAG_SHARE));
     },
     posted, 0.5, gemsPaid, itemPopupsAsked},

    {"AdVisitorVideo", CUSTOM_EVENT_MOVIE_COMPLETE_AD_CHARA,
     [](RewardAnswerTest& t) {
         t.returningPlayer(0, 3600);
         t.videoReady();
         auto ad = t.makeAd();
         t.part = ad;
         t.play(ad.get(), true);
         runSeconds(1);
         ASSERT_TRUE(ad->touchBegan(ad->getChara()->getSprite()->getPosition()));
         t.play(ad.get(), false); // what the main screen's stop does
         runSeconds(0.5);
     },
     [](RewardAnswerTest& t) {
         t.tapButton(t.popupButton(AdCharaController::TAG_AD_MOVIE_POP, AdCharaMoviePop::TAG_MOVIE));
     },
     watched, 0.5, gemsPaid, itemPopupsAsked},

    // A play paid by a video spends one of the two video plays.
    {"GachaVideoPlay", CUSTOM_EVENT_MOVIE_COMPLETE_GACHA,
     [](RewardAnswerTest& t) {
         t.dm().setGachaEnable(false);
         t.dm().setGachaMovieCount(2);
         t.dm().saveGameData();
         UserDefault::getInstance().setInt64ForKey("TimeNo7", Clock::instance().wallSecondsInt());
         t.video().setVideoReady(true);
         auto layer = engine::makeRef<GachaLayer>();
         t.part = layer;
         t.host->addChild(layer);
         runSeconds(0.6);
     },
     [](RewardAnswerTest& t) {
         t.as<GachaLayer>()->getPlayButton()->onPlayTap();
         ASSERT_TRUE(t.as<GachaLayer>()->getPlayButton()->isMoviePending());
     },
     watched, 8.0, [](RewardAnswerTest& t) { return 2 - t.dm().getGachaMovieCount(); },
     [](RewardAnswerTest& t) {
         return t.closedPopups + t.children(t.part.get(), GachaLayer::TAG_RESULT_POP);
     },
     [](RewardAnswerTest& t) {
         auto* pop = dynamic_cast<GachaResultPop*>(t.part->getChildByTag(GachaLayer::TAG_RESULT_POP));
         ASSERT_NE(pop, nullptr);
         t.tapButton(pop->getPopup()->getChildByTag(GachaResultPop::TAG_CLOSE));
         runSeconds(1.5);
         ASSERT_EQ(t.as<GachaLayer>()->phase, GachaLayer::PHASE_IDLE);
         ++t.closedPopups;
     }},

    {"ShopVideo", CUSTOM_EVENT_MOVIE_COMPLETE_SHOP_BUTTON,
     [](RewardAnswerTest& t) {
         t.video().setVideoReady(true);
         auto shop = engine::makeRef<ShopPopup>();
         t.part = shop;
         t.host->addChild(shop, 1000, 25);
         shop->startShowPopup();
         runSeconds(0.6);
         ASSERT_TRUE(shop->getMovieButton()->movieReady);
     },
     [](RewardAnswerTest& t) { t.tapButton(t.as<ShopPopup>()->getMovieButton()->getButton()); }, watched, 0.5,
     gemsPaid, itemPopupsAsked},

    {"EvolutionVideo", CUSTOM_EVENT_MOVIE_COMPLETE_EVOLUTION_POP,
     [](RewardAnswerTest& t) {
         t.video().setVideoReady(true);
         RefPtr<EvolutionPop> pop = engine::makeRef<EvolutionPop>();
         ASSERT_TRUE(pop);
         pop->init(2);
         t.part = pop;
         t.host->addChild(pop, 1000, 24);
         pop->startShowPopup();
         runSeconds(5); // both buttons have come in
     },
     [](RewardAnswerTest& t) {
         t.tapButton(t.as<EvolutionPop>()->getPopup()->getChildByTag(EvolutionPop::TAG_MOVIE));
     },
     watched, 0.5, gemsPaid, itemPopupsAsked},

    {"PettingPost", CUSTOM_EVENT_TWITTER_COMPLETE_NADENADE,
     [](RewardAnswerTest& t) {
         auto pop = engine::makeRef<NadeNadePop>();
         t.part = pop;
         t.host->addChild(pop, 50, 5);
         pop->startShowPopup();
         runSeconds(0.5);
     },
     [](RewardAnswerTest& t) { t.as<NadeNadePop>()->onShare(); }, posted, 0.5, gemsPaid,
     [](RewardAnswerTest& t) { return t.children(t.part.get(), NadeNadePop::TAG_GET_POP); }},
};

TEST_P(RewardAnswerTest, AnAnswerSentAgainPaysNothingMore)
{
    const Reward& r = GetParam();
    r.build(*this);
    ASSERT_TRUE(part);
    r.start(*this);
    ASSERT_FALSE(HasFatalFailure());
    writes.clear();
    r.answer(*this);
    runSeconds(r.settle);
    EXPECT_EQ(r.paid(*this), 1);
    EXPECT_EQ(r.popups(*this), 1);
    EXPECT_EQ(writes[GameDM::FILE_SUB], 1) << "the payment is saved once";
    const auto firstWrites = writes;

    if (r.closePopup) r.closePopup(*this);
    director->getEventDispatcher()->dispatchCustomEvent(r.event, Value(true));
    runFrames(1);
    runSeconds(r.settle);
    EXPECT_EQ(r.paid(*this), 1) << "the second answer paid again";
    EXPECT_EQ(r.popups(*this), 1) << "the second answer opened another item popup";
    EXPECT_EQ(writes, firstWrites) << "the second answer saved again";
}

TEST_P(RewardAnswerTest, AnAnswerWithNothingStartedPaysNothing)
{
    const Reward& r = GetParam();
    r.build(*this);
    ASSERT_TRUE(part);
    ASSERT_FALSE(HasFatalFailure());
    writes.clear();
    director->getEventDispatcher()->dispatchCustomEvent(r.event, Value(true));
    runFrames(1);
    runSeconds(r.settle);
    EXPECT_EQ(r.paid(*this), 0);
    EXPECT_EQ(r.popups(*this), 0);
    EXPECT_TRUE(writes.empty()) << writes.begin()->first << " saved";
}

INSTANTIATE_TEST_SUITE_P(Rewards, RewardAnswerTest, ::testing::ValuesIn(kRewards),
                         [](const ::testing::TestParamInfo<Reward>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

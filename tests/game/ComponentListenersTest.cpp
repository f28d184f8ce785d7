// The parts of the screens that hear custom events take their listeners
// with them when they go: an answer that comes after (a video, a post, a
// countdown, a menu check) reaches nobody, and the dispatcher is left as it
// was before the part was built. A listener left behind would call into a
// freed object, which the sanitizer build sees only when something is
// dispatched after the part is gone: so the dispatcher's listeners are
// counted before the part is built and after it went, for every class of
// the game that registers any, and then every one of its events is sent.
#include "game/dressgacha/DressButton.h"
#include "game/dressgacha/DressLayer.h"
#include "game/dressgacha/GachaPlayButton.h"
#include "game/dressgacha/ShopButton.h"
#include "game/dressgacha/ShopMovieAdButton.h"
#include "game/dressgacha/ShopPopup.h"
#include "game/frame/GameConst.h"
#include "game/mainscreen/EsaController.h"
#include "game/mainscreen/ExpCounter.h"
#include "game/mainscreen/ExpLRecoverController.h"
#include "game/mainscreen/ExpLargeButton.h"
#include "game/mainscreen/MainLayer.h"
#include "game/rewards/AdCharaController.h"
#include "game/rewards/EvolutionPop.h"
#include "game/rewards/InfoCharaController.h"
#include "game/rewards/InfoMoviePop.h"
#include "game/rewards/InfoSnsPop.h"
#include "game/rewards/NadeNadePop.h"
#include "game/story/DataButton.h"

#include "engine/io/UserDefault.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MessageBox.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using engine::makeRef;
using testsupport::runFrames;

namespace {

// A part as its screen builds it (both steps of its creation, inside a host
// layer that stands for its screen), and the custom events it hears.
struct Part {
    const char* name;
    RefPtr<Node> (*build)(Node* host);
    std::vector<std::string> events;
};

template <class T> RefPtr<Node> plain(Node*)
{
    return makeRef<T>();
}

template <class T, int N> RefPtr<Node> withValue(Node*)
{
    auto part = makeRef<T>();
    if (part) part->init(N);
    return part;
}

// The visitors put their figures on the screen's layer beside themselves.
template <class T> RefPtr<Node> onHost(Node* host)
{
    auto part = makeRef<T>();
    if (part) part->init(host, 20);
    return part;
}

const Part kParts[] = {
    {"EsaController", withValue<EsaController, 1>, {CUSTOM_EVENT_ESA_CHECK_RESHOW}},
    {"ExpCounter", plain<ExpCounter>, {CUSTOM_EVENT_EXP_COUNTER_ADD, CUSTOM_EVENT_EXP_COUNTER_ADD_SP}},
    {"ExpLargeButton", plain<ExpLargeButton>, {CUSTOM_EVENT_EXPL_MENU_RECOVER}},
    {"ExpLRecoverController",
     plain<ExpLRecoverController>,
     {CUSTOM_EVENT_CHECK_POP_EXPL_RECOVER_OPEN, CUSTOM_EVENT_EXPL_RECOVER_FROM_ITEM,
      CUSTOM_EVENT_EXPL_RECOVER_FROM_MOVIE, CUSTOM_EVENT_MOVIE_COMPLETE_EXPL_RECOVER}},
    {"DataButton", plain<DataButton>, {CUSTOM_EVENT_MENU_DATA_CHECK_SHOW_NEW}},
    {"DressButton", plain<DressButton>, {CUSTOM_EVENT_MENU_DRESS_CHECK_SHOW_NEW}},
    {"DressLayer", plain<DressLayer>, {CUSTOM_EVENT_POP_SHOP_OPEN, CUSTOM_EVENT_POP_GET_OPEN}},
    {"GachaPlayButton",
     plain<GachaPlayButton>,
     {CUSTOM_EVENT_MOVIE_COMPLETE_GACHA, CUSTOM_EVENT_APP_FOREGROUND}},
    {"ShopButton", plain<ShopButton>, {CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION}},
    {"ShopMovieAdButton",
     plain<ShopMovieAdButton>,
     {CUSTOM_EVENT_MOVIE_COMPLETE_SHOP_BUTTON, CUSTOM_EVENT_APP_FOREGROUND}},
    // With its video button inside.
    {"ShopPopup",
     plain<ShopPopup>,
     {CALLBACK_IAP_PRICE_FOR_POP, CALLBACK_IAP_FOR_POP, CUSTOM_EVENT_APP_FOREGROUND,
      CUSTOM_EVENT_MOVIE_COMPLETE_SHOP_BUTTON}},
    {"NadeNadePop", plain<NadeNadePop>, {CUSTOM_EVENT_TWITTER_COMPLETE_NADENADE}},
    {"EvolutionPop",
     withValue<EvolutionPop, 2>,
     {CUSTOM_EVENT_MOVIE_COMPLETE_EVOLUTION_POP, CUSTOM_EVENT_TWITTER_COMPLETE_EVOLUTION}},
    {"InfoMoviePop", withValue<InfoMoviePop, 1>, {CUSTOM_EVENT_COUNT_POP_INFO}},
    {"InfoSnsPop", withValue<InfoSnsPop, 1>, {CUSTOM_EVENT_COUNT_POP_INFO}},
    {"InfoCharaController",
     onHost<InfoCharaController>,
     {CUSTOM_EVENT_MOVIE_COMPLETE_INFO_CHARA, CUSTOM_EVENT_MOVIE_LOADED, CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL,
      CUSTOM_EVENT_TWITTER_COMPLETE_INFOCHARA}},
    {"AdCharaController",
     onHost<AdCharaController>,
     {CUSTOM_EVENT_MOVIE_COMPLETE_AD_CHARA, CUSTOM_EVENT_MOVIE_LOADED, CUSTOM_EVENT_ADCHARA_SHOW_CANCEL}},
    // The screen itself, as its first step leaves it: a screen that is
    // dropped without leaving takes its own listeners too.
    {"MainLayer", plain<MainLayer>, MainLayer::customEventNames()},
};

// Holders of listeners that are not parts of a screen: the share relay
// lives for the whole run and keeps one listener, replaced at each post.
const std::set<std::string> kProcessWide = {"SNSCustom"};

// The game's classes that register custom listeners, found in their source
// (one class per file pair): a listener group member or a direct registration.
std::set<std::string> listeningClasses()
{
    namespace fs = std::filesystem;
    static const std::regex registers(R"(CustomListenerGroup\s+\w+\s*;|addCustomEventListener\s*\()");
    std::set<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(AMBREVALE_SOURCE_DIR) / "game")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        if (std::regex_search(text.str(), registers)) out.insert(entry.path().stem().string());
    }
    return out;
}

class ComponentListenersTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        UserDefault::getInstance().resetForTests();
        GameFixture::SetUp();
        todaysBonusTaken();
    }
    void TearDown() override
    {
        MessageBox::closeAll();
        MessageBox::clearRecord();
        GameFixture::TearDown();
        UserDefault::getInstance().resetForTests();
    }

    // Custom listeners only: touch listeners go with their nodes.
    size_t listeners() const
    {
        return director->getEventDispatcher()->listenerCount(EventListener::Type::Custom);
    }

    // Every payload the parts read: a result, a countdown, a request list.
    void dispatchAll(const Part& part)
    {
        auto* d = director->getEventDispatcher();
        for (const std::string& name : part.events) {
            d->dispatchCustomEvent(name, Value(true));
            d->dispatchCustomEvent(name, Value(3));
            d->dispatchCustomEvent(name, Value(ValueVector{Value(1), Value(1), Value(0)}));
        }
    }

    // The part inside a layer of its own, on the running scene; the layer
    // is returned, and with it goes everything the part put on its screen.
    RefPtr<Node> buildOnScreen(const Part& part)
    {
        RefPtr<Node> host = Layer::create();
        root->addChild(host, 1000);
        RefPtr<Node> node = part.build(host.get());
        if (!node) {
            host->removeFromParent();
            return {};
        }
        if (!node->getParent()) host->addChild(node, 1000);
        runFrames(1);
        return host;
    }
};

TEST_F(ComponentListenersTest, EveryClassThatListensIsInTheTable)
{
    const std::set<std::string> found = listeningClasses();
    EXPECT_GE(found.size(), std::size(kParts)) << "the source scan found too little";
    std::set<std::string> listed(kProcessWide);
    for (const Part& part : kParts)
        listed.insert(part.name);
    for (const std::string& name : found)
        EXPECT_TRUE(listed.count(name)) << name << " registers listeners and is not checked here";
}

TEST_F(ComponentListenersTest, APartThatGoesTakesItsListenersWithIt)
{
    auto* d = director->getEventDispatcher();
    for (const Part& part : kParts) {
        SCOPED_TRACE(part.name);
        // Only the part's own listeners hold these names from here on, so
        // what is left after removing them by name is what was there before.
        for (const std::string& name : part.events)
            d->removeCustomEventListeners(name);
        const size_t before = listeners();

        // The table names everything the part hears.
        {
            RefPtr<Node> host = buildOnScreen(part);
            ASSERT_TRUE(host);
            EXPECT_GT(listeners(), before) << "the part registered nothing";
            for (const std::string& name : part.events)
                d->removeCustomEventListeners(name);
            EXPECT_EQ(listeners(), before) << "the part hears a name the table does not give";
            host->removeFromParent();
        }
        runFrames(1);
        ASSERT_EQ(listeners(), before);

        RefPtr<Node> host = buildOnScreen(part);
        ASSERT_TRUE(host);
        const size_t built = listeners();
        EXPECT_GT(built, before);
        host->removeFromParent();
        host = nullptr;
        runFrames(1);
        EXPECT_EQ(listeners(), before)
            << built - before << " registered, " << listeners() - before << " left behind when the part went";

        const size_t children = root->getChildrenCount();
        dispatchAll(part);
        runFrames(10);
        EXPECT_EQ(root->getChildrenCount(), children) << "an event after the part went opened something";
        EXPECT_EQ(listeners(), before);
    }
}

} // namespace

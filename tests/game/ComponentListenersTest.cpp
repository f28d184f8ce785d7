// The parts of the screens that hear custom events take their listeners
// with them when they go: an answer that comes after (a video, a post, a
// countdown, a menu check) reaches nobody, and the dispatcher is left as it
// was before the part was built. A listener left behind would call into a
// freed object, which the sanitizer build sees only when something is
// dispatched after the part is gone, so every one of its events is.
#include "game/dressgacha/DressButton.h"
#include "game/dressgacha/DressLayer.h"
#include "game/dressgacha/GachaPlayButton.h"
#include "game/frame/GameConst.h"
#include "game/mainscreen/EsaController.h"
#include "game/mainscreen/ExpCounter.h"
#include "game/mainscreen/ExpLargeButton.h"
#include "game/rewards/EvolutionPop.h"
#include "game/rewards/InfoMoviePop.h"
#include "game/rewards/InfoSnsPop.h"
#include "game/rewards/NadeNadePop.h"
#include "game/story/DataButton.h"

#include "engine/io/UserDefault.h"
#include "engine/ui/MessageBox.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using testsupport::make;
using testsupport::runFrames;

namespace {

// A part as its screen builds it (both steps of its creation), and the
// custom events it hears.
struct Part {
    const char* name;
    RefPtr<Node> (*build)();
    std::vector<const char*> events;
};

template <class T> RefPtr<Node> plain()
{
    return make<T>();
}

template <class T, int N> RefPtr<Node> withValue()
{
    auto part = make<T>();
    if (part) part->init(N);
    return part;
}

const Part kParts[] = {
    {"EsaController", withValue<EsaController, 1>, {CUSTOM_EVENT_ESA_CHECK_RESHOW}},
    {"ExpCounter", plain<ExpCounter>, {CUSTOM_EVENT_EXP_COUNTER_ADD, CUSTOM_EVENT_EXP_COUNTER_ADD_SP}},
    {"ExpLargeButton", plain<ExpLargeButton>, {CUSTOM_EVENT_EXPL_MENU_RECOVER}},
    {"DataButton", plain<DataButton>, {CUSTOM_EVENT_MENU_DATA_CHECK_SHOW_NEW}},
    {"DressButton", plain<DressButton>, {CUSTOM_EVENT_MENU_DRESS_CHECK_SHOW_NEW}},
    {"DressLayer", plain<DressLayer>, {CUSTOM_EVENT_POP_SHOP_OPEN, CUSTOM_EVENT_POP_GET_OPEN}},
    {"GachaPlayButton",
     plain<GachaPlayButton>,
     {CUSTOM_EVENT_MOVIE_COMPLETE_GACHA, CUSTOM_EVENT_APP_FOREGROUND}},
    {"NadeNadePop", plain<NadeNadePop>, {CUSTOM_EVENT_TWITTER_COMPLETE_NADENADE}},
    {"EvolutionPop",
     withValue<EvolutionPop, 2>,
     {CUSTOM_EVENT_MOVIE_COMPLETE_EVOLUTION_POP, CUSTOM_EVENT_TWITTER_COMPLETE_EVOLUTION}},
    {"InfoMoviePop", withValue<InfoMoviePop, 1>, {CUSTOM_EVENT_COUNT_POP_INFO}},
    {"InfoSnsPop", withValue<InfoSnsPop, 1>, {CUSTOM_EVENT_COUNT_POP_INFO}},
};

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

    size_t listeners() const { return director->getEventDispatcher()->listenerCount(); }

    // Every payload the parts read: a result, a countdown, a request list.
    void dispatchAll(const Part& part)
    {
        auto* d = director->getEventDispatcher();
        for (const char* name : part.events) {
            d->dispatchCustomEvent(name, Value(true));
            d->dispatchCustomEvent(name, Value(3));
            d->dispatchCustomEvent(name, Value(ValueVector{Value(1), Value(1), Value(0)}));
        }
    }

    RefPtr<Node> buildOnScreen(const Part& part)
    {
        RefPtr<Node> node = part.build();
        if (node) root->addChild(node, 1000);
        runFrames(1);
        return node;
    }
};

TEST_F(ComponentListenersTest, APartThatGoesTakesItsListenersWithIt)
{
    auto* d = director->getEventDispatcher();
    for (const Part& part : kParts) {
        SCOPED_TRACE(part.name);
        // Only the part's own listeners hold these names from here on, so
        // removing them by name below counts exactly the part's.
        for (const char* name : part.events)
            d->removeCustomEventListeners(name);
        const size_t before = listeners();

        // The table names what the part hears: each name is one of its listeners.
        {
            RefPtr<Node> node = buildOnScreen(part);
            ASSERT_TRUE(node);
            const size_t built = listeners();
            for (const char* name : part.events)
                d->removeCustomEventListeners(name);
            EXPECT_EQ(built - listeners(), part.events.size());
            node->removeFromParent();
        }
        runFrames(1);
        ASSERT_EQ(listeners(), before);

        RefPtr<Node> node = buildOnScreen(part);
        ASSERT_TRUE(node);
        EXPECT_GE(listeners(), before + part.events.size());
        node->removeFromParent();
        node = nullptr;
        runFrames(1);
        EXPECT_EQ(listeners(), before) << "a listener of the part outlived it";

        const size_t children = root->getChildrenCount();
        dispatchAll(part);
        runFrames(10);
        EXPECT_EQ(root->getChildrenCount(), children) << "an event after the part went opened something";
        EXPECT_EQ(listeners(), before);
    }
}

} // namespace

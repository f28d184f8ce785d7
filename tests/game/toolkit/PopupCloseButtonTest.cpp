// The popups' usual close button: on the picture's corner or a given place,
// a release plays the button sound once and closes with the popup's result
// (or runs the popup's own close), and a popup without a picture gets none.
#include "game/toolkit/MMBasePopup.h"

#include "engine/ui/Button.h"
#include "game/frame/GameConst.h"

#include "tests/support/FrameDriver.h"
#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using engine::Vec2;
using testsupport::runSeconds;
using testsupport::worldCentre;

// Adds nothing to the base but a modal layer and a half-dark backdrop, so any close seen below
// comes from the button under test and not from code in the popup.
class ClosePop : public MMBasePopup {
public:
    bool init() override
    {
        if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
        setBackLayerColor(engine::Color4B(0, 0, 0, 150));
        return true;
    }
};

class PopupCloseButtonTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        loadAtlases(); // the button's pictures
    }
    // The popup comes back attached but not shown, and the caller starts the show. Its callback
    // writes into the fixture's results, so a test that opens several popups must clear that list
    // between them.
    engine::RefPtr<ClosePop> open(bool withPicture = true)
    {
        auto pop = engine::makeRef<ClosePop>();
        if (withPicture) pop->setPopup("popup_s.png", false, MMBasePopup::SHOW_TYPE_NORMAL, 0);
        pop->closeCallback = [this](int r) { results.push_back(r); };
        root->addChild(pop, 1000);
        return pop;
    }

    std::vector<int> results;
};

TEST_F(PopupCloseButtonTest, AReleasePlaysTheButtonSoundOnceAndClosesOnce)
{
    struct Case {
        const char* what;
        // Receives the popup's own counter by reference, because the third case's callback
        // increments it long after this function has returned.
        std::function<engine::Button*(ClosePop*, int& own)> add;
        int result;
        int ownCloses; // times the popup's own close ran
    };
    const Case cases[] = {
        {"with a result", [](ClosePop* p, int&) { return p->addCloseButton(3, 5, 77); }, 3, 0},
        {"at a place", [](ClosePop* p, int&) { return p->addCloseButton(Vec2(40, 50), 2, 5, 77); }, 2, 0},
        {"the popup's own close",
         [](ClosePop* p, int& own) {
             // Given a function instead of a result, the button leaves the closing to it: 4 is
             // reported only because the function passes it on, and own rises to 1.
             return p->addCloseButton(
                 [p, &own] {
                     ++own;
                     p->startClosePopup(4);
                 },
                 5, 77);
         },
         4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        audioDevice->clearCalls();
        int own = 0;
        auto pop = open();
        pop->startShowPopup();
        runSeconds(0.5);
        engine::Button* close = c.add(pop.get(), own);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(pop->getPopup()->getChildByTag(77), close);
        // Measured before the first tap, since closing shrinks the picture and would move the
        // button's centre away from the point both taps need.
        const Vec2 at = worldCentre(close);
        tap(at);
        // Falls while the first tap's close is still running, so it must add neither a sound nor a
        // second result.
        tap(at);
        runSeconds(1.0);
        EXPECT_EQ(plays(SE_BUTTON01), 1);
        EXPECT_EQ(results, std::vector<int>{c.result});
        EXPECT_EQ(own, c.ownCloses);
        EXPECT_EQ(pop->getParent(), nullptr);
    }
    // Placed where it was asked.
    auto pop = open();
    // The popup is never shown here. The position is set when the button is added, in the
    // picture's own coordinates.
    engine::Button* placed = pop->addCloseButton(Vec2(40, 50), 0, 5, 78);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPosition(), Vec2(40, 50));
}

TEST_F(PopupCloseButtonTest, APopupWithoutAPictureGetsNone)
{
    auto pop = open(false);
    // Each of the three overloads has to answer null by itself, so that a caller can test the
    // pointer instead of checking for a picture first.
    EXPECT_EQ(pop->addCloseButton(1, 5, 77), nullptr);
    EXPECT_EQ(pop->addCloseButton(Vec2(1, 1), 1, 5, 77), nullptr);
    EXPECT_EQ(pop->addCloseButton([] {}, 5, 77), nullptr);
}

} // namespace

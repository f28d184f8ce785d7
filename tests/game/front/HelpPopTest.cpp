// The help pager: which buttons each page shows and when, the guide dots,
// swipes, the close report, the text size per language, the pictures the
// pages use, and table text that is only ever text.
#include "game/front/HelpPop.h"

#include "engine/io/FileUtils.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMPageView.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

using testsupport::worldCentre;

// Opens pagers on the root and describes their state in short strings, so that a test can compare
// all buttons or all dots at once. Most helpers find their parts by tag or by child order, which
// the pager has to keep.
class HelpPopTest : public testsupport::GameFixture {
protected:
    // Built and added as the main screen does it.
    RefPtr<HelpPop> open(bool firstTime = false)
    {
        RefPtr<HelpPop> pop = engine::makeRef<HelpPop>();
        // A pager that could not be made comes back as an empty reference, which the tests assert
        // on before they use it.
        if (!pop) return {};
        pop->init(firstTime);
        // Set before the pager joins the scene, so that no close goes unrecorded. The fixture's
        // list outlives the pager, so it can still be read after the close.
        pop->closeCallback = [this](bool first) { closes.push_back(first); };
        root->addChild(pop, 1000, 22);
        runFrames(1);
        return pop;
    }

    // Gives null for an unknown tag or a child of another type. The helpers below use the result
    // unchecked, so the three button tags must exist on the pager.
    Button* button(HelpPop* pop, int tag) { return dynamic_cast<Button*>(pop->getChildByTag(tag)); }
    MMPageView* view(HelpPop* pop)
    {
        return dynamic_cast<MMPageView*>(pop->getChildByTag(HelpPop::TAG_PAGE_VIEW));
    }
    // The picture of page i, and the text on it (null when it has none).
    Sprite* picture(HelpPop* pop, int i)
    {
        // Relies on the picture being the page's first child, and the text below on being the
        // picture's first child. Another child added in front of either would make these helpers
        // return null or the wrong node.
        Widget* page = view(pop)->getPage(i);
        return page && !page->getChildren().empty() ? dynamic_cast<Sprite*>(page->getChildren()[0].get())
                                                    : nullptr;
    }
    Label* text(HelpPop* pop, int i)
    {
        Sprite* p = picture(pop, i);
        return p && !p->getChildren().empty() ? dynamic_cast<Label*>(p->getChildren()[0].get()) : nullptr;
    }

    // "LRC" for the buttons shown, "-" for a hidden one.
    std::string shown(HelpPop* pop)
    {
        // The order is fixed as left, right, close: "LR-" stands for both arrows visible and the
        // close button hidden.
        std::string s;
        s += button(pop, HelpPop::TAG_LEFT)->isVisible() ? 'L' : '-';
        s += button(pop, HelpPop::TAG_RIGHT)->isVisible() ? 'R' : '-';
        s += button(pop, HelpPop::TAG_CLOSE)->isVisible() ? 'C' : '-';
        return s;
    }
    std::string dots(HelpPop* pop)
    {
        // Writes one character for each guide, in page order, so ".o.." means that the second of
        // four pages is marked.
        std::string s;
        for (int i = 0; i < MAX_HELP_PAGE; ++i)
            s += view(pop)->getPageGuide(i)->getDumpPicture() == "on.png" ? 'o' : '.';
        return s;
    }
    void pressRight(HelpPop* pop) { tap(worldCentre(button(pop, HelpPop::TAG_RIGHT))); }

    // Holds the values passed to the close callback in the order they came; its length tells how
    // often the pager reported.
    std::vector<bool> closes;
};

TEST_F(HelpPopTest, EachPageShowsItsButtonsOnceTheTurnEnds)
{
    auto pop = open();
    ASSERT_TRUE(pop);
    ASSERT_EQ(view(pop.get())->getPages().size(), size_t(MAX_HELP_PAGE));
    struct Step {
        const char* what;
        int page;
        const char* buttons;
        const char* dots;
    } steps[] = {{"opening", 0, "-R-", "o..."},
                 {"after right", 1, "LR-", ".o.."},
                 {"third page", 2, "LR-", "..o."},
                 {"last page", 3, "L-C", "...o"}};
    // The steps build on one another: from the second on, each presses right once from the page
    // the previous step reached, so their order cannot be changed.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.page > 0) {
            pressRight(pop.get());
            // Checked straight after the tap, before the half second that lets the turn finish.
            EXPECT_EQ(shown(pop.get()), "---"); // hidden until the turn ends
            runSeconds(0.5);
        }
        EXPECT_EQ(pop->currentPage, s.page);
        EXPECT_EQ(shown(pop.get()), s.buttons);
        EXPECT_EQ(dots(pop.get()), s.dots);
    }

    // And back with the left arrow.
    tap(worldCentre(button(pop.get(), HelpPop::TAG_LEFT)));
    // Going back from the last page has to bring the right arrow back and hide the close button
    // again.
    runSeconds(0.5);
    EXPECT_EQ(pop->currentPage, 2);
    EXPECT_EQ(shown(pop.get()), "LR-");
}

TEST_F(HelpPopTest, SwipeHidesTheButtonsUntilThePageSettles)
{
    auto pop = open();
    ASSERT_TRUE(pop);
    auto* d = director->getEventDispatcher();
    const Size vs = visible();
    const Vec2 start(vs.width / 2 + 200, vs.height / 2 - 300);
    d->dispatchTouch(TouchPhase::Began, 0, start);
    // The finger moves left in five steps of 50, with a frame after each, 250 in total. That is
    // far enough for the release to turn the page.
    for (int i = 1; i <= 5; ++i) {
        d->dispatchTouch(TouchPhase::Moved, 0, start - Vec2(50.0f * static_cast<float>(i), 0));
        runFrames(1);
    }
    EXPECT_EQ(shown(pop.get()), "---");
    // The release is at the same point as the last move, so the touch ends without a further jump.
    d->dispatchTouch(TouchPhase::Ended, 0, start - Vec2(250, 0));
    runSeconds(0.5);
    EXPECT_EQ(pop->currentPage, 1);
    EXPECT_EQ(shown(pop.get()), "LR-");

    // A short drag springs back, and the buttons of the same page return.
    d->dispatchTouch(TouchPhase::Began, 0, start);
    // Four steps of 20 make 80, too short to turn the page. The buttons still hide during the
    // drag, so they must come back even though the page number does not change.
    for (int i = 1; i <= 4; ++i)
        d->dispatchTouch(TouchPhase::Moved, 0, start - Vec2(20.0f * static_cast<float>(i), 0));
    EXPECT_EQ(shown(pop.get()), "---");
    d->dispatchTouch(TouchPhase::Ended, 0, start - Vec2(80, 0));
    runSeconds(0.5);
    EXPECT_EQ(pop->currentPage, 1);
    EXPECT_EQ(shown(pop.get()), "LR-");
}

TEST_F(HelpPopTest, ATapOnTheTurningPagesStillBringsTheButtonsBack)
{
    auto pop = open();
    ASSERT_TRUE(pop);
    pressRight(pop.get());
    // Six frames stop in the middle of the turn; the assertion below confirms it, because the
    // buttons are still hidden.
    runFrames(6);
    ASSERT_EQ(shown(pop.get()), "---");
    tap(worldCentre(view(pop.get())));
    runSeconds(0.5);
    // The tap may leave the pager on either page, so both outcomes are accepted. What has to hold
    // is that the buttons belong to the page it settled on.
    EXPECT_EQ(shown(pop.get()), pop->currentPage == 0 ? "-R-" : "LR-");
    // The pages must also come to rest exactly on a page edge: with a view 900 wide, page 1 means
    // an offset of -900, and a pager stuck between two pages fails.
    EXPECT_EQ(view(pop.get())->getInnerContainerPosition().x,
              -view(pop.get())->getContentSize().width * static_cast<float>(pop->currentPage));
}

TEST_F(HelpPopTest, CloseReportsHowThePagerOpenedOnce)
{
    for (bool firstTime : {true, false}) {
        SCOPED_TRACE(firstTime);
        // The list is shared by both passes, so the first report has to go before the second pass
        // counts its own.
        closes.clear();
        auto pop = open(firstTime);
        ASSERT_TRUE(pop);
        // The close button appears on the last page only, which takes one press fewer than there
        // are pages.
        for (int i = 0; i < MAX_HELP_PAGE - 1; ++i) {
            pressRight(pop.get());
            runSeconds(0.5);
        }
        Button* close = button(pop.get(), HelpPop::TAG_CLOSE);
        ASSERT_TRUE(close->isVisible());
        // Two presses of close that arrive in one frame, before the first
        // one's removal has been seen by the input.
        const Vec2 at = worldCentre(close);
        // The first press takes the pager off the root, which could free the button as well. This
        // reference keeps it alive for the second press.
        RefPtr<Button> keep(close);
        for (int id : {0, 1}) {
            RefPtr<Touch> t(new Touch(id, at));
            // The button's handlers are called directly, so both touches reach it although the
            // pager is already gone. The end is sent only if the button accepted the start.
            if (keep->onTouchBegan(t.get(), nullptr)) keep->onTouchEnded(t.get(), nullptr);
        }
        // Expects exactly one entry, equal to the flag the pager was opened with, so a second
        // report would fail as surely as a wrong value.
        EXPECT_EQ(closes, std::vector<bool>{firstTime});
        EXPECT_EQ(pop->getParent(), nullptr);
    }
}

TEST_F(HelpPopTest, TextSizeFollowsTheLanguage)
{
    struct Case {
        // The second language, id 1, gets the smaller font of 24 and the other four get 28. The
        // box that holds the text keeps its size in all five.
        LOCALIZE_LANG lang;
        float size;
    } cases[] = {{0, 28}, {1, 24}, {2, 28}, {3, 28}, {4, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        dm().setLanguage(c.lang);
        // The tables may still be held in the previous language, so they are dropped before the
        // next pager reads its texts.
        ParamLoader::clearCachesForTests();
        auto pop = open();
        ASSERT_TRUE(pop);
        for (int i = 0; i < MAX_HELP_PAGE; ++i) {
            Label* label = text(pop.get(), i);
            ASSERT_NE(label, nullptr) << i;
            EXPECT_FLOAT_EQ(label->getSystemFontSize(), c.size);
            EXPECT_EQ(label->getDimensions(), Size(HelpPop::TEXT_W, HelpPop::TEXT_H));
        }
        // Takes this language's pager off the root before the next one is added with the same tag
        // and order.
        pop->removeFromParent();
    }
}

TEST_F(HelpPopTest, PagesUseTheirPicturesAndTexts)
{
    dm().setLanguage(1);
    ParamLoader::clearCachesForTests();
    const std::vector<std::string> texts = ParamLoader::getHelpText();
    // The fourth page takes the entry at index 4, so the table needs at least five.
    ASSERT_GE(texts.size(), 5u);
    auto pop = open();
    ASSERT_TRUE(pop);
    // The last page does not follow the count: it uses picture 05 and the text at index 4, passing
    // over the entry at index 3.
    const char* pictures[] = {"help_01.png", "help_02.png", "help_03.png", "help_05.png"};
    for (int i = 0; i < MAX_HELP_PAGE; ++i)
        EXPECT_EQ(picture(pop.get(), i)->getDumpPicture(), pictures[i]) << i;
    // The first page's text names the food with a word of the text table.
    const std::string first = text(pop.get(), 0)->getString();
    // The marker in the table has to be gone and the word itself present, so text that merely lost
    // its marker would fail the next check.
    EXPECT_EQ(first.find("%s"), std::string::npos);
    EXPECT_NE(first.find(ParamLoader::getParamText(HelpPop::TEXT_FIRST_PAGE_WORD)), std::string::npos);
    EXPECT_EQ(text(pop.get(), 3)->getString(), texts[4]);
}

TEST_F(HelpPopTest, DamagedHelpTableShowsAsTextAndShortOneLeavesPagesBare)
{
    // A help table of our own, found before the shipped one.
    testsupport::ScratchDir tables("helptables");
    ASSERT_TRUE(tables.ok());
    {
        // The inner block closes the file before the loader reads it.
        std::ofstream out(tables.pathWithSlash() + "db_help_zh-Hans");
        // Each row is an id, a tab and the text. This one mixes a doubled percent sign with
        // several markers, of which just one is meant to be filled in.
        out << "1\t100%% sure %n%s%d %x\n2\tsecond\n";
    }
    auto& files = FileUtils::getInstance();
    std::vector<std::string> paths = files.getSearchPaths();
    paths.insert(paths.begin(), tables.pathWithSlash());
    files.setSearchPaths(paths);
    // The language has to match the file name above, and the caches are cleared after the switch
    // so that the new table is really read.
    dm().setLanguage(2);
    ParamLoader::clearCachesForTests();

    auto pop = open();
    ASSERT_TRUE(pop);
    const std::string word = ParamLoader::getParamText(HelpPop::TEXT_FIRST_PAGE_WORD);
    // The doubled sign becomes a single one and %s becomes the word, while %n, %d and %x stay as
    // plain characters. The text is thus not run through a printf-style call, where those markers
    // would look for arguments.
    EXPECT_EQ(text(pop.get(), 0)->getString(), "100% sure %n" + word + "%d %x");
    EXPECT_EQ(text(pop.get(), 1)->getString(), "second");
    EXPECT_EQ(text(pop.get(), 2), nullptr);
    // With two rows in the table, the third and fourth pages get no label at all, but their
    // pictures are still built.
    EXPECT_EQ(text(pop.get(), 3), nullptr);
    EXPECT_NE(picture(pop.get(), 3), nullptr);
}

} // namespace

// The language chooser: its column of buttons, the one choice it takes, and
// what follows a choice: the stored and saved id, the texts and font of the
// new language, and the title picture redrawn when it closes.
#include "game/front/LangPopup.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/ParamLoader.h"
#include "game/front/TitleLayer.h"

#include "engine/ui/Button.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Vec2;
using testsupport::runSeconds;

// Opens the title, which owns the chooser, and translates positions inside a popup into touch
// points.
class LangPopupTest : public testsupport::GameFixture {
protected:
    TitleLayer* showTitle()
    {
        root->showTitle();
        // Returns null when no title layer stands under its tag; the tests assert on that before
        // they go on.
        return dynamic_cast<TitleLayer*>(root->getChildByTag(InitScene::TAG_TITLE));
    }

    // The centre of a child of the popup picture as a touch location.
    Vec2 onScreen(MMBasePopup* pop, engine::Node* child) const
    {
        // The popup picture is centred on the screen, so half of the space left around it is added
        // to the child's own position. This holds only while the picture is at rest.
        const engine::Size ps = pop->getPopup()->getContentSize();
        const Vec2 p = child->getPosition();
        return Vec2(p.x + (visible().width - ps.width) / 2, p.y + (visible().height - ps.height) / 2);
    }
};

// Needs no fixture, since the language list and the button heights come from static functions that
// work without a scene.
TEST(LangPopupColumn, ButtonsFollowTheSwitchesAndStepDown)
{
    std::vector<int> ids;
    for (const auto& l : LangPopup::shownLanguages())
        ids.push_back(l.id);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4}));

    struct Case {
        int index;
        int count;
        float y;
    };
    // Up to eight buttons, as far as these cases go, step down by 150 from 1160: the last of five
    // is at 1160 - 4 * 150 = 560. With nine the step shrinks to 120, so the last is at 1160 - 8 *
    // 120 = 200.
    const Case cases[] = {{0, 5, 1160}, {1, 5, 1010}, {2, 5, 860},  {3, 5, 710}, {4, 5, 560},
                          {0, 8, 1160}, {7, 8, 110},  {0, 9, 1160}, {8, 9, 200}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LangPopup::buttonY(c.index, c.count), c.y) << c.index << "/" << c.count;
}

TEST_F(LangPopupTest, ChoosingEnglishSwitchesTextsFontAndTheTitlePicture)
{
    TitleLayer* title = showTitle();
    ASSERT_NE(title, nullptr);
    // Text and font are noted before the choice, so the later comparisons prove a change and not
    // just a value that was there from the start.
    const std::string chineseTitle = ParamLoader::getParamText(78);
    const std::string chineseFont = ParamLoader::getFontName();

    // Nothing on the title opens the popup; its opener still builds it.
    runSeconds(1.1); // the title takes taps now
    title->showLangPop();
    runSeconds(1.0);
    auto* pop = dynamic_cast<LangPopup*>(title->getChildByTag(TitleLayer::TAG_LANG_POPUP));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getLocalZOrder(), TitleLayer::Z_POPUP);
    EXPECT_TRUE(title->isStart());

    // A button's tag is the base tag plus the language id, here 1 for English and 0 for Japanese.
    engine::Node* english = pop->getPopup()->getChildByTag(LangPopup::TAG_LANG_BUTTON + 1);
    engine::Node* japanese = pop->getPopup()->getChildByTag(LangPopup::TAG_LANG_BUTTON + 0);
    ASSERT_NE(english, nullptr);
    ASSERT_NE(japanese, nullptr);
    EXPECT_EQ(english->getPosition(), Vec2(pop->getPopup()->getContentSize().width / 2, 1010));
    EXPECT_EQ(dynamic_cast<engine::Button*>(english)->getTitleFontName(), "") << "the default font";
    tap(onScreen(pop, english));
    // Sent without a wait, while the popup is closing. Had it been taken, the stored language
    // would be 0 and not 1.
    tap(onScreen(pop, japanese)); // during the close: ignored
    EXPECT_EQ(dm().getLanguage(), 1);
    EXPECT_EQ(dm().load(GameDM::FILE_GAME)["Language"].asString(), "1") << "saved at once";
    EXPECT_EQ(getLocalizedSuffix(getLocaLizedLanguageWithDB()), "_en");
    // The test does not clear the table caches here, so the choice itself has to make the loader
    // return the new texts.
    EXPECT_EQ(ParamLoader::getParamText(78), "Settings");
    EXPECT_NE(ParamLoader::getParamText(78), chineseTitle);
    EXPECT_EQ(ParamLoader::getFontName(), "fonts/ambr_en.ttf");
    EXPECT_NE(ParamLoader::getFontName(), chineseFont);

    // The title's picture changes with the close, so it is looked up again after the popup has
    // gone.
    runSeconds(1.0);
    EXPECT_EQ(title->getChildByTag(TitleLayer::TAG_LANG_POPUP), nullptr);
    auto* picture = dynamic_cast<engine::Sprite*>(title->getChildByTag(TitleLayer::TAG_TITLE_IMAGE));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getDumpPicture(), "title-and_en.png");
}

TEST_F(LangPopupTest, CloseButtonLeavesTheLanguage)
{
    TitleLayer* title = showTitle();
    ASSERT_NE(title, nullptr);
    title->showLangPop();
    runSeconds(1.0);
    auto* pop = dynamic_cast<LangPopup*>(title->getChildByTag(TitleLayer::TAG_LANG_POPUP));
    ASSERT_NE(pop, nullptr);
    int result = -1;
    // Replaces the title's own handler, so this test sees the bare result: 0 for a close without a
    // choice, with -1 meaning that nothing was reported.
    pop->closeCallback = [&result](int r) { result = r; };
    tap(onScreen(pop, pop->getPopup()->getChildByTag(LangPopup::TAG_CLOSE)));
    runSeconds(1.0);
    EXPECT_EQ(result, 0);
    // The stored value is still -1, the state before a language was chosen.
    EXPECT_EQ(dm().getLanguage(), -1);
}

} // namespace

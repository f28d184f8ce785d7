// The cloud-backup popups on a platform without a cloud: both buttons end in
// the failure notice and leave the game state alone, the notice leaves the
// menu open, and the menu's close reaches the title. The question popup's
// two modes and its branches are checked on their own.
#include "game/front/ICloudConfirmPop.h"
#include "game/front/ICloudErrorPop.h"
#include "game/front/ICloudPop.h"
#include "game/front/TitleLayer.h"

#include "game/frame/GameDM.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MessagePop.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using engine::Vec2;
using testsupport::runSeconds;

// Adds two helpers to the shared fixture: one turns the tag of a popup's button into the point to
// tap, the other reads a save file as text so that a test can compare it before and after a tap.
class CloudPopupsTest : public testsupport::GameFixture {
protected:
    // A child's position counts from the lower left corner of the popup's picture, while a tap
    // needs a screen point. The picture is taken to sit centred, so half of the spare width and
    // height is added: on a screen 1000 wide, a child at x 100 in a picture 600 wide is tapped at
    // 100 + 200 = 300. The popup must therefore be at rest, which is why the tests wait before
    // they tap.
    Vec2 onScreen(MMBasePopup* pop, int tag) const
    {
        engine::Node* child = pop->getPopup()->getChildByTag(tag);
        EXPECT_NE(child, nullptr) << tag;
        // A fatal assertion needs a function that returns void, so a missing child is reported
        // above and the origin is returned in place of a null dereference.
        if (!child) return Vec2();
        const engine::Size ps = pop->getPopup()->getContentSize();
        const Vec2 p = child->getPosition();
        return Vec2(p.x + (visible().width - ps.width) / 2, p.y + (visible().height - ps.height) / 2);
    }

    // A file that cannot be opened gives the same result as an empty one.
    static std::string fileText(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(CloudPopupsTest, WithoutACloudBothButtonsReportFailureAndChangeNothing)
{
    // The state is saved before the snapshot is taken, so a later difference in the file means
    // that a button led to a write.
    dm().setItemGem(42);
    dm().saveDataAll();
    const std::string before = fileText(dataDir + GameDM::FILE_SUB);

    root->showTitle();
    auto* title = dynamic_cast<TitleLayer*>(root->getChildByTag(InitScene::TAG_TITLE));
    ASSERT_NE(title, nullptr);
    title->showICloudPop(); // nothing on the title opens it
    runSeconds(1.0);
    auto* menu = dynamic_cast<ICloudPop*>(title->getChildByTag(TitleLayer::TAG_ICLOUD_POPUP));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), TitleLayer::Z_POPUP);

    // The second pass relies on the first one having closed its notice: both look for the notice
    // under the same tag, and the menu must be free to take the next tap.
    for (int tag : {ICloudPop::TAG_BACKUP, ICloudPop::TAG_RESTORE}) {
        SCOPED_TRACE(tag);
        tap(onScreen(menu, tag));
        runSeconds(1.0);
        // The notice hangs on the menu itself, not on the menu's picture, so the menu is searched
        // directly, unlike the buttons that onScreen looks up.
        auto* error = dynamic_cast<ICloudErrorPop*>(menu->getChildByTag(ICloudPop::TAG_ERROR_POP));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getLocalZOrder(), ICloudPop::Z_CHILD_POP);
        EXPECT_EQ(menu->getChildByTag(ICloudPop::TAG_COMPLETE_POP), nullptr) << "no success notice";
        tap(onScreen(error, ICloudErrorPop::TAG_CLOSE));
        runSeconds(1.0);
        EXPECT_EQ(menu->getChildByTag(ICloudPop::TAG_ERROR_POP), nullptr);
        EXPECT_FALSE(menu->isClosing()) << "the menu stays open";
    }
    EXPECT_EQ(dm().getItemGem(), 42);
    EXPECT_EQ(fileText(dataDir + GameDM::FILE_SUB), before);

    // The language changes while the title is already drawn. Its picture can turn into the
    // Japanese one below only if the title redraws it when the menu closes.
    dm().setLanguage(0);
    tap(onScreen(menu, ICloudPop::TAG_CLOSE));
    runSeconds(1.0);
    EXPECT_EQ(title->getChildByTag(TitleLayer::TAG_ICLOUD_POPUP), nullptr);
    auto* picture = dynamic_cast<engine::Sprite*>(title->getChildByTag(TitleLayer::TAG_TITLE_IMAGE));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getDumpPicture(), "title-and_jp.png") << "the title's close handler ran";
}

// Each mode gets a new menu placed straight on the root, without a title, so the test can set the
// menu's close callback itself.
TEST_F(CloudPopupsTest, QuestionModesAndWhatTheirAnswersClose)
{
    // Pairs a mode of the question with the id of the text it has to show.
    struct Case {
        int mode;
        int text;
    };
    for (const Case c : {Case{ICloudPop::MODE_OVERWRITE, ICloudConfirmPop::TEXT_OVERWRITE},
                         Case{ICloudPop::MODE_NONE_FOUND, ICloudConfirmPop::TEXT_NONE_FOUND}}) {
        SCOPED_TRACE(c.mode);
        auto menu = engine::makeRef<ICloudPop>();
        ASSERT_TRUE(menu);
        root->addChild(menu);
        // The menu and the question start to open together, and the one second below covers both.
        menu->startShowPopup();
        menu->showICloudConfirmPop(c.mode);
        runSeconds(1.0);
        auto* ask = dynamic_cast<ICloudConfirmPop*>(menu->getChildByTag(ICloudPop::TAG_CONFIRM_POP));
        ASSERT_NE(ask, nullptr);
        auto* question =
            dynamic_cast<engine::Label*>(ask->getPopup()->getChildByTag(ICloudConfirmPop::TAG_QUESTION));
        ASSERT_NE(question, nullptr);
        // The expected wording comes from the text table under the same id, so the check holds
        // whatever the language or the phrasing.
        EXPECT_EQ(question->getString(), ParamLoader::getParamTextWithLoad(c.text));

        // OK with no cloud: the failure notice, the question stays.
        tap(onScreen(ask, ICloudConfirmPop::TAG_OK));
        runSeconds(1.0);
        EXPECT_NE(ask->getChildByTag(ICloudConfirmPop::TAG_ERROR_POP), nullptr);
        EXPECT_FALSE(ask->isClosing());
        // The notice is removed directly, without its own close button, so that the next tap meets
        // the question and not the notice.
        ask->getChildByTag(ICloudConfirmPop::TAG_ERROR_POP)->removeFromParent();

        // Cancel returns to the menu.
        tap(onScreen(ask, ICloudConfirmPop::TAG_CANCEL));
        runSeconds(1.0);
        EXPECT_EQ(menu->getChildByTag(ICloudPop::TAG_CONFIRM_POP), nullptr);
        EXPECT_FALSE(menu->isClosing());

        // A success notice (result 1) closes the menu with 1; anything else leaves it.
        int result = -1;
        // Without a cloud no tap leads to a success notice, so callbackPop is called by hand. The
        // result starts at -1, which neither call passes, so the final 1 shows that the callback
        // ran.
        menu->closeCallback = [&result](int r) { result = r; };
        menu->callbackPop(0);
        EXPECT_FALSE(menu->isClosing());
        menu->callbackPop(1);
        runSeconds(1.0);
        EXPECT_EQ(result, 1);
    }
}

TEST_F(CloudPopupsTest, TheTitleRibbonIsDrawnInThePlayersLanguage)
{
    // Finds the ribbon by the start of its picture name: rfind with position 0 matches at the
    // beginning only. With no such child the result equals none of the expected names, so a
    // missing ribbon fails the test.
    auto overlayOf = [](MMBasePopup* pop) {
        for (engine::Node* child : pop->getPopup()->getChildren())
            if (child->getDumpPicture().rfind("popup_m_cloud", 0) == 0) return child->getDumpPicture();
        return std::string();
    };
    const std::pair<int, const char*> cases[] = {
        {1, "popup_m_cloud_en.png"}, {4, "popup_m_cloud_kr.png"},
        {0, "popup_m_cloud_jp.png"}, {-1, "popup_m_cloud_zhs.png"}, // no choice yet: the build's language
        {5, "popup_m_cloud_en.png"},                                // switched off: English, as the tables
    };
    for (const auto& [language, picture] : cases) {
        SCOPED_TRACE(language);
        dm().setLanguage(language);
        // The ribbon is chosen while the popup is built, so the language has to be set first.
        // Neither popup is shown or added to a scene.
        auto menu = engine::makeRef<ICloudPop>();
        auto notice = engine::makeRef<ICloudErrorPop>();
        ASSERT_TRUE(menu && notice);
        EXPECT_EQ(overlayOf(menu.get()), picture);
        EXPECT_EQ(overlayOf(notice.get()), picture);
    }
}

} // namespace

// The layout audit over every screen and popup of the opener table, one case
// per language so that they run side by side, each held against its list of
// the failures still known (tests/layout/known/layout_LANG.txt); and the
// audit itself on small scenes with one planted fault each.
#include "tests/layout/LayoutAudit.h"
#include "tests/layout/KnownFailures.h"
#include "tests/layout/ScreenOpeners.h"

#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

#include "tests/support/PictureFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using namespace layout;

class LayoutAuditGame : public LayoutWorld {
protected:
    void auditAll(const char* languageName)
    {
        const Language* lang = nullptr;
        for (const auto& l : languages())
            if (std::string(l.name) == languageName) lang = &l;
        ASSERT_NE(lang, nullptr);
        language = lang->id;
        std::set<std::string> found;
        for (const auto& row : screenOpeners()) {
            engine::Node* subject = row.open(*this);
            if (!subject) {
                ADD_FAILURE() << row.name << " (" << lang->name << ") could not be opened";
                continue;
            }
            const auto adPlace = row.adPlace ? std::optional(row.adPlace()) : std::nullopt;
            for (const auto& f : auditLayout(subject, adPlace))
                found.insert(row.name + "\t" + lang->name + "\t" + f.kind + "\t" + f.path + "\t" + f.detail);
        }
        // The list holds the lines without their details, which may change
        // as a fix moves things about.
        std::set<std::string> keys;
        std::map<std::string, std::string> details;
        for (const auto& line : found) {
            const std::string key = line.substr(0, line.rfind('\t'));
            keys.insert(key);
            details.emplace(key, line.substr(line.rfind('\t') + 1));
        }
        KnownFailures known(std::string(AMBREVALE_SOURCE_DIR) + "/tests/layout/known/layout_" + lang->name +
                            ".txt");
        const auto diff = known.compare(keys);
        for (const auto& line : diff.added)
            ADD_FAILURE() << "new layout failure: " << line << " (" << details[line] << ")";
        for (const auto& line : diff.fixed)
            ADD_FAILURE() << "no longer fails; delete this line from " << known.path() << ":\n" << line;
    }
};

TEST_F(LayoutAuditGame, Japanese)
{
    auditAll("jp");
}
TEST_F(LayoutAuditGame, English)
{
    auditAll("en");
}
TEST_F(LayoutAuditGame, SimplifiedChinese)
{
    auditAll("zh-Hans");
}
TEST_F(LayoutAuditGame, TraditionalChinese)
{
    auditAll("zh-Hant");
}
TEST_F(LayoutAuditGame, Korean)
{
    auditAll("kr");
}

// --- the audit on small scenes

class LayoutAuditCheck : public testsupport::PictureFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PictureFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(writePicture("button.png", 80, 40));
    }

    template <class T>
    T* place(engine::RefPtr<T> n, int tag, float x, float y, engine::Node* parent = nullptr)
    {
        n->setPosition(x, y);
        (parent ? parent : scene)->addChild(n, 0, tag);
        return n.get();
    }
    engine::Label* label(const std::string& text, int tag, float x, float y, engine::Size box = {},
                         engine::Node* parent = nullptr)
    {
        return place(engine::Label::createWithSystemFont(text, "Arial", 20, box), tag, x, y, parent);
    }
    engine::Button* button(int tag, float x, float y)
    {
        return place(engine::Button::create("button.png"), tag, x, y);
    }
    engine::Sprite* picture(int tag, float x, float y, int w, int h, uint8_t alpha)
    {
        auto tex = engine::Texture::createWithImage(engine::Image::filled(w, h, 200, 200, 200, alpha));
        return place(engine::Sprite::createWithTexture(tex.get()), tag, x, y);
    }

    std::set<std::string> audit()
    {
        testsupport::runFrames(1);
        std::set<std::string> out;
        for (const auto& f : auditLayout(scene))
            out.insert(f.kind + " " + f.path);
        return out;
    }
};

TEST_F(LayoutAuditCheck, EachPlantedFaultIsReportedWithItsNodePath)
{
    label("A sentence far too long for the small box it was given", 1, 100, 600, engine::Size(60, 24));
    label("Left", 2, 300, 600);
    label("Right", 3, 312, 604);
    button(4, 100, 300);
    picture(5, 100, 300, 100, 60, 255); // drawn above the button, opaque
    button(6, 400, 300);
    auto shield = engine::Layout::create();
    shield->setContentSize(engine::Size(120, 120));
    shield->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    shield->setTouchEnabled(true); // takes the tap, draws nothing
    place(shield, 7, 400, 300);
    button(8, 100, 100);
    label("Caption", 9, 140, 100); // straddles the button's right edge
    engine::Sprite* plate = picture(10, 400, 100, 50, 20, 255);
    label("A caption wider than its plate", -1, 25, 10, {}, plate);

    EXPECT_EQ(audit(), (std::set<std::string>{"overflow /Label#1", "overlap /Label#3", "covered /Button#4",
                                              "unreachable /Button#6", "over-button /Label#9",
                                              "outside-parent /Sprite#10/Label#-1"}));
}

TEST_F(LayoutAuditCheck, ACleanSceneReportsNothing)
{
    engine::Button* b = button(1, 200, 300);
    b->setTitleText("OK");
    picture(2, 200, 500, 200, 60, 255);
    label("Fits", 3, 100, 30, {}, scene->getChildByTag(2));
    label("Shadowed", 4, 200, 700);
    label("Shadowed", 5, 202, 698); // its shadow copy
    label("Boxed", 6, 500, 700, engine::Size(200, 60));
    picture(7, 500, 300, 120, 80, 120); // half-transparent over nothing that matters
    auto hidden = engine::Label::createWithSystemFont("Hidden", "Arial", 20);
    hidden->setVisible(false);
    place(hidden, 8, 240, 300); // over the button, but not drawn
    auto faded = engine::Label::createWithSystemFont("Faded", "Arial", 20);
    faded->setOpacity(0);
    place(faded, 9, 240, 300);
    EXPECT_EQ(audit(), std::set<std::string>{});
}

// A popup keeps its native ad's rectangle free of texts and buttons.
TEST_F(LayoutAuditCheck, TextsAndButtonsInTheNativeAdPlaceAreReported)
{
    label("Intruder", 1, 200, 200);
    button(2, 200, 120);
    label("Outside", 3, 200, 600);
    // The bridge's rectangle, in frame pixels from the top-left, around
    // design points (100..300, 80..240).
    const float scale = director->getFrameSize().height / director->getVisibleSize().height;
    const float top = director->getVisibleSize().height - 240;
    const std::array<int, 4> ad = {int(100 * scale), int(top * scale), int(200 * scale), int(160 * scale)};
    std::set<std::string> out;
    testsupport::runFrames(1);
    for (const auto& f : auditLayout(scene, ad))
        out.insert(f.kind + " " + f.path);
    EXPECT_EQ(out, (std::set<std::string>{"in-ad-place /Label#1", "in-ad-place /Button#2"}));
}

// Copies of the same name under one parent are told apart by their place.
TEST_F(LayoutAuditCheck, PathsNameClassTagAndPlaceAmongTwins)
{
    engine::Sprite* plate = picture(3, 200, 200, 100, 100, 255);
    label("a", -1, 10, 10, {}, plate);
    engine::Label* second = label("b", -1, 50, 50, {}, plate);
    EXPECT_EQ(nodePath(second), "/Sprite#3/Label#-1[1]");
}

} // namespace

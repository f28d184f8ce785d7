// Checks on how rendered pictures read on screen, beyond their sizes: an outfit is one look
// wherever it shows, and a picture that stands free among others (a capsule in the machine's
// glass) is whole inside its canvas, never cut square at an edge; a story speaker stands
// inside its half of the screen with its head above the talk window.

#include "game/frame/GameConst.h"
#include "game/root/GameApplication.h"
#include "game/story/StoryChara.h"
#include "game/story/StoryText.h"
#include "tests/support/ImageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRendered = fs::path(AMBREVALE_BINARY_DIR) / "art" / "png";

// A rendered frame, wherever its atlas is.
std::optional<engine::Image> frame(const std::string& name)
{
    for (const auto& dir : fs::directory_iterator(kRendered)) {
        const fs::path p = dir.path() / (name + ".png");
        if (fs::exists(p)) return testsupport::loadImageFile(p.string());
    }
    return std::nullopt;
}

bool near(const uint8_t* a, const uint8_t* b)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > 10) return false;
    return true;
}

// The share of a picture's opaque pixels that show the colour.
double shareOf(const engine::Image& img, const uint8_t* colour)
{
    int opaque = 0, hits = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.pixel(x, y);
            if (p[3] < 250) continue;
            ++opaque;
            if (near(p, colour)) ++hits;
        }
    return opaque ? double(hits) / opaque : 0;
}

// The rendered frames whose names start with the prefix, by name.
std::vector<std::string> framesNamed(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const auto& dir : fs::directory_iterator(kRendered))
        for (const auto& file : fs::directory_iterator(dir.path())) {
            const std::string stem = file.path().stem().string();
            if (file.path().extension() == ".png" && stem.rfind(prefix, 0) == 0) out.push_back(stem);
        }
    std::sort(out.begin(), out.end());
    return out;
}

// The rectangle of a picture's visible pixels, in its own rows and columns (rows down).
struct Visible {
    int left = 0, right = -1, top = 0, bottom = -1; // inclusive
    bool empty() const { return right < left; }
};

constexpr int kSeen = 16; // an alpha a player sees

Visible visibleOf(const engine::Image& img)
{
    Visible v{img.width, -1, img.height, -1};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.pixel(x, y)[3] >= kSeen) {
                v.left = std::min(v.left, x);
                v.right = std::max(v.right, x);
                v.top = std::min(v.top, y);
                v.bottom = std::max(v.bottom, y);
            }
    return v;
}

// The body a face picture is laid on: Elna's faces (ab_NN young woman, ab_bNN child,
// ab_cNN girl) on her arms-down body of that age, a cast member's on their one body.
std::string bodyOfFace(const std::string& face)
{
    const std::string who = face.substr(std::string("chara_story_face_").size());
    if (who.rfind("ab_", 0) == 0) {
        const char age = who.size() > 3 && (who[3] == 'b' || who[3] == 'c') ? who[3] : 'a';
        return std::string("chara_story_body_ab_01_") + age;
    }
    return "chara_story_body_" + who.substr(0, who.find('_')) + "_01";
}

std::string two(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

// An outfit is one look: its icon in the dress-up strip, the figure of the dress-up room and
// the heroine of the stories at every age. The icon's dress colour is the outfit's key; every
// figure of that outfit must be dressed in it.
TEST(ArtLooks, IconFigureAndStoryLooksWearOneOutfit)
{
    for (int id = 1; id <= 6; ++id) {
        const auto icon = frame("dress_icon" + two(id));
        ASSERT_TRUE(icon) << "dress_icon" << two(id);
        // The middle of the little dress's skirt (the icon draws it at 2.1 times around (88, 94)).
        const uint8_t* key = icon->pixel(88, 125);
        // The plain body is the everyday dress; the others have a body per age.
        std::vector<std::string> figures;
        if (id == 1) {
            for (const char* v : {"a", "b", "c"})
                for (const char* pose : {"01", "02"})
                    figures.push_back(std::string("chara_story_body_ab_") + pose + "_" + v);
        } else {
            for (const char* v : {"a", "b", "c"})
                figures.push_back(std::string("chara_story_body_ab_") + v + "_dress" + two(id));
        }
        for (const std::string& name : figures) {
            const auto img = frame(name);
            ASSERT_TRUE(img) << name;
            EXPECT_GT(shareOf(*img, key), 0.03)
                << name << " does not wear the colour of dress_icon" << two(id) << " (" << int(key[0]) << ", "
                << int(key[1]) << ", " << int(key[2]) << ")";
        }
    }
}

// The capsules lie on top of each other in the glass: one cut at its canvas edge shows a
// straight side over its neighbours. Each must leave its edge rows and columns empty.
TEST(ArtLooks, CapsulesLieWholeInsideTheirCanvas)
{
    for (int n = 1; n <= 5; ++n) {
        const std::string name = "gacha_tama_" + two(n);
        const auto img = frame(name);
        ASSERT_TRUE(img) << name;
        int touching = 0;
        for (int i = 0; i < img->width; ++i)
            touching += (img->pixel(i, 0)[3] > 0) + (img->pixel(i, img->height - 1)[3] > 0);
        for (int i = 0; i < img->height; ++i)
            touching += (img->pixel(0, i)[3] > 0) + (img->pixel(img->width - 1, i)[3] > 0);
        EXPECT_EQ(touching, 0) << name << " is cut at its canvas edge";
    }
}

// A story speaker stands at the left or right slot, its body picture centred there and low on
// the screen, its face picture laid over the body from their shared lower-left corner; the talk
// window covers the bottom of the screen. On a 9:16 phone's screen every body must stay inside
// its own half, so that it is neither cut by the screen's edge nor over the other speaker's
// face, and rise above the talk window; every face must lie on its body and show whole above
// the window.
TEST(ArtLooks, StorySpeakersStandInTheirHalfWithTheirFacesAboveTheTalkWindow)
{
    const float screenW = GameApplication::DESIGN_HEIGHT * 9.0f / 16.0f;
    const float screenH = GameApplication::DESIGN_HEIGHT;
    const float bodyY = screenH / 2 + StoryChara::Y_BODY + Y_STORY_CHARA_ADJUST; // up from the bottom
    const auto window = frame("pop_talk01");
    ASSERT_TRUE(window) << "pop_talk01";
    const float windowTop = screenH / 2 + StoryText::Y_FLAME + window->height / 2.0f;
    // Rows down in a picture centred on the body point, as heights up from the screen's bottom.
    auto heightOf = [&](const engine::Image& img, int row) { return bodyY + img.height / 2.0f - row; };

    const std::vector<std::string> bodies = framesNamed("chara_story_body_");
    ASSERT_FALSE(bodies.empty());
    for (const std::string& name : bodies) {
        const auto img = frame(name);
        ASSERT_TRUE(img) << name;
        const Visible v = visibleOf(*img);
        ASSERT_FALSE(v.empty()) << name;
        // From the slot's centre; the picture is centred there.
        const float left = v.left - img->width / 2.0f, right = v.right + 1 - img->width / 2.0f;
        const float half = screenW / 2 - StoryChara::X_SIDE; // from a side slot to the screen's edge
        EXPECT_GE(left, -std::min(half, StoryChara::X_SIDE))
            << name << " reaches out of its half on the left";
        EXPECT_LE(right, std::min(half, StoryChara::X_SIDE))
            << name << " reaches out of its half on the right";
        EXPECT_GT(heightOf(*img, v.top), windowTop) << name << " stays under the talk window";
    }

    const std::vector<std::string> faces = framesNamed("chara_story_face_");
    ASSERT_FALSE(faces.empty());
    for (const std::string& name : faces) {
        const auto face = frame(name);
        const auto body = frame(bodyOfFace(name));
        ASSERT_TRUE(face && body) << name << " on " << bodyOfFace(name);
        ASSERT_EQ(face->width, body->width) << name << " and its body share one canvas";
        ASSERT_EQ(face->height, body->height) << name << " and its body share one canvas";
        const Visible v = visibleOf(*face);
        ASSERT_FALSE(v.empty()) << name;
        EXPECT_GT(heightOf(*face, v.bottom + 1), windowTop) << name << " is partly under the talk window";
        int seen = 0, off = 0;
        for (int y = v.top; y <= v.bottom; ++y)
            for (int x = v.left; x <= v.right; ++x)
                if (face->pixel(x, y)[3] >= kSeen) {
                    ++seen;
                    off += body->pixel(x, y)[3] < kSeen;
                }
        EXPECT_EQ(off, 0) << name << ": " << off << " of its " << seen << " pixels lie off "
                          << bodyOfFace(name);
    }
}

// Checks on how rendered pictures read on screen, beyond their sizes: an outfit is one look
// wherever it shows, and a picture that stands free among others (a capsule in the machine's
// glass) is whole inside its canvas, never cut square at an edge.

#include "tests/support/ImageFile.h"

#include <gtest/gtest.h>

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

// An outfit is one look wherever it shows: its icon in the dress-up strip, the figure of the
// dress-up room and the heroine of the stories at every age. The icon's dress colour is the
// outfit's key; every figure of that outfit must be dressed in it.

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

TEST(OutfitArt, IconFigureAndStoryLooksWearOneOutfit)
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

// Texts that the screens write in a fixed colour onto a picture read only where
// the picture behind them stands apart from that colour, all along the line: the
// bonus popup's two white lines lie on its dark band, and the bonus frame's two
// black lines on plain cream, clear of the shaken phone and the treats at its sides.

#include "game/frame/GameConst.h"

#include "tests/support/ImageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = fs::path(AMBREVALE_BINARY_DIR);

double channel(double c)
{
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(double r, double g, double b)
{
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

struct Line {
    const char* picture; // under the build folder
    engine::Color3B text;
    engine::Color3B under; // what shows through the picture's clear parts
    float y;               // the line's middle, from the picture's foot
    float size;            // the font size: the letters reach half of it above and below
    float halfWidth;       // how far the line runs either side of the middle
    bool plain;            // nothing drawn under the line: the backdrop is the card itself
    const char* what;
};

// A big text needs a contrast of 3 to its backdrop to read at a glance.
constexpr double kContrast = 3.0;
const engine::Color3B kCard{0xff, 0xfa, 0xf1};

TEST(TextBackdrop, FixedColourLinesStandApartFromThePictureUnderThem)
{
    const std::vector<Line> lines = {
        {"assets/popup_m_item.png", COLOR_POPUP_ITEM_TEXT, kCard, 605, 30, 250, false,
         "bonus popup, its first white line"},
        {"assets/popup_m_item.png", COLOR_POPUP_ITEM_TEXT, kCard, 566, 25, 250, false,
         "bonus popup, its second white line"},
        {"art/png/tex_ui_bonus/bonustime.png", COLOR_BONUS_COUNTDOWN_POP_TEXT, kCard, 115, 24, 205, true,
         "bonus frame, its first line"},
        {"art/png/tex_ui_bonus/bonustime.png", COLOR_BONUS_COUNTDOWN_POP_TEXT, kCard, 65, 24, 205, true,
         "bonus frame, its second line"},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.what);
        const auto image = testsupport::loadImageFile((kBuild / l.picture).string());
        ASSERT_TRUE(image) << l.picture;
        const double text = luminance(l.text.r, l.text.g, l.text.b);
        for (float dy : {-l.size / 2, 0.0f, l.size / 2})
            for (float dx = -l.halfWidth; dx <= l.halfWidth; dx += 10) {
                const int x = int(image->width / 2 + dx);
                const int y = image->height - 1 - int(l.y + dy);
                const uint8_t* p = image->pixel(x, y);
                const double a = p[3] / 255.0;
                const double back = luminance(p[0] * a + l.under.r * (1 - a), p[1] * a + l.under.g * (1 - a),
                                              p[2] * a + l.under.b * (1 - a));
                const double ratio = (std::max(text, back) + 0.05) / (std::min(text, back) + 0.05);
                if (l.plain) {
                    const bool card = p[3] == 255 && std::abs(p[0] - l.under.r) < 12 &&
                                      std::abs(p[1] - l.under.g) < 12 && std::abs(p[2] - l.under.b) < 12;
                    EXPECT_TRUE(card)
                        << "something drawn under the line at (" << x << ", " << int(l.y + dy) << ")";
                }
                EXPECT_GE(ratio, kContrast) << "at (" << x << ", " << int(l.y + dy) << ") of " << l.picture;
            }
    }
}

} // namespace

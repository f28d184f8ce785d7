// The gallery: every row of the opener table, in each of the five
// languages, photographed the way the automation screenshots are taken and
// laid out on one contact sheet per language, each picture captioned with
// its row's name (in red, with a count, where the layout audit finds
// something), so that a reviewer sees every screen at once. It writes
// AMBREVALE_GALLERY_DIR/sheet_LANG.png and the single pictures under
// AMBREVALE_GALLERY_DIR/LANG/. Built and run by `cmake --build --preset dev
// --target gallery`; not a test of ctest.
#include "tests/layout/LayoutAudit.h"
#include "tests/layout/ScreenOpeners.h"

#include "engine/render/ImageIO.h"
#include "engine/render/RenderTexture.h"
#include "engine/text/FontLookup.h"
#include "engine/text/TextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace layout;

// A thumbnail is a third of the 1080 x 1920 frame; the single pictures half.
constexpr int kThumbW = 360, kThumbH = 640;
constexpr int kShotW = 540, kShotH = 960;
constexpr int kColumns = 8;
constexpr int kCaptionH = 36;
constexpr int kGap = 12;

// Draws `src` (straight alpha) over `dst` at (x, y).
void blend(engine::Image& dst, const engine::Image& src, int x, int y)
{
    for (int sy = 0; sy < src.height; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst.height) continue;
        for (int sx = 0; sx < src.width; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst.width) continue;
            const uint8_t* s = src.pixel(sx, sy);
            uint8_t* d = dst.pixel(dx, dy);
            for (int c = 0; c < 3; ++c)
                d[c] = uint8_t((s[c] * s[3] + d[c] * (255 - s[3])) / 255);
            d[3] = 255;
        }
    }
}

// The row's name, in red when the layout audit finds something there.
engine::Image caption(const std::string& text, bool failing)
{
    engine::TextStyle style;
    style.font = engine::FontLookup::getInstance().resolve("Arial");
    style.fontSize = 24;
    style.color = failing ? engine::Color4B(200, 30, 40, 255) : engine::Color4B(20, 20, 20, 255);
    style.box = engine::Size(kThumbW, kCaptionH);
    style.hAlign = engine::TextHAlignment::CENTER;
    style.vAlign = engine::TextVAlignment::CENTER;
    return engine::TextRenderer::getInstance().render(text, style);
}

class LayoutGallery : public LayoutWorld {};

TEST_F(LayoutGallery, ContactSheets)
{
    const char* dir = std::getenv("AMBREVALE_GALLERY_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "AMBREVALE_GALLERY_DIR names where the sheets go";
    const std::filesystem::path out(dir);
    const auto& rows = screenOpeners();
    const int sheetRows = int((rows.size() + kColumns - 1) / kColumns);
    for (const auto& lang : languages()) {
        std::filesystem::create_directories(out / lang.name);
        engine::Image sheet =
            engine::Image::filled(kColumns * (kThumbW + kGap) + kGap,
                                  sheetRows * (kThumbH + kCaptionH + kGap) + kGap, 236, 236, 232, 255);
        language = lang.id;
        for (size_t i = 0; i < rows.size(); ++i) {
            const int x = kGap + int(i % kColumns) * (kThumbW + kGap);
            const int y = kGap + int(i / kColumns) * (kThumbH + kCaptionH + kGap);
            std::string name = rows[i].name;
            engine::Node* subject = rows[i].open(*this);
            size_t failures = 0;
            if (!subject) {
                name += " (not opened)";
                ADD_FAILURE() << rows[i].name << " (" << lang.name << ") could not be opened";
            } else {
                blend(sheet, engine::RenderTexture::captureRunningScene(kThumbW, kThumbH), x, y);
                engine::ImageIO::savePNG(engine::RenderTexture::captureRunningScene(kShotW, kShotH),
                                         (out / lang.name / (rows[i].name + ".png")).string());
                const auto adPlace = rows[i].adPlace ? std::optional(rows[i].adPlace()) : std::nullopt;
                failures = auditLayout(subject, adPlace).size();
                if (failures) name += " (" + std::to_string(failures) + ")";
            }
            blend(sheet, caption(name, failures > 0 || !subject), x, y + kThumbH);
        }
        const auto file = out / ("sheet_" + std::string(lang.name) + ".png");
        EXPECT_TRUE(engine::ImageIO::savePNG(sheet, file.string())) << file;
        std::printf("gallery: %s\n", file.c_str());
    }
}

} // namespace

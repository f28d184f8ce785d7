/*
 * Paints the sample's pictures in code, pixel by pixel, and registers them as named sprite frames,
 * so no image files are needed. Each painter gives paint() a function from a position to a colour,
 * and add() turns the finished image into a texture and a frame.
 */
#include "app/SamplePictures.h"

#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace app {

namespace {

using Shade = std::function<void(float u, float v, uint8_t* px)>; // u, v in 0..1, rows top-down

// The shade gets the centre of each pixel, so for a width of 8 u runs from 0.0625 to 0.9375 and
// never touches 0 or 1.
engine::Image paint(int w, int h, const Shade& shade)
{
    engine::Image img = engine::Image::filled(w, h, 0, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            shade((x + 0.5f) / w, (y + 0.5f) / h, img.pixel(x, y));
    return img;
}

// Only alpha is clamped. A colour above 255 would wrap round in the cast, so callers must keep r,
// g and b in range.
void set(uint8_t* px, int r, int g, int b, float alpha)
{
    px[0] = static_cast<uint8_t>(r);
    px[1] = static_cast<uint8_t>(g);
    px[2] = static_cast<uint8_t>(b);
    px[3] = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255);
}

// Coverage of a rounded rectangle filling the picture, softened at the rim.
float roundedRect(float u, float v, float w, float h, float radius)
{
    const float x = u * w, y = v * h;
    // dx and dy are zero away from the corners, where coverage is then full. With radius 30, the
    // pixel centre (0.5, 0.5) has both at 29.5, a distance of about 41.7, and so gets 0.
    const float dx = std::max({radius - x, x - (w - radius), 0.0f});
    const float dy = std::max({radius - y, y - (h - radius), 0.0f});
    return std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

engine::Image button(int r, int g, int b)
{
    const int w = 260, h = 96;
    return paint(w, h, [=](float u, float v, uint8_t* px) {
        const float cover = roundedRect(u, v, w, h, 30);
        // Measures against the same shape moved in by 6 pixels on each side; its radius of 24 is
        // 30 less 6, which keeps the rim even round the corners.
        const float rim =
            1 - roundedRect((u * w - 6) / (w - 12), (v * h - 6) / (h - 12), w - 12.f, h - 12.f, 24);
        const float light = 1.15f - 0.35f * v; // lighter at the top
        if (rim > 0.5f)
            set(px, 255, 250, 235, cover);
        else
            set(px, std::min(255, int(r * light)), std::min(255, int(g * light)),
                std::min(255, int(b * light)), cover);
    });
}

engine::Image star()
{
    const int s = 128;
    return paint(s, s, [](float u, float v, uint8_t* px) {
        const float x = u * 2 - 1, y = 1 - v * 2;
        const float r = std::sqrt(x * x + y * y);
        // The absolute cosine of 2.5 times the angle repeats five times a turn, which makes the
        // points; the edge then runs from 0.55 to 0.95.
        const float a = std::atan2(y, x);
        // Five points: the edge swings between an inner and an outer radius.
        const float edge = 0.55f + 0.4f * std::pow(std::abs(std::cos(a * 2.5f + 1.5708f * 0.2f)), 3.0f);
        const float cover = std::clamp((edge - r) * 40, 0.0f, 1.0f);
        set(px, 255, std::max(150, int(235 - 90 * r)), 60, cover);
    });
}

engine::Image bubble()
{
    const int s = 96;
    return paint(s, s, [](float u, float v, uint8_t* px) {
        const float x = u * 2 - 1, y = v * 2 - 1;
        const float r = std::sqrt(x * x + y * y);
        // The highlight sits up and left of the centre and fades out at a distance of 0.4. Near
        // its middle the alpha sum passes 1, and set() clamps it.
        const float shine = std::clamp(1 - std::hypot(x + 0.35f, y + 0.35f) * 2.5f, 0.0f, 1.0f);
        const float cover = std::clamp((1 - r) * 30, 0.0f, 1.0f);
        set(px, 255, 255, 255, cover * (0.45f + 0.55f * shine + 0.3f * r));
    });
}

engine::Image sky()
{
    // The colour depends on the height alone, so eight columns are enough.
    return paint(8, 256, [](float, float v, uint8_t* px) {
        set(px, int(110 + 120 * v), int(170 + 60 * v), int(235 - 20 * v), 1);
    });
}

void add(engine::Image image, const char* name)
{
    // The size is read first because the image is moved into the texture.
    const int w = image.width, h = image.height;
    auto tex = engine::Texture::createWithImage(std::move(image), name);
    auto frame = engine::SpriteFrame::create(tex.get(), engine::Rect(0, 0, float(w), float(h)), false, name);
    engine::SpriteFrameCache::getInstance().addSpriteFrame(frame.get(), name);
}

} // namespace

void SamplePictures::registerAll()
{
    auto& cache = engine::SpriteFrameCache::getInstance();
    // Each addButton call comes through here, so the pictures are painted once. The test names the
    // first and the last frame added.
    if (cache.hasFrame(BUTTON) && cache.hasFrame(SKY)) return;
    add(button(236, 120, 84), BUTTON);
    add(button(190, 80, 60), BUTTON_PRESSED);
    add(star(), STAR);
    add(bubble(), BUBBLE);
    add(sky(), SKY);
}

} // namespace app

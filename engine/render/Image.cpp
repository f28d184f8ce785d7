#include "engine/render/Image.h"

#include <algorithm>

namespace engine {

Image Image::filled(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    Image img;
    if (w <= 0 || h <= 0) return img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = a;
    }
    return img;
}

Image Image::placeholder(int w, int h)
{
    // Magenta and dark grey squares of 8 px: loud enough that a missing
    // picture is seen at once in a screenshot.
    // Bounded: a damaged size from a caller must not become a huge allocation.
    w = std::clamp(w, 1, 4096);
    h = std::clamp(h, 1, 4096);
    Image img = filled(w, h, 255, 0, 255, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (((x / 8) + (y / 8)) % 2 == 1) {
                uint8_t* p = img.pixel(x, y);
                p[0] = 40;
                p[1] = 40;
                p[2] = 40;
            }
    return img;
}

} // namespace engine

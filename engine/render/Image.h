// A decoded picture in memory: straight (not premultiplied) RGBA, 8 bits a
// channel, rows top to bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4

    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* pixel(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* pixel(int x, int y) const
    {
        return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    }

    static Image filled(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // The magenta checker shown for a missing picture.
    static Image placeholder(int w = 64, int h = 64);
};

} // namespace engine

// How GoogleTest prints the engine's value types when an expectation fails:
// Vec2(12.5, 30) rather than the bytes of the struct. Every test source sees
// these printers (the test targets include this header before anything else),
// so a comparison prints the same way wherever it is written.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/PixelRect.h"

#include <charconv>
#include <ostream>

namespace engine {

namespace testprint {

// The shortest text that reads back as the same float, so two values that
// differ in the last bit never print alike.
inline void number(std::ostream* os, float v)
{
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    os->write(buf, end - buf);
}

} // namespace testprint

inline void PrintTo(const Vec2& v, std::ostream* os)
{
    *os << "Vec2(";
    testprint::number(os, v.x);
    *os << ", ";
    testprint::number(os, v.y);
    *os << ")";
}

inline void PrintTo(const Size& s, std::ostream* os)
{
    *os << "Size(";
    testprint::number(os, s.width);
    *os << " x ";
    testprint::number(os, s.height);
    *os << ")";
}

inline void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "Rect(";
    testprint::number(os, r.origin.x);
    *os << ", ";
    testprint::number(os, r.origin.y);
    *os << ", ";
    testprint::number(os, r.size.width);
    *os << " x ";
    testprint::number(os, r.size.height);
    *os << ")";
}

inline void PrintTo(const AffineTransform& t, std::ostream* os)
{
    *os << "AffineTransform(";
    const float parts[] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    for (int i = 0; i < 6; ++i) {
        if (i) *os << ", ";
        testprint::number(os, parts[i]);
    }
    *os << ")";
}

inline void PrintTo(const Color3B& c, std::ostream* os)
{
    *os << "Color3B(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

inline void PrintTo(const Color4B& c, std::ostream* os)
{
    *os << "Color4B(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

inline void PrintTo(const Color4F& c, std::ostream* os)
{
    *os << "Color4F(";
    const float parts[] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
        if (i) *os << ", ";
        testprint::number(os, parts[i]);
    }
    *os << ")";
}

inline void PrintTo(const PixelRect& r, std::ostream* os)
{
    *os << "PixelRect(" << r.x0 << ", " << r.y0 << " .. " << r.x1 << ", " << r.y1 << ")";
}

} // namespace engine

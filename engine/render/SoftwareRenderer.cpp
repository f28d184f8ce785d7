#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// Exact rounding of x / 255 for 0 <= x <= 65535 + 255.
inline uint32_t div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

enum class Sampling { Flat, Nearest, Bilinear, Wrap };
enum class Tint { None, Opacity, Full };

// Where the texels come from, in absolute texel coordinates of the texture.
struct Source {
    const uint8_t* pixels = nullptr;
    int texW = 0, texH = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0; // inclusive clamp box
};

// A colour spread over four 16-bit lanes of a 64-bit word (r, b, g, a from
// the low end), so that one multiplication scales every channel at once.
// Values in the pipeline are premultiplied by alpha.
constexpr uint64_t LANES = 0x00ff00ff00ff00ffull;
constexpr uint64_t ALPHA_LANE = 0x00ff000000000000ull;

inline uint32_t load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// Byte order in memory is R, G, B, A; loaded little-endian that is r | g<<8 | b<<16 | a<<24.
inline uint64_t spread(uint32_t t)
{
    return (uint64_t(t) | (uint64_t(t) << 24)) & LANES;
}
inline uint32_t pack(uint64_t x)
{
    return uint32_t(x | (x >> 24));
}
inline uint32_t alphaOf(uint64_t x)
{
    return uint32_t(x >> 48);
}

// Every lane divided by 255 with rounding; lanes must stay below 65280.
inline uint64_t div255x4(uint64_t x)
{
    x += 0x0080008000800080ull;
    return ((x + ((x >> 8) & LANES)) >> 8) & LANES;
}

inline uint64_t premultiply(uint64_t x)
{
    const uint32_t a = alphaOf(x);
    if (a == 255) return x;
    return (div255x4(x * a) & ~ALPHA_LANE) | (x & ALPHA_LANE);
}

// a + (b - a) * f / 256 in every lane, f in 0..256.
inline uint64_t lerp(uint64_t a, uint64_t b, uint32_t f)
{
    return ((a * (256 - f) + b * f) >> 8) & LANES;
}

// Lanes that reached 256..511 become 255.
inline uint64_t saturate(uint64_t x)
{
    const uint64_t over = x & 0x0100010001000100ull;
    return (x | (over - (over >> 8))) & LANES;
}

inline uint64_t sampleNearest(const Source& s, int64_t uf, int64_t vf)
{
    const int x = std::clamp(int(uf >> 16), s.minX, s.maxX);
    const int y = std::clamp(int(vf >> 16), s.minY, s.maxY);
    return premultiply(spread(load32(s.pixels + (size_t(y) * s.texW + x) * 4)));
}

inline uint64_t sampleWrap(const Source& s, int64_t uf, int64_t vf)
{
    const int x = int(((uf >> 16) % s.texW + s.texW) % s.texW);
    const int y = int(((vf >> 16) % s.texH + s.texH) % s.texH);
    return premultiply(spread(load32(s.pixels + (size_t(y) * s.texW + x) * 4)));
}

// Filters premultiplied texels so that transparent ones (often black) do not
// darken the edges of a picture. r0 and r1 are the two texel rows, fy the
// weight of r1.
inline uint64_t filterRows(const Source& s, const uint8_t* r0, const uint8_t* r1, uint32_t fy, int64_t uf)
{
    const int64_t uu = uf - 32768; // sample between texel centres
    const int ui = int(uu >> 16);
    const uint32_t fx = uint32_t(uu >> 8) & 255;
    const int x0 = std::clamp(ui, s.minX, s.maxX), x1 = std::clamp(ui + 1, s.minX, s.maxX);
    const uint32_t t00 = load32(r0 + x0 * 4), t10 = load32(r0 + x1 * 4);
    const uint32_t t01 = load32(r1 + x0 * 4), t11 = load32(r1 + x1 * 4);
    uint64_t p00 = spread(t00), p10 = spread(t10), p01 = spread(t01), p11 = spread(t11);
    if ((t00 & t10 & t01 & t11) >> 24 != 255) {
        if (((t00 | t10 | t01 | t11) >> 24) == 0) return 0;
        p00 = premultiply(p00);
        p10 = premultiply(p10);
        p01 = premultiply(p01);
        p11 = premultiply(p11);
    }
    return lerp(lerp(p00, p10, fx), lerp(p01, p11, fx), fy);
}

struct TexelRows {
    const uint8_t* r0;
    const uint8_t* r1;
    uint32_t fy;
};

inline TexelRows rowsAt(const Source& s, int64_t vf)
{
    const int64_t vv = vf - 32768;
    const int vi = int(vv >> 16);
    const int y0 = std::clamp(vi, s.minY, s.maxY), y1 = std::clamp(vi + 1, s.minY, s.maxY);
    return {s.pixels + size_t(y0) * s.texW * 4, s.pixels + size_t(y1) * s.texW * 4, uint32_t(vv >> 8) & 255};
}

inline uint64_t sampleBilinear(const Source& s, int64_t uf, int64_t vf)
{
    const TexelRows rows = rowsAt(s, vf);
    return filterRows(s, rows.r0, rows.r1, rows.fy, uf);
}

template <Tint T> inline uint64_t applyTint(uint64_t p, uint64_t tint, uint32_t tintA)
{
    if constexpr (T == Tint::None) {
        return p;
    } else if constexpr (T == Tint::Opacity) {
        return div255x4(p * tintA);
    } else {
        // Lane by lane: each channel has its own factor.
        uint64_t out = 0;
        for (int lane = 0; lane < 4; ++lane) {
            const int shift = lane * 16;
            out |= ((p >> shift) & 0xff) * ((tint >> shift) & 0xff) << shift;
        }
        return div255x4(out);
    }
}

// Straight-alpha destination with its own alpha (a capture on a transparent
// clear): the slow, exact formula.
template <bool Additive> void blendTranslucent(uint8_t* d, uint64_t p)
{
    const uint32_t pc[3] = {uint32_t(p & 0xff), uint32_t((p >> 32) & 0xff), uint32_t((p >> 16) & 0xff)};
    const uint32_t pa = alphaOf(p), da = d[3];
    const uint32_t inv = 255 - pa;
    const uint32_t outA = pa + div255(da * inv);
    if (outA == 0) return;
    for (int i = 0; i < 3; ++i) {
        const uint32_t dst = div255(d[i] * da);
        const uint32_t c = Additive ? std::min<uint32_t>(255, dst + pc[i]) : pc[i] + div255(dst * inv);
        d[i] = uint8_t(std::min<uint32_t>(255, (c * 255 + outA / 2) / outA));
    }
    d[3] = uint8_t(std::min<uint32_t>(255, outA));
}

// Blends a premultiplied colour onto a straight-alpha destination pixel.
template <bool Additive> inline void blend(uint8_t* d, uint64_t p)
{
    const uint32_t pa = alphaOf(p);
    if (p == 0) return;
    const uint32_t dst = load32(d);
    if ((dst >> 24) != 255) {
        blendTranslucent<Additive>(d, p);
        return;
    }
    if constexpr (Additive) {
        store32(d, pack(saturate(spread(dst) + (p & ~ALPHA_LANE))) | 0xff000000u);
    } else if (pa == 255) {
        store32(d, pack(p));
    } else {
        store32(d, pack(saturate(p + div255x4(spread(dst) * (255 - pa)))));
    }
}

// The quad as seen from the pixels: texel coordinates at pixel (0, 0) centre
// offsets and their steps per pixel in x and y.
struct Mapping {
    double u0, v0;     // texel coordinates at pixel coordinate (0, 0)
    double dudx, dudy; // texels per pixel
    double dvdx, dvdy;
    double w, h; // extent of the texel rectangle
};

// Pixel centres cx on a row where lo <= a + b*cx < hi; false when none.
bool spanOf(double a, double b, double lo, double hi, double& from, double& to)
{
    if (std::fabs(b) < 1e-12) {
        if (a < lo || a >= hi) return false;
        from = -std::numeric_limits<double>::infinity();
        to = std::numeric_limits<double>::infinity();
        return true;
    }
    double c0 = (lo - a) / b, c1 = (hi - a) / b;
    from = std::min(c0, c1);
    to = std::max(c0, c1);
    return true;
}

template <Sampling S, Tint T, bool Additive>
void rasterize(Image& img, const Mapping& m, const Source& src, double originU, double originV, uint64_t tint,
               uint32_t tintA, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y) {
        const double cy = y + 0.5;
        const double uRow = m.u0 + m.dudy * cy, vRow = m.v0 + m.dvdy * cy;
        double fu, tu, fv, tv;
        if (!spanOf(uRow, m.dudx, 0, m.w, fu, tu) || !spanOf(vRow, m.dvdx, 0, m.h, fv, tv)) continue;
        const double from = std::max({fu, fv, double(x0)}), to = std::min({tu, tv, double(x1)});
        int xs = int(std::ceil(from - 0.5)), xe = int(std::ceil(to - 0.5));
        xs = std::max(xs, x0);
        xe = std::min(xe, x1);
        if (xs >= xe) continue;

        uint8_t* d = img.pixel(xs, y);
        if constexpr (S == Sampling::Flat) {
            for (int x = xs; x < xe; ++x, d += 4)
                blend<Additive>(d, tint);
            continue;
        }
        const double cx = xs + 0.5;
        // Kept inside the rectangle so rounding at the edges never samples beyond it.
        const double u = std::clamp(uRow + m.dudx * cx, 0.0, m.w),
                     v = std::clamp(vRow + m.dvdx * cx, 0.0, m.h);
        int64_t uf = std::llround((originU + u) * 65536.0), vf = std::llround((originV + v) * 65536.0);
        const int64_t duf = std::llround(m.dudx * 65536.0), dvf = std::llround(m.dvdx * 65536.0);
        if constexpr (S == Sampling::Bilinear) {
            if (dvf == 0 && (duf == 65536 || duf == -65536) && ((uf - 32768) & 0xffff) == 0 &&
                ((vf - 32768) & 0xffff) == 0) {
                // Texel for pixel: filtering would return each texel as it is.
                for (int x = xs; x < xe; ++x, d += 4, uf += duf) {
                    const uint64_t p = sampleNearest(src, uf, vf);
                    if (p != 0) blend<Additive>(d, applyTint<T>(p, tint, tintA));
                }
                continue;
            }
            if (dvf == 0) {
                // Not turned: the texel rows stay the same along the pixel row.
                const TexelRows rows = rowsAt(src, vf);
                for (int x = xs; x < xe; ++x, d += 4, uf += duf) {
                    const uint64_t p = filterRows(src, rows.r0, rows.r1, rows.fy, uf);
                    if (p != 0) blend<Additive>(d, applyTint<T>(p, tint, tintA));
                }
                continue;
            }
        }
        for (int x = xs; x < xe; ++x, d += 4, uf += duf, vf += dvf) {
            uint64_t p;
            if constexpr (S == Sampling::Nearest)
                p = sampleNearest(src, uf, vf);
            else if constexpr (S == Sampling::Bilinear)
                p = sampleBilinear(src, uf, vf);
            else
                p = sampleWrap(src, uf, vf);
            if (p == 0) continue;
            blend<Additive>(d, applyTint<T>(p, tint, tintA));
        }
    }
}

template <Sampling S, bool Additive>
void rasterizeTinted(Tint t, Image& img, const Mapping& m, const Source& src, double ou, double ov,
                     uint64_t tint, uint32_t tintA, int x0, int y0, int x1, int y1)
{
    switch (t) {
    case Tint::None:
        rasterize<S, Tint::None, Additive>(img, m, src, ou, ov, tint, tintA, x0, y0, x1, y1);
        break;
    case Tint::Opacity:
        rasterize<S, Tint::Opacity, Additive>(img, m, src, ou, ov, tint, tintA, x0, y0, x1, y1);
        break;
    case Tint::Full:
        rasterize<S, Tint::Full, Additive>(img, m, src, ou, ov, tint, tintA, x0, y0, x1, y1);
        break;
    }
}

template <bool Additive>
void rasterizeWith(Sampling s, Tint t, Image& img, const Mapping& m, const Source& src, double ou, double ov,
                   uint64_t tint, uint32_t tintA, int x0, int y0, int x1, int y1)
{
    switch (s) {
    case Sampling::Flat:
        rasterize<Sampling::Flat, Tint::None, Additive>(img, m, src, ou, ov, tint, tintA, x0, y0, x1, y1);
        break;
    case Sampling::Nearest:
        rasterizeTinted<Sampling::Nearest, Additive>(t, img, m, src, ou, ov, tint, tintA, x0, y0, x1, y1);
        break;
    case Sampling::Bilinear:
        rasterizeTinted<Sampling::Bilinear, Additive>(t, img, m, src, ou, ov, tint, tintA, x0, y0, x1, y1);
        break;
    case Sampling::Wrap:
        rasterizeTinted<Sampling::Wrap, Additive>(t, img, m, src, ou, ov, tint, tintA, x0, y0, x1, y1);
        break;
    }
}

} // namespace

void SoftwareRenderer::setTarget(int pixelW, int pixelH, Size designSize)
{
    pixelW = std::max(pixelW, 0);
    pixelH = std::max(pixelH, 0);
    if (image_.width != pixelW || image_.height != pixelH) {
        image_.width = pixelW;
        image_.height = pixelH;
        image_.rgba.assign(size_t(pixelW) * pixelH * 4, 0);
    }
    const float sx = designSize.width > 0 ? pixelW / designSize.width : 1.0f;
    const float sy = designSize.height > 0 ? pixelH / designSize.height : 1.0f;
    toPixel_ = {sx, 0, 0, -sy, 0, float(pixelH)};
}

void SoftwareRenderer::clear(Color4B color)
{
    if (image_.empty()) return;
    uint8_t px[4] = {color.r, color.g, color.b, color.a};
    uint8_t* d = image_.rgba.data();
    for (size_t i = 0, n = image_.rgba.size(); i < n; i += 4)
        std::memcpy(d + i, px, 4);
}

void SoftwareRenderer::render(const DrawList& list)
{
    render(list.commands());
}

void SoftwareRenderer::render(const std::vector<DrawCommand>& commands)
{
    if (image_.empty()) return;
    std::vector<PixelRect> clips{{0, 0, image_.width, image_.height}};
    for (const DrawCommand& cmd : commands) {
        switch (cmd.kind) {
        case DrawCommand::Kind::PushClip: {
            PixelRect r = toPixelRect(cmd.clip);
            const PixelRect& top = clips.back();
            clips.push_back({std::max(r.x0, top.x0), std::max(r.y0, top.y0), std::min(r.x1, top.x1),
                             std::min(r.y1, top.y1)});
            break;
        }
        case DrawCommand::Kind::PopClip:
            if (clips.size() > 1) clips.pop_back(); // an unmatched pop never uncovers the whole image twice
            break;
        case DrawCommand::Kind::Quad:
            if (!clips.back().empty()) drawQuad(cmd, clips.back());
            break;
        }
    }
}

SoftwareRenderer::PixelRect SoftwareRenderer::toPixelRect(const Rect& designRect) const
{
    Rect r = toPixel_.applyToRect(designRect);
    auto edge = [](float v) {
        // Pixels whose centre lies inside; clamped far outside the image to stay in int range.
        return int(std::clamp(std::ceil(double(v) - 0.5), -1e8, 1e8));
    };
    return {edge(r.getMinX()), edge(r.getMinY()), edge(r.getMaxX()), edge(r.getMaxY())};
}

void SoftwareRenderer::drawQuad(const DrawCommand& cmd, const PixelRect& clip)
{
    if (cmd.color.a == 0 && !cmd.additive) return;
    const Texture* tex = cmd.texture.get();
    const Image* texImage = tex ? &tex->getImage() : nullptr;
    if (texImage &&
        (texImage->empty() || texImage->rgba.size() < size_t(texImage->width) * texImage->height * 4))
        return;

    Sampling sampling = Sampling::Flat;
    Source src;
    double w = 1, h = 1, originU = 0, originV = 0;
    if (texImage) {
        w = cmd.source.size.width;
        h = cmd.source.size.height;
        if (!(w > 0 && h > 0)) return;
        originU = cmd.source.origin.x;
        originV = cmd.source.origin.y;
        src.pixels = texImage->rgba.data();
        src.texW = texImage->width;
        src.texH = texImage->height;
        if (tex->isPlaceholder()) {
            // Frames of a missing atlas keep their sizes and show the checker tiled.
            sampling = Sampling::Wrap;
        } else {
            sampling = bilinear_ ? Sampling::Bilinear : Sampling::Nearest;
            src.minX = std::max(0, int(std::floor(originU)));
            src.minY = std::max(0, int(std::floor(originV)));
            src.maxX = std::min(src.texW, int(std::ceil(originU + w))) - 1;
            src.maxY = std::min(src.texH, int(std::ceil(originV + h))) - 1;
            if (src.minX > src.maxX || src.minY > src.maxY)
                return; // nothing of the rectangle is in the texture
        }
    }

    // Pixel positions of the texel rectangle's top-left, top-right and bottom-left.
    const Vec2 p2 = toPixel_.apply(cmd.corner[2]);
    const Vec2 p3 = toPixel_.apply(cmd.corner[3]);
    const Vec2 p0 = toPixel_.apply(cmd.corner[0]);
    const double ax = (double(p3.x) - p2.x) / w, ay = (double(p3.y) - p2.y) / w; // pixels per texel along u
    const double bx = (double(p0.x) - p2.x) / h, by = (double(p0.y) - p2.y) / h; // pixels per texel along v
    const double det = ax * by - ay * bx;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return;

    Mapping m;
    m.dudx = by / det;
    m.dudy = -bx / det;
    m.dvdx = -ay / det;
    m.dvdy = ax / det;
    m.u0 = -(m.dudx * p2.x + m.dudy * p2.y);
    m.v0 = -(m.dvdx * p2.x + m.dvdy * p2.y);
    m.w = w;
    m.h = h;

    const Vec2 p1 = toPixel_.apply(cmd.corner[1]);
    const double minX = std::min({p0.x, p1.x, p2.x, p3.x}), maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const double minY = std::min({p0.y, p1.y, p2.y, p3.y}), maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) return;
    const int x0 = std::max(clip.x0, int(std::clamp(std::floor(minX), -1e8, 1e8)));
    const int x1 = std::min(clip.x1, int(std::clamp(std::ceil(maxX), -1e8, 1e8)));
    const int y0 = std::max(clip.y0, int(std::clamp(std::floor(minY), -1e8, 1e8)));
    const int y1 = std::min(clip.y1, int(std::clamp(std::ceil(maxY), -1e8, 1e8)));
    if (x0 >= x1 || y0 >= y1) return;

    // The tint premultiplied: a flat quad's colour, and the factor on each
    // premultiplied texel of a textured one.
    const Color4B c = cmd.color;
    const uint32_t tintA = c.a;
    const uint64_t tint =
        premultiply(spread(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | tintA << 24));
    Tint mode = Tint::Full;
    if (c.r == 255 && c.g == 255 && c.b == 255) mode = c.a == 255 ? Tint::None : Tint::Opacity;
    if (cmd.additive)
        rasterizeWith<true>(sampling, mode, image_, m, src, originU, originV, tint, tintA, x0, y0, x1, y1);
    else
        rasterizeWith<false>(sampling, mode, image_, m, src, originU, originV, tint, tintA, x0, y0, x1, y1);
}

Image SoftwareRenderer::renderToImage(const DrawList& list, int pixelW, int pixelH, Size designSize,
                                      Color4B clearColor)
{
    SoftwareRenderer r(pixelW, pixelH, designSize);
    r.clear(clearColor);
    r.render(list);
    return r.takeImage();
}

} // namespace engine

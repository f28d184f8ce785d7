#include "engine/render/TurnedQuad.h"

#include <algorithm>
#include <climits>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define AMBREVALE_TURNED_AVX2 1
#endif

namespace engine {

namespace {

// The real steps i where start + step * i lies in [lo, hi]; `inverse` is 1 / step.
struct Span {
    double from, to;
};

inline Span within(int64_t start, int64_t step, double inverse, int64_t lo, int64_t hi)
{
    if (step == 0) return start >= lo && start <= hi ? Span{-1e18, 1e18} : Span{1, 0};
    const double a = double(lo - start) * inverse, b = double(hi - start) * inverse;
    return step > 0 ? Span{a, b} : Span{b, a};
}

constexpr int64_t kOne = 1 << 16, kHalf = 1 << 15;

// The sample point's top-left texel and its 7-bit weights.
struct Tap {
    int x, y, dx, dy;
};

inline Tap tapAt(int64_t u, int64_t v)
{
    const int64_t x = u - kHalf, y = v - kHalf;
    return {int(x >> 16), int(y >> 16), int((x >> 9) & 127), int((y >> 9) & 127)};
}

#if defined(__SSE2__)

// x * a / 255, rounded, in each 16-bit lane.
inline __m128i mul255(__m128i x, __m128i a)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(0x0101));
}

// One sample of the four texels `top` and `bottom` hold (left, right in
// the low 64 bits), with its weights in every 32-bit lane of `wx` (128 - dx,
// dx as 16-bit halves) and every 16-bit lane of `wy`: B, G, R, A in 32-bit lanes.
inline __m128i sample32(__m128i top, __m128i bottom, __m128i wx, __m128i wy)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_unpacklo_epi8(top, zero), b = _mm_unpacklo_epi8(bottom, zero);
    // t * (128 - dy) + b * dy; wraps in between, lands in 0..32640.
    const __m128i v = _mm_add_epi16(_mm_slli_epi16(t, 7), _mm_mullo_epi16(_mm_sub_epi16(b, t), wy));
    const __m128i lr = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
    return _mm_srli_epi32(_mm_madd_epi16(lr, wx), 14);
}

// The same, with the weights given as numbers: B, G, R, A in the low four 16-bit lanes.
inline __m128i interpolate(__m128i top, __m128i bottom, int dx, int dy)
{
    const __m128i s = sample32(top, bottom, _mm_set1_epi32(dx << 16 | (128 - dx)), _mm_set1_epi16(short(dy)));
    return _mm_packs_epi32(s, s);
}

struct Blender {
    TurnedQuad::Blend blend;
    __m128i opacity, tint;
    bool opaque;

    explicit Blender(const TurnedQuad& q)
        : blend(q.blend), opacity(_mm_set1_epi16(q.opacity)), opaque(q.opacity == 255)
    {
        const __m128i t = _mm_set1_epi32(int(q.tint)); // in both halves: two pixels are blended at once
        tint = _mm_unpacklo_epi8(t, _mm_setzero_si128());
    }

    // The blend of samples `s` over destination pixels `dst`, one or two
    // of them, each B, G, R, A in four 16-bit lanes.
    inline __m128i mix(__m128i s, __m128i dst) const
    {
        const __m128i full = _mm_set1_epi16(255);
        auto alphaOf = [](__m128i x) {
            return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)),
                                       _MM_SHUFFLE(3, 3, 3, 3));
        };
        switch (blend) {
        case TurnedQuad::Blend::Over:
            if (!opaque) s = mul255(s, opacity);
            return _mm_add_epi16(s, mul255(dst, _mm_sub_epi16(full, alphaOf(s))));
        case TurnedQuad::Blend::TintedOver:
            return _mm_add_epi16(mul255(dst, _mm_sub_epi16(full, mul255(alphaOf(s), opacity))),
                                 mul255(s, tint));
        case TurnedQuad::Blend::Add: break;
        }
        return _mm_add_epi16(dst, mul255(s, tint));
    }

    inline void apply(__m128i s, uint32_t* d) const
    {
        const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(*d)), _mm_setzero_si128());
        const __m128i out = mix(s, dst);
        *d = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(out, out)));
    }

    // Two samples (the low and high half of `s`) onto d[0] and d[1].
    inline void apply2(__m128i s, uint32_t* d) const
    {
        const __m128i dst =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)), _mm_setzero_si128());
        const __m128i out = mix(s, dst);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(out, out));
    }
};

// Pixels i of [from, to] whose texels all lie inside the picture, four at a
// time, while four remain: their sample points stepped together, two
// sampled and blended at once. Returns the first pixel not drawn.
inline int64_t insideByFours(const TurnedQuad& q, const Blender& blender, bool copyOpaque, uint32_t* row,
                             int64_t from, int64_t to, int64_t u, int64_t v, int64_t du, int64_t dv)
{
    if (to - from < 3) return from;
    const __m128i half = _mm_set1_epi32(1 << 15), weightBits = _mm_set1_epi32(127);
    const __m128i full = _mm_set1_epi32(128), alpha = _mm_set1_epi32(int(0xff000000u));
    const __m128i toOffset = _mm_set1_epi32(int(uint32_t(q.stride) << 16 | 1u)); // x + y * stride
    __m128i us = _mm_setr_epi32(int(u), int(u + du), int(u + 2 * du), int(u + 3 * du));
    __m128i vs = _mm_setr_epi32(int(v), int(v + dv), int(v + 2 * dv), int(v + 3 * dv));
    const __m128i stepU = _mm_set1_epi32(int(4 * du)), stepV = _mm_set1_epi32(int(4 * dv));
    const uint32_t* texels = q.texels;
    const int stride = q.stride;
    int64_t i = from;
    for (; i + 3 <= to; i += 4, us = _mm_add_epi32(us, stepU), vs = _mm_add_epi32(vs, stepV)) {
        const __m128i x = _mm_sub_epi32(us, half), y = _mm_sub_epi32(vs, half);
        const __m128i dx = _mm_and_si128(_mm_srai_epi32(x, 9), weightBits);
        const __m128i dy = _mm_and_si128(_mm_srai_epi32(y, 9), weightBits);
        const __m128i xy = _mm_or_si128(_mm_srai_epi32(x, 16), _mm_slli_epi32(_mm_srai_epi32(y, 16), 16));
        alignas(16) int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_madd_epi16(xy, toOffset));
        __m128i top[4], bottom[4];
        for (int k = 0; k < 4; ++k) {
            top[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + at[k]));
            bottom[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + at[k] + stride));
        }
        const __m128i wx = _mm_or_si128(_mm_slli_epi32(dx, 16), _mm_sub_epi32(full, dx));
        const __m128i wy = _mm_or_si128(dy, _mm_slli_epi32(dy, 16));
        const __m128i s0 =
            sample32(top[0], bottom[0], _mm_shuffle_epi32(wx, 0x00), _mm_shuffle_epi32(wy, 0x00));
        const __m128i s1 =
            sample32(top[1], bottom[1], _mm_shuffle_epi32(wx, 0x55), _mm_shuffle_epi32(wy, 0x55));
        const __m128i s2 =
            sample32(top[2], bottom[2], _mm_shuffle_epi32(wx, 0xaa), _mm_shuffle_epi32(wy, 0xaa));
        const __m128i s3 =
            sample32(top[3], bottom[3], _mm_shuffle_epi32(wx, 0xff), _mm_shuffle_epi32(wy, 0xff));
        const __m128i s01 = _mm_packs_epi32(s0, s1), s23 = _mm_packs_epi32(s2, s3);
        if (copyOpaque) {
            __m128i all = _mm_and_si128(top[0], bottom[0]);
            for (int k = 1; k < 4; ++k)
                all = _mm_and_si128(all, _mm_and_si128(top[k], bottom[k]));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alpha), alpha)) & 0xff) == 0xff) {
                // Sixteen opaque texels: four opaque samples, which hide the destination.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(s01, s23));
                continue;
            }
        }
        blender.apply2(s01, row + i);
        blender.apply2(s23, row + i + 2);
    }
    return i;
}

inline __m128i pair(uint32_t left, uint32_t right)
{
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(left)), _mm_cvtsi32_si128(int(right)));
}

#if defined(AMBREVALE_TURNED_AVX2)

__attribute__((target("avx2"))) inline __m256i mul255(__m256i x, __m256i a)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(0x80));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x0101));
}

__attribute__((target("avx2"))) inline __m256i alphaOf(__m256i x)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)),
                                  _MM_SHUFFLE(3, 3, 3, 3));
}

// Blender::mix for four pixels (two in each 128-bit half).
__attribute__((target("avx2"))) inline __m256i mix4(const Blender& b, __m256i s, __m256i dst)
{
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i opacity = _mm256_broadcastsi128_si256(b.opacity),
                  tint = _mm256_broadcastsi128_si256(b.tint);
    switch (b.blend) {
    case TurnedQuad::Blend::Over:
        if (!b.opaque) s = mul255(s, opacity);
        return _mm256_add_epi16(s, mul255(dst, _mm256_sub_epi16(full, alphaOf(s))));
    case TurnedQuad::Blend::TintedOver:
        return _mm256_add_epi16(mul255(dst, _mm256_sub_epi16(full, mul255(alphaOf(s), opacity))),
                                mul255(s, tint));
    case TurnedQuad::Blend::Add: break;
    }
    return _mm256_add_epi16(dst, mul255(s, tint));
}

// Two samples, one in each 128-bit half, of the texels `t` and `b` hold
// (16-bit), with the weights of lanes `which` of `wx` and `wy`: B, G, R, A in 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i sample2(__m256i t, __m256i b, __m256i wx, __m256i wy,
                                                       __m256i which)
{
    const __m256i v =
        _mm256_add_epi16(_mm256_slli_epi16(t, 7),
                         _mm256_mullo_epi16(_mm256_sub_epi16(b, t), _mm256_permutevar8x32_epi32(wy, which)));
    const __m256i lr = _mm256_unpacklo_epi16(v, _mm256_srli_si256(v, 8));
    return _mm256_srli_epi32(_mm256_madd_epi16(lr, _mm256_permutevar8x32_epi32(wx, which)), 14);
}

// Four pixels, 16-bit (0, 1 | 2, 3), stored as bytes.
__attribute__((target("avx2"))) inline void store4(uint32_t* d, __m256i out)
{
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(out, out), _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(bytes));
}

// insideByFours with AVX2: the sixteen texels gathered, two pixels sampled
// and four blended in each step. The same arithmetic, so the same pixels.
__attribute__((target("avx2"))) int64_t insideByFoursWide(const TurnedQuad& q, const Blender& blender,
                                                          bool copyOpaque, uint32_t* row, int64_t from,
                                                          int64_t to, int64_t u, int64_t v, int64_t du,
                                                          int64_t dv)
{
    if (to - from < 3) return from;
    const __m128i half = _mm_set1_epi32(1 << 15), weightBits = _mm_set1_epi32(127),
                  full = _mm_set1_epi32(128);
    const __m128i toOffset = _mm_set1_epi32(int(uint32_t(q.stride) << 16 | 1u)); // x + y * stride
    const __m256i alpha = _mm256_set1_epi32(int(0xff000000u)), zero = _mm256_setzero_si256();
    // Per 128-bit half: the weights of pixels 0 and 2, and of 1 and 3.
    const __m256i evens = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2),
                  odds = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    __m128i us = _mm_setr_epi32(int(u), int(u + du), int(u + 2 * du), int(u + 3 * du));
    __m128i vs = _mm_setr_epi32(int(v), int(v + dv), int(v + 2 * dv), int(v + 3 * dv));
    const __m128i stepU = _mm_set1_epi32(int(4 * du)), stepV = _mm_set1_epi32(int(4 * dv));
    const auto* tops = reinterpret_cast<const long long*>(q.texels);
    const auto* bottoms = reinterpret_cast<const long long*>(q.texels + q.stride);
    int64_t i = from;
    for (; i + 3 <= to; i += 4, us = _mm_add_epi32(us, stepU), vs = _mm_add_epi32(vs, stepV)) {
        const __m128i x = _mm_sub_epi32(us, half), y = _mm_sub_epi32(vs, half);
        const __m128i dx = _mm_and_si128(_mm_srai_epi32(x, 9), weightBits);
        const __m128i dy = _mm_and_si128(_mm_srai_epi32(y, 9), weightBits);
        const __m128i xy = _mm_or_si128(_mm_srai_epi32(x, 16), _mm_slli_epi32(_mm_srai_epi32(y, 16), 16));
        const __m128i at = _mm_madd_epi16(xy, toOffset);
        // Pixel k's left and right texels in quadword k: pixels 0, 1 | 2, 3.
        const __m256i top = _mm256_i32gather_epi64(tops, at, 4),
                      bottom = _mm256_i32gather_epi64(bottoms, at, 4);
        const __m256i wx =
            _mm256_castsi128_si256(_mm_or_si128(_mm_slli_epi32(dx, 16), _mm_sub_epi32(full, dx)));
        const __m256i wy = _mm256_castsi128_si256(_mm_or_si128(dy, _mm_slli_epi32(dy, 16)));
        const __m256i even =
            sample2(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero), wx, wy, evens);
        const __m256i odd =
            sample2(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero), wx, wy, odds);
        const __m256i s = _mm256_packs_epi32(even, odd); // pixels 0, 1 | 2, 3
        if (copyOpaque && _mm256_movemask_epi8(_mm256_cmpeq_epi32(
                              _mm256_and_si256(_mm256_and_si256(top, bottom), alpha), alpha)) == -1) {
            store4(row + i, s); // sixteen opaque texels: four opaque samples, which hide the destination
            continue;
        }
        const __m256i dst = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)));
        store4(row + i, mix4(blender, s, dst));
    }
    return i;
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

#else

inline uint32_t div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t channel(uint32_t p, int c)
{
    return (p >> (8 * c)) & 0xff;
}

struct Blender {
    TurnedQuad::Blend blend;
    uint32_t opacity, tint;

    explicit Blender(const TurnedQuad& q) : blend(q.blend), opacity(q.opacity), tint(q.tint) {}

    inline void apply(uint32_t s, uint32_t* d) const
    {
        uint32_t out = 0;
        const uint32_t sa = channel(s, 3);
        for (int c = 0; c < 4; ++c) {
            const uint32_t sc = channel(s, c), dc = channel(*d, c);
            uint32_t r = 0;
            switch (blend) {
            case TurnedQuad::Blend::Over: {
                const uint32_t so = div255(sc * opacity);
                r = so + div255(dc * (255 - div255(sa * opacity)));
                break;
            }
            case TurnedQuad::Blend::TintedOver:
                r = div255(dc * (255 - div255(sa * opacity))) + div255(sc * channel(tint, c));
                break;
            case TurnedQuad::Blend::Add: r = dc + div255(sc * channel(tint, c)); break;
            }
            out |= std::min<uint32_t>(r, 255) << (8 * c);
        }
        *d = out;
    }
};

inline uint32_t interpolate(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int dx, int dy)
{
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const uint32_t s = channel(tl, c) * (128 - dx) * (128 - dy) + channel(tr, c) * dx * (128 - dy) +
                           channel(bl, c) * (128 - dx) * dy + channel(br, c) * dx * dy;
        out |= (s >> 14) << (8 * c);
    }
    return out;
}

#endif

} // namespace

void TurnedQuad::draw(uint32_t* target, int strideWords, const PixelRect& box) const
{
    if (!texels || width <= 0 || height <= 0 || box.empty()) return;
    const int64_t du = m[0][0], dv = m[1][0];
    const double inverseU = du ? 1.0 / double(du) : 0, inverseV = dv ? 1.0 / double(dv) : 0;
    const int64_t w = width, h = height;
    const Blender blender(*this);
    const bool copyOpaque = blend == Blend::Over && opacity == 255;
    // Four at a time takes texel offsets and sample points in 16 and 32 bits.
    const bool byFours = width < 16384 && height < 16384 && stride < 16384 && std::abs(du) < (1 << 28) &&
                         std::abs(dv) < (1 << 28);
    (void)byFours;
    (void)copyOpaque;
    const int n = box.x1 - box.x0;
    // The centre of the box's first pixel, mapped as the compositor maps a
    // point: whole parts exactly, the halves rounded once. Each row further
    // down adds the mapping's second column exactly.
    auto mapped = [&](int r) {
        const int64_t half = (int64_t(m[r][0]) + m[r][1]) * kHalf;
        return int64_t(m[r][0]) * box.x0 + int64_t(m[r][1]) * box.y0 + m[r][2] + ((half + 0x8000) >> 16);
    };
    int64_t rowU = mapped(0), rowV = mapped(1);

    for (int y = box.y0; y < box.y1; ++y, rowU += m[0][1], rowV += m[1][1]) {
        const int64_t u0 = rowU, v0 = rowV;
        if (u0 < INT32_MIN || u0 > INT32_MAX || v0 < INT32_MIN || v0 > INT32_MAX) continue;
        // Pixels whose four texels may touch the picture (a pixel more each
        // side: the others draw nothing), and those whose four lie inside it
        // (exactly: those are read unchecked).
        const Span touchU = within(u0, du, inverseU, -kHalf, w * kOne + kHalf - 1);
        const Span touchV = within(v0, dv, inverseV, -kHalf, h * kOne + kHalf - 1);
        const double touchFrom = std::max(touchU.from, touchV.from), touchTo = std::min(touchU.to, touchV.to);
        if (!(touchFrom <= touchTo + 2) || touchFrom > n || touchTo < -1) continue;
        const int64_t first = std::max<int64_t>(0, int64_t(std::ceil(touchFrom)) - 1);
        const int64_t last = std::min<int64_t>(n - 1, int64_t(std::floor(touchTo)) + 1);
        if (first > last) continue;
        const Span inU = within(u0, du, inverseU, kHalf, (w - 1) * kOne + kHalf - 1);
        const Span inV = within(v0, dv, inverseV, kHalf, (h - 1) * kOne + kHalf - 1);
        const double inFrom = std::max(inU.from, inV.from), inTo = std::min(inU.to, inV.to);
        int64_t inFirst = last + 1, inLast = last;
        if (inFrom <= inTo && inFrom <= double(last) && inTo >= double(first)) {
            inFirst = std::max<int64_t>(first, int64_t(std::ceil(inFrom)));
            inLast = std::min<int64_t>(last, int64_t(std::floor(inTo)));
            auto inside = [&](int64_t i) {
                const Tap tp = tapAt(u0 + du * i, v0 + dv * i);
                return tp.x >= 0 && tp.x + 1 < width && tp.y >= 0 && tp.y + 1 < height;
            };
            // Rounding may put an end a step too far; the run between two inside ends is inside.
            while (inFirst <= inLast && !inside(inFirst))
                ++inFirst;
            while (inLast >= inFirst && !inside(inLast))
                --inLast;
            if (inFirst > inLast) {
                inFirst = last + 1;
                inLast = last;
            }
        }

        uint32_t* row = target + size_t(y) * size_t(strideWords) + box.x0;
        auto checked = [&](int64_t i) {
            const Tap tp = tapAt(u0 + du * i, v0 + dv * i);
            auto texel = [&](int x, int yy) -> uint32_t {
                return (x >= 0 && x < width && yy >= 0 && yy < height) ? texels[size_t(yy) * stride + x] : 0;
            };
            const uint32_t tl = texel(tp.x, tp.y), tr = texel(tp.x + 1, tp.y);
            const uint32_t bl = texel(tp.x, tp.y + 1), br = texel(tp.x + 1, tp.y + 1);
            if ((tl | tr | bl | br) == 0) return;
#if defined(__SSE2__)
            blender.apply(interpolate(pair(tl, tr), pair(bl, br), tp.dx, tp.dy), row + i);
#else
            blender.apply(interpolate(tl, tr, bl, br, tp.dx, tp.dy), row + i);
#endif
        };
        for (int64_t i = first; i < inFirst; ++i)
            checked(i);
        int64_t inside = inFirst;
#if defined(__SSE2__)
#if defined(AMBREVALE_TURNED_AVX2)
        if (byFours && wide && hasAvx2())
            inside = insideByFoursWide(*this, blender, copyOpaque, row, inFirst, inLast, u0 + du * inFirst,
                                       v0 + dv * inFirst, du, dv);
        else
#endif
            if (byFours)
            inside = insideByFours(*this, blender, copyOpaque, row, inFirst, inLast, u0 + du * inFirst,
                                   v0 + dv * inFirst, du, dv);
#endif
        int64_t u = u0 + du * inside, v = v0 + dv * inside;
        for (int64_t i = inside; i <= inLast; ++i, u += du, v += dv) {
            const Tap tp = tapAt(u, v);
            const uint32_t* src = texels + size_t(tp.y) * stride + tp.x;
#if defined(__SSE2__)
            const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src));
            const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + stride));
            const __m128i zero = _mm_setzero_si128();
            if ((_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(top, bottom), zero)) & 0xff) == 0xff)
                continue;
            const __m128i s = interpolate(top, bottom, tp.dx, tp.dy);
            // Four opaque texels give an opaque sample, which hides the destination.
            const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
            const __m128i both = _mm_and_si128(_mm_and_si128(top, bottom), alpha);
            if (copyOpaque && (_mm_movemask_epi8(_mm_cmpeq_epi32(both, alpha)) & 0xff) == 0xff) {
                row[i] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(s, s)));
                continue;
            }
            blender.apply(s, row + i);
#else
            if ((src[0] | src[1] | src[stride] | src[stride + 1]) == 0) continue;
            blender.apply(interpolate(src[0], src[1], src[stride], src[stride + 1], tp.dx, tp.dy), row + i);
#endif
        }
        for (int64_t i = std::max(inLast + 1, first); i <= last; ++i)
            checked(i);
    }
}

} // namespace engine

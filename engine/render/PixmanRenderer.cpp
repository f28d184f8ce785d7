#include "engine/render/PixmanRenderer.h"

#include "engine/render/TurnedQuad.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace engine {

namespace {

// Divides a product of two bytes by 255, rounded to nearest, without a division: 200 * 128 = 25600
// becomes 25728, then (25728 + 100) >> 8 = 100. The largest product, 255 * 255, gives exactly 255.
inline uint32_t div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Packs one straight-alpha pixel as a PIXMAN_a8r8g8b8 word. Opaque pixels skip the multiplication,
// which would leave them unchanged.
inline uint32_t premultipliedWord(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    if (a != 255) {
        r = uint8_t(div255(r * a));
        g = uint8_t(div255(g * a));
        b = uint8_t(div255(b * a));
    }
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// Rounds to 8 bits first and widens afterwards, so a solid fill lands on the same bytes as
// premultipliedWord(). Multiplying by 257 repeats the byte: 200 at alpha 128 gives 100, then 25700
// (0x6464), and 255 gives 65535.
pixman_color_t premultipliedColor(Color4B c)
{
    const uint32_t a = c.a;
    auto ch = [&](uint8_t v) { return uint16_t(div255(v * a) * 257); };
    return {ch(c.r), ch(c.g), ch(c.b), uint16_t(a * 257)};
}

// A texture's pixels as the compositor wants them, made once per version.
struct SoftwareTexture {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    std::map<std::tuple<float, float, float, float>, bool> opaque; // texel rectangles asked about

    // Which tiles of kTile x kTile texels hold anything but transparent
    // black (made when first asked), and for the texel rectangles asked
    // about, the rectangles of their own texels that hold it.
    static constexpr int kTile = 32;
    std::vector<uint8_t> tiles;
    std::map<std::tuple<int, int, int, int>, std::vector<PixelRect>> content;

    const std::vector<PixelRect>& contentOf(int ix, int iy, int sw, int sh);
};

const std::vector<PixelRect>& SoftwareTexture::contentOf(int ix, int iy, int sw, int sh)
{
    const int tilesW = (width + kTile - 1) / kTile, tilesH = (height + kTile - 1) / kTile;
    if (tiles.empty()) {
        tiles.assign(size_t(tilesW) * tilesH, 0);
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = pixels.data() + size_t(y) * width;
            uint8_t* tileRow = tiles.data() + size_t(y / kTile) * tilesW;
            for (int x = 0; x < width; ++x)
                if (row[x]) tileRow[x / kTile] = 1;
        }
    }
    const auto key = std::make_tuple(ix, iy, sw, sh);
    if (auto it = content.find(key); it != content.end()) return it->second;
    // Runs of tiles with something in them, row by row of tiles; a run the
    // row above had too grows downwards.
    std::vector<PixelRect> rects;
    for (int ty = iy / kTile; ty * kTile < iy + sh; ++ty) {
        const int y0 = std::max(ty * kTile, iy) - iy, y1 = std::min((ty + 1) * kTile, iy + sh) - iy;
        for (int tx = ix / kTile; tx * kTile < ix + sw;) {
            if (!tiles[size_t(ty) * tilesW + tx]) {
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx * kTile < ix + sw && tiles[size_t(ty) * tilesW + tx])
                ++tx;
            const int x0 = std::max(start * kTile, ix) - ix, x1 = std::min(tx * kTile, ix + sw) - ix;
            auto above = std::find_if(rects.begin(), rects.end(), [&](const PixelRect& r) {
                return r.x0 == x0 && r.x1 == x1 && r.y1 == y0;
            });
            if (above != rects.end())
                above->y1 = y1;
            else
                rects.push_back({x0, y0, x1, y1});
        }
    }
    return content.emplace(key, std::move(rects)).first->second;
}

std::shared_ptr<SoftwareTexture> premultiplied(const Image& img)
{
    if (img.empty() || img.rgba.size() < size_t(img.width) * img.height * 4) return nullptr;
    auto st = std::make_shared<SoftwareTexture>();
    st->width = img.width;
    st->height = img.height;
    st->pixels.resize(size_t(img.width) * img.height);
    const uint8_t* s = img.rgba.data();
    for (size_t i = 0, n = st->pixels.size(); i < n; ++i, s += 4)
        st->pixels[i] = premultipliedWord(s[0], s[1], s[2], s[3]);
    return st;
}

const SoftwareTexture* premultipliedOf(Texture& tex, bool releaseSource)
{
    if (tex.softwareHandle && tex.softwareVersion == tex.getVersion())
        return static_cast<const SoftwareTexture*>(tex.softwareHandle.get());
    std::shared_ptr<SoftwareTexture> st = premultiplied(tex.getImage());
    if (!st) return nullptr;
    tex.softwareHandle = st;
    tex.softwareVersion = tex.getVersion();
    if (releaseSource && tex.canReleasePixels()) tex.releasePixels();
    return st.get();
}

// Every texel of the rectangle is opaque; asked of the premultiplied copy
// when there is one, so that released pixels are not read again for it.
bool opaqueIn(Texture& tex, const Rect& source)
{
    if (tex.pixelsPending()) return false;
    if (!tex.softwareHandle || tex.softwareVersion != tex.getVersion()) return tex.isOpaqueIn(source);
    auto* st = static_cast<SoftwareTexture*>(tex.softwareHandle.get());
    const auto key = std::make_tuple(source.origin.x, source.origin.y, source.size.width, source.size.height);
    if (auto it = st->opaque.find(key); it != st->opaque.end()) return it->second;
    const int x0 = std::max(0, int(std::floor(source.getMinX()))),
              y0 = std::max(0, int(std::floor(source.getMinY())));
    const int x1 = std::min(st->width, int(std::ceil(source.getMaxX())));
    const int y1 = std::min(st->height, int(std::ceil(source.getMaxY())));
    bool opaque = x0 < x1 && y0 < y1;
    for (int y = y0; opaque && y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((st->pixels[size_t(y) * st->width + x] >> 24) != 255) {
                opaque = false;
                break;
            }
    st->opaque[key] = opaque;
    return opaque;
}

// Owns one pixman reference and drops it on destruction. Assigning to `image` directly does not
// release an earlier value, so do that only while it is null.
struct ImageRef {
    pixman_image_t* image = nullptr;
    explicit ImageRef(pixman_image_t* i = nullptr) : image(i) {}
    ~ImageRef()
    {
        if (image) pixman_image_unref(image);
    }
    ImageRef(const ImageRef&) = delete;
    ImageRef& operator=(const ImageRef&) = delete;
    ImageRef(ImageRef&& o) noexcept : image(o.image) { o.image = nullptr; }
};

pixman_box32_t box(const PixelRect& r)
{
    return {r.x0, r.y0, r.x1, r.y1};
}

// Texel rectangles from this size on draw only their tiles that hold something.
constexpr double kSkipEmptyFrom = 128.0 * 128.0;
// Smaller ones drawn the same frame after frame keep their samples, up to
// this many pixels each and this many bytes in all.
constexpr double kKeepSamplesUpTo = 256.0 * 256.0;
constexpr size_t kKeptBudget = size_t(16) << 20;

// Calls `fn` with bands of rows of `area`, each only as wide as the turned
// quad is there (and a pixel more each side, for its soft edge), so the
// empty corners of the bounding box cost nothing.
template <class Fn> void forEachBand(const Vec2 (&ring)[4], const PixelRect& area, Fn&& fn)
{
    constexpr int kBand = 8;
    for (int y = area.y0; y < area.y1; y += kBand) {
        const int yEnd = std::min(area.y1, y + kBand);
        double lo = 1e300, hi = -1e300;
        for (int i = 0; i < 4; ++i) {
            const Vec2 a = ring[i], b = ring[(i + 1) % 4];
            if (a.y >= y && a.y <= yEnd) {
                lo = std::min(lo, double(a.x));
                hi = std::max(hi, double(a.x));
            }
            for (const double edgeY : {double(y), double(yEnd)}) {
                if ((a.y - edgeY) * (b.y - edgeY) > 0 || a.y == b.y) continue;
                const double x = a.x + (b.x - a.x) * (edgeY - a.y) / (double(b.y) - a.y);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        if (lo > hi) continue;
        const int xs = std::max(area.x0, int(std::floor(lo)) - 1),
                  xe = std::min(area.x1, int(std::ceil(hi)) + 1);
        if (xs < xe) fn(PixelRect{xs, y, xe, yEnd});
    }
}

} // namespace

struct PixmanRenderer::Impl {
    pixman_image_t* target = nullptr;
    pixman_image_t* saved = nullptr;     // the target while a layer is drawn
    pixman_image_t* unclipped = nullptr; // the target's pixels without the damage clip, while limited
    ImageRef opacity[256];
    uint32_t flatPixel = 0;
    ImageRef flatImage;

    // Texels prepared for the compositor's fast paths, kept while the quad is
    // still drawn: turned back from a quarter turn or mirrored. Colours and
    // opacity are never baked in: they go through a solid mask while
    // compositing, so an animated tint costs no memory.
    enum Prep : uint32_t { kSwap = 1, kMirror = 2 };
    using PrepKey = std::tuple<uint64_t, uint64_t, int, int, int, int, uint32_t>;
    struct Prepared {
        std::vector<uint32_t> pixels;
        ImageRef image;
        uint64_t lastUse = 0;
    };
    std::map<PrepKey, Prepared> prepared;
    size_t preparedBytes = 0;
    uint64_t renders = 0;

    // Damage of the current render, when limited, and the part of it one quad meets.
    pixman_region32_t region;
    std::vector<PixelRect> cuts;
    bool limited = false;

    Impl()
    {
        pixman_region32_init(&region);
        flatImage.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, 1, &flatPixel, 4);
    }
    ~Impl()
    {
        pixman_region32_fini(&region);
        if (saved) pixman_image_unref(saved);
        if (target) pixman_image_unref(target);
    }

    // Makes the solid mask for an opacity on first use and keeps it in the table, which owns it.
    // Only its alpha matters, since component alpha is not set; 128 becomes 32896 of 65535.
    pixman_image_t* opacityMask(uint8_t a)
    {
        if (!opacity[a].image) {
            const pixman_color_t c{0, 0, 0, uint16_t(a * 257)};
            opacity[a].image = pixman_image_create_solid_fill(&c);
        }
        return opacity[a].image;
    }

    // The texels (ix, iy, sw, sh) of `st`, turned and mirrored as `prep` says.
    pixman_image_t* preparedImage(const Texture& tex, const SoftwareTexture& st, int ix, int iy, int sw,
                                  int sh, uint32_t prep)
    {
        const PrepKey key{tex.getId(), tex.getVersion(), ix, iy, sw, sh, prep};
        auto it = prepared.find(key);
        if (it == prepared.end()) {
            const bool swap = prep & kSwap;
            const int dw = swap ? sh : sw, dh = swap ? sw : sh;
            Prepared out;
            out.pixels.resize(size_t(dw) * dh);
            out.image.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, dw, dh, out.pixels.data(), dw * 4);
            ImageRef src(pixman_image_create_bits(
                PIXMAN_a8r8g8b8, sw, sh, const_cast<uint32_t*>(st.pixels.data()) + size_t(iy) * st.width + ix,
                st.width * 4));
            // Prepared texel (x', y') comes from (u, v) = A (x', y') + o.
            pixman_transform_t t;
            pixman_transform_init_identity(&t);
            const pixman_fixed_t one = pixman_fixed_1;
            if (swap) {
                t.matrix[0][0] = 0;
                t.matrix[0][1] = one;
                t.matrix[1][0] = one;
                t.matrix[1][1] = 0;
            }
            if (prep & kMirror) {
                // x' runs the other way: the source coordinate that x' feeds is flipped.
                const int row = swap ? 1 : 0;
                t.matrix[row][0] = -t.matrix[row][0];
                t.matrix[row][2] = pixman_int_to_fixed(swap ? sh : sw);
            }
            pixman_image_set_transform(src.image, &t);
            pixman_image_set_filter(src.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
            pixman_image_composite32(PIXMAN_OP_SRC, src.image, nullptr, out.image.image, 0, 0, 0, 0, 0, 0, dw,
                                     dh);
            preparedBytes += out.pixels.size() * sizeof(uint32_t);
            it = prepared.emplace(key, std::move(out)).first;
        }
        it->second.lastUse = renders;
        return it->second.image.image;
    }

    // Samples of small upright pictures, kept while they are drawn the same:
    // what the compositor samples for each pixel of their area, so that
    // drawing from them texel for pixel gives the very same pixels.
    using KeptKey = std::array<int64_t, 18>;
    struct Kept {
        std::vector<uint32_t> pixels;
        ImageRef image;
        uint64_t lastUse = 0;
    };
    std::map<KeptKey, Kept> kept;
    size_t keptBytes = 0;

    // The kept samples for `key`, made from `source` over `area` when the
    // same was drawn in one of the last two renders; null otherwise.
    pixman_image_t* keptSamples(const KeptKey& key, pixman_image_t* source, const PixelRect& area)
    {
        auto [it, added] = kept.try_emplace(key);
        Kept& k = it->second;
        const bool again = !added && renders - k.lastUse <= 2;
        k.lastUse = renders;
        if (k.image.image || !again) return k.image.image;
        const int w = area.x1 - area.x0, h = area.y1 - area.y0;
        const size_t bytes = size_t(w) * h * sizeof(uint32_t);
        if (keptBytes + bytes > kKeptBudget) return nullptr;
        k.pixels.assign(size_t(w) * h, 0);
        k.image.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, k.pixels.data(), w * 4);
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, k.image.image, area.x0, area.y0, 0, 0, 0, 0,
                                 w, h);
        keptBytes += bytes;
        return k.image.image;
    }

    void dropOldPrepared()
    {
        // Samples not drawn for a second of frames go; so do the notes of
        // pictures drawn once.
        constexpr uint64_t kKeepSamples = 60;
        for (auto it = kept.begin(); it != kept.end();) {
            const uint64_t idle = renders - it->second.lastUse;
            if (idle <= 2 || (it->second.image.image && idle <= kKeepSamples)) {
                ++it;
                continue;
            }
            keptBytes -= it->second.pixels.size() * sizeof(uint32_t);
            it = kept.erase(it);
        }
        // Texels not drawn for a few seconds of frames are made again when they return.
        constexpr uint64_t kKeep = 300;
        for (auto it = prepared.begin(); it != prepared.end();) {
            if (renders - it->second.lastUse <= kKeep) {
                ++it;
                continue;
            }
            preparedBytes -= it->second.pixels.size() * sizeof(uint32_t);
            it = prepared.erase(it);
        }
    }
};

PixmanRenderer::PixmanRenderer() : impl_(std::make_unique<Impl>()) {}

PixmanRenderer::PixmanRenderer(int pixelW, int pixelH, Size designSize) : PixmanRenderer()
{
    setTarget(pixelW, pixelH, designSize);
}

PixmanRenderer::~PixmanRenderer() = default;

std::shared_ptr<void> PixmanRenderer::prepareTexels(const Image& image)
{
    return premultiplied(image);
}

size_t PixmanRenderer::preparedBytes() const
{
    return impl_->preparedBytes + impl_->keptBytes;
}

void PixmanRenderer::bindTarget()
{
    setLayer(nullptr);
    if (impl_->target) pixman_image_unref(impl_->target);
    impl_->target = nullptr;
    if (width_ > 0 && height_ > 0 && pixels_)
        impl_->target = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, pixels_, strideBytes_);
    viewport_ = {0, 0, width_, height_};
}

void PixmanRenderer::setTarget(int pixelW, int pixelH, Size designSize)
{
    pixelW = std::max(pixelW, 0);
    pixelH = std::max(pixelH, 0);
    // An unchanged size keeps the contents and the viewport. Comparing the pointer catches the
    // return from an external target of the same size.
    if (width_ != pixelW || height_ != pixelH || pixels_ != own_.data()) {
        own_.assign(size_t(pixelW) * pixelH, 0);
        pixels_ = own_.data();
        width_ = pixelW;
        height_ = pixelH;
        strideBytes_ = pixelW * 4;
        bindTarget();
    }
    // Design y runs upwards and pixel rows run down, hence the negative scale and the offset by
    // the height: with a design height of 640 on 1280 pixels, y = 0 maps to 1280 and y = 640 to 0.
    // A zero design side gives scale 1. This replaces any mapping set through setDesignToPixel().
    const float sx = designSize.width > 0 ? pixelW / designSize.width : 1.0f;
    const float sy = designSize.height > 0 ? pixelH / designSize.height : 1.0f;
    toPixel_ = {sx, 0, 0, -sy, 0, float(pixelH)};
}

void PixmanRenderer::setExternalTarget(void* pixels, int pixelW, int pixelH, int strideBytes)
{
    // The renderer's own buffer is not needed while the caller's pixels are used. Unlike
    // setTarget(), this binds again on every call, so a surface that moved in memory at the same
    // size is picked up.
    own_.clear();
    own_.shrink_to_fit();
    pixels_ = static_cast<uint32_t*>(pixels);
    width_ = std::max(pixelW, 0);
    height_ = std::max(pixelH, 0);
    strideBytes_ = strideBytes;
    bindTarget();
}

void PixmanRenderer::clear(Color4B color, const std::vector<PixelRect>* damage)
{
    if (!impl_->target) return;
    std::vector<pixman_box32_t> boxes;
    // A null list means the whole viewport, while a list that is empty or lies wholly outside it
    // clears nothing.
    if (damage) {
        for (const PixelRect& r : *damage) {
            const PixelRect c = r.intersect(viewport_);
            if (!c.empty()) boxes.push_back(box(c));
        }
    } else if (!viewport_.empty()) {
        boxes.push_back(box(viewport_));
    }
    if (boxes.empty()) return;
    const pixman_color_t pc = premultipliedColor(color);
    // SRC replaces the pixels instead of blending, so a translucent colour leaves no trace of the
    // last frame, and overlapping rectangles do no harm.
    pixman_image_fill_boxes(PIXMAN_OP_SRC, impl_->target, &pc, int(boxes.size()), boxes.data());
}

int PixmanRenderer::render(const DrawList& list, const std::vector<PixelRect>* damage)
{
    return render(list.commands(), damage);
}

int PixmanRenderer::render(const std::vector<DrawCommand>& commands, const std::vector<PixelRect>* damage)
{
    return render(commands, damage, 0, commands.size());
}

void PixmanRenderer::setLayer(uint32_t* layer)
{
    if (impl_->saved) {
        pixman_image_unref(impl_->target);
        impl_->target = impl_->saved;
        impl_->saved = nullptr;
    }
    if (!layer || !impl_->target) return;
    impl_->saved = impl_->target;
    impl_->target = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, layer, width_ * 4);
}

void PixmanRenderer::copyLayer(const uint32_t* layer, const std::vector<PixelRect>& rects)
{
    if (!impl_->target || impl_->saved) return;
    ImageRef src(
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, const_cast<uint32_t*>(layer), width_ * 4));
    for (const PixelRect& r : rects) {
        const PixelRect c = r.intersect(viewport_);
        if (c.empty()) continue;
        pixman_image_composite32(PIXMAN_OP_SRC, src.image, nullptr, impl_->target, c.x0, c.y0, 0, 0, c.x0,
                                 c.y0, c.x1 - c.x0, c.y1 - c.y0);
    }
}

int PixmanRenderer::render(const std::vector<DrawCommand>& commands, const std::vector<PixelRect>* damage,
                           size_t from, size_t to)
{
    to = std::min(to, commands.size());
    if (!impl_->target || viewport_.empty()) return 0;
    ++impl_->renders;
    impl_->limited = damage != nullptr;
    if (damage) {
        std::vector<pixman_box32_t> boxes;
        for (const PixelRect& r : *damage) {
            const PixelRect c = r.intersect(viewport_);
            if (!c.empty()) boxes.push_back(box(c));
        }
        if (boxes.empty()) return 0;
        pixman_region32_fini(&impl_->region);
        pixman_region32_init_rects(&impl_->region, boxes.data(), int(boxes.size()));
        pixman_image_set_clip_region32(impl_->target, &impl_->region);
        pixman_image_t* t = impl_->target;
        impl_->unclipped =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, pixman_image_get_width(t), pixman_image_get_height(t),
                                     pixman_image_get_data(t), pixman_image_get_stride(t));
    }
    int drawn = 0;
    std::vector<PixelRect> clips{viewport_};
    for (size_t i = firstVisible(commands); i < to; ++i) {
        const DrawCommand& cmd = commands[i];
        switch (cmd.kind) {
        case DrawCommand::Kind::PushClip:
            clips.push_back(toPixelRect(cmd.clip).intersect(clips.back()));
            break;
        case DrawCommand::Kind::PopClip:
            if (clips.size() > 1) clips.pop_back(); // an unmatched pop never uncovers the whole image twice
            break;
        case DrawCommand::Kind::Quad:
            if (i >= from && !clips.back().empty() && drawQuad(cmd, clips.back())) ++drawn;
            break;
        }
    }
    if (damage) {
        pixman_image_set_clip_region32(impl_->target, nullptr);
        pixman_image_unref(impl_->unclipped);
        impl_->unclipped = nullptr;
    }
    impl_->limited = false;
    impl_->dropOldPrepared();
    return drawn;
}

// Scans the whole list and keeps the last quad that qualifies, or 0 when none does. Each test errs
// towards drawing: a quad that fails one is merely not used to hide what lies before it.
size_t PixmanRenderer::firstVisible(const std::vector<DrawCommand>& commands) const
{
    int depth = 0;
    size_t first = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& cmd = commands[i];
        if (cmd.kind == DrawCommand::Kind::PushClip) {
            ++depth;
            continue;
        }
        if (cmd.kind == DrawCommand::Kind::PopClip) {
            // Unmatched pops are ignored here as they are in render(), so both agree on which
            // commands are outside clips.
            depth = std::max(0, depth - 1);
            continue;
        }
        if (depth != 0 || cmd.additive || cmd.color.a != 255) continue;
        // Upright only: the covered pixels are those whose centres lie inside.
        const Vec2 p0 = toPixel_.apply(cmd.corner[0]), p1 = toPixel_.apply(cmd.corner[1]);
        const Vec2 p2 = toPixel_.apply(cmd.corner[2]), p3 = toPixel_.apply(cmd.corner[3]);
        // The first line holds for an unturned or flipped quad, the second for a quarter turn.
        // Equality is exact, stricter than the tolerance in drawQuad().
        const bool upright = (p0.x == p2.x && p1.x == p3.x && p0.y == p1.y && p2.y == p3.y) ||
                             (p0.y == p2.y && p1.y == p3.y && p0.x == p1.x && p2.x == p3.x);
        if (!upright) continue;
        auto edge = [](double v) { return int(std::clamp(std::ceil(v - 0.5), -1e8, 1e8)); };
        const PixelRect covers{
            edge(std::min({p0.x, p1.x, p2.x, p3.x})), edge(std::min({p0.y, p1.y, p2.y, p3.y})),
            edge(std::max({p0.x, p1.x, p2.x, p3.x})), edge(std::max({p0.y, p1.y, p2.y, p3.y}))};
        // The intersection equals the viewport only if the quad contains all of it.
        if (!(covers.intersect(viewport_) == viewport_)) continue;
        // Asked last because it may have to scan texels.
        if (cmd.texture && !opaqueIn(*cmd.texture, cmd.source)) continue;
        first = i;
    }
    return first;
}

// Rounds both sides by the same centre rule, so clips that share an edge neither overlap nor leave
// a gap: 10.5 to 20.4 gives columns 10 to 19, and a neighbour starting at 20.4 begins at 20.
PixelRect PixmanRenderer::toPixelRect(const Rect& designRect) const
{
    Rect r = toPixel_.applyToRect(designRect);
    auto edge = [](float v) {
        // Pixels whose centre lies inside; clamped far outside the image to stay in int range.
        return int(std::clamp(std::ceil(double(v) - 0.5), -1e8, 1e8));
    };
    return {edge(r.getMinX()), edge(r.getMinY()), edge(r.getMaxX()), edge(r.getMaxY())};
}

// Rounds outwards, so every pixel the quad touches is included, unlike the centre rule of
// toPixelRect(). An infinite corner gives the empty rectangle.
PixelRect PixmanRenderer::pixelBounds(const DrawCommand& cmd) const
{
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const Vec2& c : cmd.corner) {
        const Vec2 p = toPixel_.apply(c);
        minX = std::min(minX, double(p.x));
        maxX = std::max(maxX, double(p.x));
        minY = std::min(minY, double(p.y));
        maxY = std::max(maxY, double(p.y));
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
        return {};
    auto lo = [](double v) { return int(std::clamp(std::floor(v), -1e8, 1e8)); };
    auto hi = [](double v) { return int(std::clamp(std::ceil(v), -1e8, 1e8)); };
    return {lo(minX), lo(minY), hi(maxX), hi(maxY)};
}

bool PixmanRenderer::drawQuad(const DrawCommand& cmd, const PixelRect& clip)
{
    if (cmd.color.a == 0 && !cmd.additive) return false;
    Texture* tex = cmd.texture.get();
    const SoftwareTexture* st = nullptr;
    double w = 1, h = 1, originU = 0, originV = 0;
    if (tex) {
        w = cmd.source.size.width;
        h = cmd.source.size.height;
        if (!(w > 0 && h > 0)) return false;
        // Still on its way from the loader: drawn once it has come (its new
        // version damages it then).
        if (tex->pixelsPending()) return false;
        st = premultipliedOf(*tex, releaseSource_);
        if (!st) return false;
        originU = cmd.source.origin.x;
        originV = cmd.source.origin.y;
    }

    // Pixel positions of the texel rectangle's top-left, top-right and bottom-left.
    const Vec2 p2 = toPixel_.apply(cmd.corner[2]);
    const Vec2 p3 = toPixel_.apply(cmd.corner[3]);
    const Vec2 p0 = toPixel_.apply(cmd.corner[0]);
    const double ax = (double(p3.x) - p2.x) / w, ay = (double(p3.y) - p2.y) / w; // pixels per texel along u
    const double bx = (double(p0.x) - p2.x) / h, by = (double(p0.y) - p2.y) / h; // pixels per texel along v
    const double det = ax * by - ay * bx;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    const double dudx = by / det, dudy = -bx / det, dvdx = -ay / det, dvdy = ax / det;
    const double u0 = -(dudx * p2.x + dudy * p2.y), v0 = -(dvdx * p2.x + dvdy * p2.y);

    PixelRect area = pixelBounds(cmd).intersect(clip);
    if (area.empty()) return false;
    // Upright: the quad covers whole pixels, those whose centres lie inside.
    const bool upright = (std::fabs(ay) * w < 0.01 && std::fabs(bx) * h < 0.01) ||
                         (std::fabs(ax) * w < 0.01 && std::fabs(by) * h < 0.01);
    if (upright) {
        double minX = std::min({p0.x, p2.x, p3.x}), maxX = std::max({p0.x, p2.x, p3.x});
        double minY = std::min({p0.y, p2.y, p3.y}), maxY = std::max({p0.y, p2.y, p3.y});
        auto edge = [](double v) { return int(std::clamp(std::ceil(v - 0.5), -1e8, 1e8)); };
        area = area.intersect({edge(minX), edge(minY), edge(maxX), edge(maxY)});
        if (area.empty()) return false;
    }
    // A quad wholly inside the damage is drawn without the clip: the
    // compositor would cut its box against every damaged rectangle.
    pixman_image_t* target = impl_->target;
    if (impl_->limited) {
        pixman_box32_t b = box(area);
        const pixman_region_overlap_t overlap = pixman_region32_contains_rectangle(&impl_->region, &b);
        if (overlap == PIXMAN_REGION_OUT) return false;
        if (overlap == PIXMAN_REGION_IN) target = impl_->unclipped;
    }
    const int aw = area.x1 - area.x0, ah = area.y1 - area.y0;
    const pixman_op_t op = cmd.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    const Color4B c = cmd.color;

    pixman_transform_t t;
    auto setTransform = [&](double offU, double offV) {
        pixman_transform_init_identity(&t);
        t.matrix[0][0] = pixman_double_to_fixed(dudx);
        t.matrix[0][1] = pixman_double_to_fixed(dudy);
        t.matrix[0][2] = pixman_double_to_fixed(u0 + offU);
        t.matrix[1][0] = pixman_double_to_fixed(dvdx);
        t.matrix[1][1] = pixman_double_to_fixed(dvdy);
        t.matrix[1][2] = pixman_double_to_fixed(v0 + offV);
    };

    if (!tex) {
        const pixman_color_t pc = premultipliedColor(c);
        if (upright) {
            ImageRef solid(pixman_image_create_solid_fill(&pc));
            const pixman_op_t fillOp = (c.a == 255 && !cmd.additive) ? PIXMAN_OP_SRC : op;
            pixman_image_composite32(fillOp, solid.image, nullptr, target, 0, 0, 0, 0, area.x0, area.y0, aw,
                                     ah);
            return true;
        }
        // Turned: a one-texel picture mapped onto the quad gives exact coverage.
        impl_->flatPixel = premultipliedWord(c.r, c.g, c.b, c.a);
        setTransform(0, 0);
        pixman_image_set_transform(impl_->flatImage.image, &t);
        pixman_image_set_filter(impl_->flatImage.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_set_repeat(impl_->flatImage.image, PIXMAN_REPEAT_NONE);
        pixman_image_composite32(op, impl_->flatImage.image, nullptr, target, area.x0, area.y0, 0, 0, area.x0,
                                 area.y0, aw, ah);
        return true;
    }

    if (tex->isPlaceholder()) {
        // Frames of a missing atlas keep their sizes and show the checker tiled.
        ImageRef src(pixman_image_create_bits(PIXMAN_a8r8g8b8, st->width, st->height,
                                              const_cast<uint32_t*>(st->pixels.data()), st->width * 4));
        setTransform(originU, originV);
        pixman_image_set_transform(src.image, &t);
        pixman_image_set_filter(src.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_set_repeat(src.image, PIXMAN_REPEAT_NORMAL);
        pixman_image_composite32(op, src.image, c.a == 255 ? nullptr : impl_->opacityMask(c.a), target,
                                 area.x0, area.y0, 0, 0, area.x0, area.y0, aw, ah);
        return true;
    }

    // The quad's own texel rectangle as a picture of its own, so that neither
    // clamping nor the soft edge reaches the atlas neighbours.
    const int ix = std::max(0, int(std::floor(originU))), iy = std::max(0, int(std::floor(originV)));
    const int ex = std::min(st->width, int(std::ceil(originU + w)));
    const int ey = std::min(st->height, int(std::ceil(originV + h)));
    const int sw = ex - ix, sh = ey - iy;
    if (sw <= 0 || sh <= 0) return false;

    // Where each pixel samples, in the sub-picture: u = a*x + b*y + c, v = d*x + e*y + f.
    double m[2][3] = {{dudx, dudy, u0 + originU - ix}, {dvdx, dvdy, v0 + originV - iy}};
    const bool tinted = !(c.r == 255 && c.g == 255 && c.b == 255);
    const Vec2 ring[4] = {p2, p3, toPixel_.apply(cmd.corner[1]), p0};
    if (!upright && bilinear_ && shortcuts_) {
        // Turned: sampled and blended in one pass (as the compositor would,
        // in the same bands), with no picture objects made for it.
        TurnedQuad q;
        q.texels = st->pixels.data() + size_t(iy) * st->width + ix;
        q.width = sw;
        q.height = sh;
        q.stride = st->width;
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 3; ++k)
                q.m[r][k] = pixman_double_to_fixed(m[r][k]);
        q.opacity = c.a;
        q.tint = premultipliedWord(c.r, c.g, c.b, c.a);
        if (cmd.additive) {
            q.blend = TurnedQuad::Blend::Add;
            q.tint &= 0x00ffffff; // colour is added, the destination's alpha stays
        } else {
            q.blend = tinted ? TurnedQuad::Blend::TintedOver : TurnedQuad::Blend::Over;
        }
        auto* pixels = reinterpret_cast<uint32_t*>(pixman_image_get_data(target));
        const int strideWords = pixman_image_get_stride(target) / 4;
        // Only the damaged rectangles this quad meets are cut against.
        std::vector<PixelRect>& cuts = impl_->cuts;
        cuts.clear();
        const bool cut = target == impl_->target && impl_->limited;
        if (cut) {
            int boxCount = 0;
            const pixman_box32_t* boxes = pixman_region32_rectangles(&impl_->region, &boxCount);
            for (int i = 0; i < boxCount; ++i) {
                const PixelRect r = area.intersect({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
                if (!r.empty()) cuts.push_back(r);
            }
        }
        forEachBand(ring, area, [&](const PixelRect& band) {
            if (!cut) {
                q.draw(pixels, strideWords, band);
                return;
            }
            for (const PixelRect& c : cuts) {
                const PixelRect r = band.intersect(c);
                if (!r.empty()) q.draw(pixels, strideWords, r);
            }
        });
        return true;
    }
    uint32_t prep = 0;
    if (upright) {
        // The compositor scales fast only upright and left to right: a
        // quarter-turned or mirrored quad draws from texels prepared that way.
        if (std::fabs(dudx) < std::fabs(dudy)) {
            prep |= Impl::kSwap;
            std::swap(m[0], m[1]);
        }
        if (m[0][0] < 0) {
            prep |= Impl::kMirror;
            const double extent = (prep & Impl::kSwap) ? sh : sw;
            for (int k = 0; k < 3; ++k)
                m[0][k] = -m[0][k];
            m[0][2] += extent;
        }
    }
    pixman_image_t* srcImage = nullptr;
    ImageRef view;
    if (prep) {
        srcImage = impl_->preparedImage(*tex, *st, ix, iy, sw, sh, prep);
    } else {
        view.image = pixman_image_create_bits(
            PIXMAN_a8r8g8b8, sw, sh, const_cast<uint32_t*>(st->pixels.data()) + size_t(iy) * st->width + ix,
            st->width * 4);
        srcImage = view.image;
    }
    // Tint and opacity through a solid mask, channel by channel where the
    // colour differs per channel. "Over" with such a mask would take away
    // the destination by the tinted alpha of each channel, not the texel's
    // alpha, so a tinted quad first clears its share of the destination
    // ("out reverse" by the texel's alpha times opacity) and then adds its
    // tinted texels. An additive quad adds them with a mask alpha of zero:
    // colour is added and the destination's alpha stays.
    ImageRef channelMask;
    if (tinted || cmd.additive) {
        pixman_color_t mc = premultipliedColor(c);
        if (cmd.additive) mc.alpha = 0;
        channelMask.image = pixman_image_create_solid_fill(&mc);
        pixman_image_set_component_alpha(channelMask.image, 1);
    }
    pixman_image_t* opacity = c.a != 255 ? impl_->opacityMask(c.a) : nullptr;
    auto composite = [&](int srcX, int srcY, int x, int y, int cw, int ch) {
        if (!tinted && !cmd.additive) {
            pixman_image_composite32(PIXMAN_OP_OVER, srcImage, opacity, target, srcX, srcY, 0, 0, x, y, cw,
                                     ch);
            return;
        }
        if (!cmd.additive)
            pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, srcImage, opacity, target, srcX, srcY, 0, 0, x, y,
                                     cw, ch);
        pixman_image_composite32(PIXMAN_OP_ADD, srcImage, channelMask.image, target, srcX, srcY, 0, 0, x, y,
                                 cw, ch);
    };

    // Texel for pixel: no transform, the compositor's plainest path.
    const double su = m[0][2] + 0.5, sv = m[1][2] + 0.5; // texel coordinate at the centre of pixel (0, 0)
    const bool unit = upright && std::fabs(m[0][0] - 1) < 1e-9 && std::fabs(m[1][1] - 1) < 1e-9 &&
                      std::fabs(m[0][1]) < 1e-9 && std::fabs(m[1][0]) < 1e-9 &&
                      std::fabs(su - 0.5 - std::round(su - 0.5)) < 1e-4 &&
                      std::fabs(sv - 0.5 - std::round(sv - 0.5)) < 1e-4;
    if (unit) {
        const int sx = int(std::lround(su - 0.5)) + area.x0, sy = int(std::lround(sv - 0.5)) + area.y0;
        pixman_image_set_transform(srcImage, nullptr);
        pixman_image_set_repeat(srcImage, PIXMAN_REPEAT_PAD);
        composite(sx, sy, area.x0, area.y0, aw, ah);
        return true;
    }
    pixman_transform_init_identity(&t);
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 3; ++k)
            t.matrix[r][k] = pixman_double_to_fixed(m[r][k]);
    pixman_image_set_transform(srcImage, &t);
    pixman_image_set_filter(srcImage, bilinear_ ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    if (upright) {
        // Clamped at the texel rectangle, like the reference.
        pixman_image_set_repeat(srcImage, PIXMAN_REPEAT_PAD);
        if (shortcuts_ && double(sw) * sh < kSkipEmptyFrom && double(aw) * ah <= kKeepSamplesUpTo) {
            // A small picture scaled the same as in the frames before (food
            // lying still, a button at rest) is drawn from its samples,
            // kept at its size in pixels.
            Impl::KeptKey key{};
            const int64_t head[] = {int64_t(tex->getId()),
                                    int64_t(tex->getVersion()),
                                    ix,
                                    iy,
                                    sw,
                                    sh,
                                    prep,
                                    bilinear_,
                                    area.x0,
                                    area.y0,
                                    area.x1,
                                    area.y1};
            std::copy(std::begin(head), std::end(head), key.begin());
            for (int r = 0; r < 2; ++r)
                for (int k = 0; k < 3; ++k)
                    key[12 + r * 3 + k] = t.matrix[r][k];
            if (pixman_image_t* kept = impl_->keptSamples(key, srcImage, area)) {
                srcImage = kept;
                composite(0, 0, area.x0, area.y0, aw, ah);
                return true;
            }
        }
        if (prep || !shortcuts_ || double(sw) * sh < kSkipEmptyFrom) {
            composite(area.x0, area.y0, area.x0, area.y0, aw, ah);
            return true;
        }
        // A large picture draws only where its texels hold something:
        // transparent black changes nothing under any of the blends, and
        // the compositor samples each pixel alike whatever box it is in.
        const std::vector<PixelRect>& content = const_cast<SoftwareTexture*>(st)->contentOf(ix, iy, sw, sh);
        std::vector<pixman_box32_t> reaches;
        reaches.reserve(content.size());
        for (const PixelRect& c : content) {
            // The pixels that sample these texels: centres within a texel
            // and a half of them (the filter's reach, and a little more).
            auto reach = [&](int axis, double t0, double t1, int& lo, int& hi) {
                const double scale = m[axis][axis], offset = m[axis][2];
                const double a = (t0 - 1.5 - offset) / scale - 0.5, b = (t1 + 1.5 - offset) / scale - 0.5;
                lo = int(std::clamp(std::floor(std::min(a, b)) - 1, -1e8, 1e8));
                hi = int(std::clamp(std::ceil(std::max(a, b)) + 2, -1e8, 1e8));
            };
            PixelRect r;
            reach(0, c.x0, c.x1, r.x0, r.x1);
            reach(1, c.y0, c.y1, r.y0, r.y1);
            r = r.intersect(area);
            if (!r.empty()) reaches.push_back(box(r));
        }
        if (reaches.empty()) return true;
        // The reaches overlap at their margins: each pixel is drawn once.
        pixman_region32_t where;
        pixman_region32_init_rects(&where, reaches.data(), int(reaches.size()));
        if (impl_->limited && target == impl_->target) {
            pixman_region32_intersect(&where, &where, &impl_->region);
            target = impl_->unclipped;
        }
        int n = 0;
        const pixman_box32_t* boxes = pixman_region32_rectangles(&where, &n);
        for (int i = 0; i < n; ++i)
            composite(boxes[i].x1, boxes[i].y1, boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1,
                      boxes[i].y2 - boxes[i].y1);
        pixman_region32_fini(&where);
        return true;
    }
    // Turned: fades out over half a texel at the edges.
    pixman_image_set_repeat(srcImage, PIXMAN_REPEAT_NONE);
    forEachBand(ring, area,
                [&](const PixelRect& b) { composite(b.x0, b.y0, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0); });
    return true;
}

// Copies the target into a new image; with no pixels bound the image comes back empty.
Image PixmanRenderer::toImage() const
{
    Image img;
    if (width_ <= 0 || height_ <= 0 || !pixels_) return img;
    img.width = width_;
    img.height = height_;
    img.rgba.resize(size_t(width_) * height_ * 4);
    // The compositor reorders the bytes; only translucent pixels (rare in a
    // frame) need their colour divided by alpha afterwards.
    ImageRef out(pixman_image_create_bits(PIXMAN_a8b8g8r8, width_, height_,
                                          reinterpret_cast<uint32_t*>(img.rgba.data()), width_ * 4));
    pixman_image_composite32(PIXMAN_OP_SRC, impl_->target, nullptr, out.image, 0, 0, 0, 0, 0, 0, width_,
                             height_);
    uint8_t* d = img.rgba.data();
    for (size_t i = 0, n = img.rgba.size(); i < n; i += 4) {
        const uint32_t a = d[i + 3];
        // Opaque pixels need no division, and at zero alpha there is no colour to recover and
        // nothing to divide by.
        if (a == 255 || a == 0) continue;
        for (int c = 0; c < 3; ++c)
            d[i + c] = uint8_t(std::min<uint32_t>(255, (d[i + c] * 255 + a / 2) / a));
    }
    return img;
}

// Uses a renderer of its own, so no other target is disturbed. Releasing source pixels is off by
// default, so taking a picture leaves the textures' straight pixels in place.
Image PixmanRenderer::renderToImage(const DrawList& list, int pixelW, int pixelH, Size designSize,
                                    Color4B clearColor)
{
    PixmanRenderer r(pixelW, pixelH, designSize);
    r.clear(clearColor);
    r.render(list);
    return r.toImage();
}

} // namespace engine

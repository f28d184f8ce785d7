/*
 * Reduces a draw list to its visible quads, each with resolved clip, pixel bounds and hash, and
 * compares them with the list kept from the previous call. update() pairs equal quads and gathers
 * the bounds of the rest, or gives the whole viewport when the old list cannot be compared. It
 * also counts how long the unchanged bottom of the list has held, which steadyRun() reads. Kept
 * list, counters, mapping and viewport all describe the latest update(), so it must run before
 * they are read.
 */
#include "engine/render/DamageTracker.h"

#include "engine/render/PixmanRenderer.h"

#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace engine {

namespace {

size_t mix(size_t h, size_t v)
{
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

size_t hashBytes(const void* p, size_t n)
{
    return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(p), n));
}

} // namespace

// The hash comes first to reject most differing quads cheaply; the full comparison then rules out
// collisions. Bounds are left out because corners and clip are compared and a new mapping forces a
// full frame. The command index is left out because it shifts when commands are inserted below.
bool DamageTracker::Entry::sameAs(const Entry& o) const
{
    return hash == o.hash && texture == o.texture && version == o.version &&
           std::memcmp(source, o.source, sizeof source) == 0 &&
           std::memcmp(corner, o.corner, sizeof corner) == 0 && color == o.color && additive == o.additive &&
           clip == o.clip;
}

std::vector<PixelRect> DamageTracker::update(const std::vector<DrawCommand>& commands,
                                             const PixmanRenderer& renderer)
{
    const PixelRect viewport = renderer.viewport();
    const AffineTransform& t = renderer.designToPixel();
    const float mapping[6] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    bool full = !valid_ || !(viewport == viewport_) || std::memcmp(mapping, mapping_, sizeof mapping) != 0;
    std::memcpy(mapping_, mapping, sizeof mapping);
    viewport_ = viewport;
    valid_ = true;

    // This frame's visible quads, with the clip each is drawn in.
    std::vector<Entry> now;
    now.reserve(commands.size());
    // A stack of clips already intersected with their parents. The viewport at the bottom is never
    // popped, so back() always exists. For example, x ranges 100..500 and then 300..900 leave
    // 300..500.
    std::vector<PixelRect> clips{viewport};
    for (size_t i = renderer.firstVisible(commands); i < commands.size(); ++i) {
        const DrawCommand& cmd = commands[i];
        switch (cmd.kind) {
        case DrawCommand::Kind::PushClip:
            clips.push_back(renderer.toPixelRect(cmd.clip).intersect(clips.back()));
            continue;
        case DrawCommand::Kind::PopClip:
            if (clips.size() > 1) clips.pop_back();
            continue;
        case DrawCommand::Kind::Quad: break;
        }
        if (cmd.color.a == 0 && !cmd.additive) continue;
        Entry e;
        e.clip = clips.back();
        e.bounds = renderer.pixelBounds(cmd).intersect(e.clip);
        // A quad wholly outside its clip gets no entry, so one that moves out counts as gone and
        // its old bounds are damaged.
        if (e.bounds.empty()) continue;
        if (cmd.texture) {
            e.texture = cmd.texture->getId();
            e.version = cmd.texture->getVersion();
        }
        const float src[4] = {cmd.source.origin.x, cmd.source.origin.y, cmd.source.size.width,
                              cmd.source.size.height};
        std::memcpy(e.source, src, sizeof src);
        for (int k = 0; k < 4; ++k) {
            e.corner[k * 2] = cmd.corner[k].x;
            e.corner[k * 2 + 1] = cmd.corner[k].y;
        }
        // One byte per channel, red lowest: (255, 128, 0, 255) becomes 0xFF0080FF.
        e.color = uint32_t(cmd.color.r) | uint32_t(cmd.color.g) << 8 | uint32_t(cmd.color.b) << 16 |
                  uint32_t(cmd.color.a) << 24;
        e.additive = cmd.additive;
        size_t h = mix(e.texture, e.version);
        h = mix(h, hashBytes(e.source, sizeof e.source));
        h = mix(h, hashBytes(e.corner, sizeof e.corner));
        h = mix(h, e.color | (size_t(e.additive) << 32));
        h = mix(h, hashBytes(&e.clip, sizeof e.clip));
        e.hash = h;
        e.command = i;
        now.push_back(e);
    }

    // How long each of the bottom quads has stayed the same, with everything below it.
    size_t same = 0;
    if (!full)
        while (same < now.size() && same < last_.size() && now[same].sameAs(last_[same]))
            ++same;
    // Inside the unchanged prefix a quad has the same index in both frames, so its counter carries
    // over in place. Counters 5 5 5 with a change in the second quad become 6 0 0. The min() makes
    // a counter stop at UINT32_MAX instead of wrapping to 0.
    steady_.resize(now.size());
    for (size_t i = 0; i < now.size(); ++i)
        steady_[i] = i < same ? std::min<uint32_t>(steady_[i], UINT32_MAX - 1) + 1 : 0;

    std::vector<PixelRect> out;
    if (full) {
        last_ = std::move(now);
        if (!viewport.empty()) out.push_back(viewport);
        return out;
    }

    // The damaged rectangles are gathered and made one region at the end:
    // joining them one by one costs the size of the region each time.
    std::vector<pixman_box32_t> damaged;
    auto add = [&](const PixelRect& r) { damaged.push_back({r.x0, r.y0, r.x1, r.y1}); };
    // Old quads by content; each is matched at most once, in order.
    std::unordered_multimap<size_t, size_t> byHash;
    byHash.reserve(last_.size());
    for (size_t i = 0; i < last_.size(); ++i)
        byHash.emplace(last_[i].hash, i);
    std::vector<char> matched(last_.size(), 0);
    size_t lastMatched = 0;
    bool any = false;
    for (const Entry& e : now) {
        size_t found = SIZE_MAX;
        auto [lo, hi] = byHash.equal_range(e.hash);
        // Identical quads share a hash, and equal_range promises no useful order. Taking the
        // lowest unmatched index pairs duplicates in drawing order, so they do not look reordered.
        for (auto it = lo; it != hi; ++it)
            if (!matched[it->second] && last_[it->second].sameAs(e) &&
                (found == SIZE_MAX || it->second < found))
                found = it->second;
        if (found == SIZE_MAX) {
            add(e.bounds); // new, or changed
            continue;
        }
        matched[found] = 1;
        // With A B C before and C A B now, C matches index 2, then A (0) and B (1) fall below it
        // and are damaged. Equal content has equal bounds, so adding them once covers old and new
        // place.
        if (any && found < lastMatched) {
            add(e.bounds); // drawn in another order against the quads before it
            continue;
        }
        lastMatched = found;
        any = true;
    }
    for (size_t i = 0; i < last_.size(); ++i)
        if (!matched[i]) add(last_[i].bounds); // gone, or changed: where it was
    last_ = std::move(now);

    pixman_region32_t region;
    pixman_region32_init_rects(&region, damaged.data(), int(damaged.size()));
    pixman_region32_intersect_rect(&region, &region, viewport.x0, viewport.y0,
                                   unsigned(viewport.x1 - viewport.x0), unsigned(viewport.y1 - viewport.y0));
    int n = 0;
    // The boxes belong to the region, so they are copied out before it is finished.
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region, &n);
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        out.push_back({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    pixman_region32_fini(&region);
    return out;
}

// Counters never rise from bottom to top, so the first one too small ends the run: 40 40 12 with
// 30 frames gives 2.
size_t DamageTracker::steadyRun(uint32_t frames) const
{
    size_t n = 0;
    while (n < steady_.size() && steady_[n] >= frames)
        ++n;
    return n;
}

} // namespace engine

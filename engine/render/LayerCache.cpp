/*
 * Keeps a composited picture of the lowest quads and uses it as the starting point for damaged
 * areas. draw() first drops a picture made for another target, then cuts it back to the quads that
 * still match, extends it with newly steady ones, and last paints the damage. The held quads are
 * always a prefix of the tracker's list, so tracker.update() must have run on the same commands
 * first.
 */
#include "engine/render/LayerCache.h"

#include <cstring>

namespace engine {

namespace {

void mappingOf(const PixmanRenderer& renderer, float out[6])
{
    const AffineTransform& t = renderer.designToPixel();
    const float m[6] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    std::memcpy(out, m, sizeof m);
}

} // namespace

bool LayerCache::sameTarget(const PixmanRenderer& renderer, Color4B background) const
{
    float mapping[6];
    mappingOf(renderer, mapping);
    return renderer.width() == width_ && renderer.height() == height_ &&
           std::memcmp(mapping, mapping_, sizeof mapping) == 0 && renderer.viewport() == viewport_ &&
           background == background_ && renderer.bilinear() == bilinear_;
}

void LayerCache::invalidate()
{
    held_.clear();
    pixels_.clear();
    // clear() alone keeps the capacity, which bytes() counts.
    pixels_.shrink_to_fit();
}

int LayerCache::draw(PixmanRenderer& renderer, const std::vector<DrawCommand>& commands,
                     const DamageTracker& tracker, const std::vector<PixelRect>& damage, Color4B background)
{
    if (!sameTarget(renderer, background)) {
        invalidate();
        width_ = renderer.width();
        height_ = renderer.height();
        mappingOf(renderer, mapping_);
        viewport_ = renderer.viewport();
        background_ = background;
        bilinear_ = renderer.bilinear();
    }
    const std::vector<DamageTracker::Entry>& now = tracker.quads();

    // The kept quads that still draw the same; above the first that does
    // not, the picture is drawn again where the kept ones were.
    size_t keep = 0;
    while (keep < held_.size() && keep < now.size() && held_[keep].sameAs(now[keep]))
        ++keep;
    if (keep < held_.size()) {
        // With five quads held and the fourth changed, keep is 3: the old bounds of the last two
        // are cleared and quads 0 to 2 redrawn there. With keep at 0 nothing is worth repairing,
        // and the next fill starts afresh.
        if (keep > 0) {
            std::vector<PixelRect> where;
            where.reserve(held_.size() - keep);
            for (size_t i = keep; i < held_.size(); ++i)
                where.push_back(held_[i].bounds);
            renderer.setLayer(pixels_.data());
            renderer.clear(background_, &where);
            renderer.render(commands, &where, 0, now[keep - 1].command + 1);
            renderer.setLayer(nullptr);
        }
        held_.resize(keep);
    }

    // Quads that have stood still long enough join it, drawn on top.
    const size_t steady = tracker.steadyRun(steadyFrames_);
    if (steady > held_.size()) {
        if (held_.empty()) pixels_.assign(size_t(width_) * size_t(height_), 0);
        renderer.setLayer(pixels_.data());
        if (held_.empty()) renderer.clear(background_);
        // Command indices also count clip commands, so the range resumes after the last held
        // quad's own command, not at held_.size().
        const size_t from = held_.empty() ? 0 : now[held_.size() - 1].command + 1;
        renderer.render(commands, nullptr, from, now[steady - 1].command + 1);
        renderer.setLayer(nullptr);
        held_.assign(now.begin(), now.begin() + std::ptrdiff_t(steady));
    }

    // Comes after the upkeep above, so the picture can grow even in a frame without damage.
    if (damage.empty()) return 0;
    if (held_.empty()) {
        renderer.clear(background, &damage);
        return renderer.render(commands, &damage);
    }
    renderer.copyLayer(pixels_.data(), damage);
    return renderer.render(commands, &damage, now[held_.size() - 1].command + 1, commands.size());
}

} // namespace engine

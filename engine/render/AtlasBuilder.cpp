/*
 * Packs pictures into a single image and describes where each one went. addPicture() stores just
 * the part of a picture that is kept; build() sorts pointers to the stored pictures, tries shelf
 * layouts of many widths, then copies pixels and writes frame entries from the best one. The
 * sorted order ties these steps together, since the boxes, the layout's placed list and the
 * copying loop share one index. build() leaves the builder unchanged, so it can run again after
 * more pictures are added.
 */
#include "engine/render/AtlasBuilder.h"

#include "engine/render/AtlasContainer.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// keep is borrowed from the builder's pictures, so a Placed is good only while that list stays
// unchanged.
struct Placed {
    const AtlasBuilder::Box* keep;
    int x = 0, y = 0;
};

struct Layout {
    int width = 0, height = 0;
    std::vector<Placed> placed; // in the order of the sorted pictures
};

// First fit on shelves: each rectangle (tallest first) goes on the first
// shelf with room left, or opens a new one below.
Layout shelve(const std::vector<const AtlasBuilder::Box*>& boxes, int width)
{
    constexpr int pad = AtlasBuilder::PADDING;
    struct Shelf {
        int y, height, x;
    };
    std::vector<Shelf> shelves;
    Layout out;
    int bottom = pad;
    for (const auto* b : boxes) {
        Shelf* shelf = nullptr;
        // Shelf x already includes the left padding, so the test adds only the right one. At width
        // 20, a box 8 wide sits at x = 2 and moves x to 12; a box 6 wide still fits, as 12 + 6 + 2
        // = 20.
        for (auto& s : shelves)
            if (s.x + b->w + pad <= width) {
                shelf = &s;
                break;
            }
        if (!shelf) {
            // The first box sets the shelf's height. This relies on tallest-first input: a taller
            // box arriving later would reach into the shelf below.
            shelves.push_back({bottom, b->h, pad});
            bottom += b->h + pad;
            // Taken after the push, which may move the shelves in memory.
            shelf = &shelves.back();
        }
        out.placed.push_back({b, shelf->x, shelf->y});
        shelf->x += b->w + pad;
        // The width really used, right padding included; it can be less than the width tried.
        out.width = std::max(out.width, shelf->x);
    }
    out.height = bottom;
    return out;
}

std::string rectText(int x, int y, int w, int h)
{
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," +
           std::to_string(h) + "}}";
}

std::string sizeText(int w, int h)
{
    std::string out(1, '{');
    out += std::to_string(w);
    out += ',';
    out += std::to_string(h);
    out += '}';
    return out;
}

} // namespace

AtlasBuilder::Box AtlasBuilder::trimBox(const Image& image)
{
    // The minimums start past the far edge and the maximums at -1, so the first visible pixel sets
    // all four, and x1 still at -1 afterwards means there was none.
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixel(0, y);
        int first = -1, last = -1;
        for (int x = 0; x < image.width; ++x)
            if (row[x * 4 + 3] != 0) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) return {0, 0, 1, 1};
    x0 = std::max(0, x0 - TRIM_MARGIN);
    y0 = std::max(0, y0 - TRIM_MARGIN);
    x1 = std::min(image.width - 1, x1 + TRIM_MARGIN);
    y1 = std::min(image.height - 1, y1 + TRIM_MARGIN);
    // Both ends are inclusive, hence the + 1: visible columns 3..5 in a picture 10 wide grow to
    // 2..6, a width of 5.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool AtlasBuilder::addPicture(const std::string& name, Image image, std::string* why)
{
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    // The length test keeps the row copies below inside the buffer; bytes beyond the last row are
    // accepted and ignored.
    if (image.empty() || image.rgba.size() < size_t(image.width) * image.height * 4)
        return fail("the picture " + name + " is empty");
    for (const auto& p : pictures_)
        if (p.name == name) return fail("two pictures named " + name);
    Box keep = trim_ ? trimBox(image) : Box{0, 0, image.width, image.height};
    Picture p{name, Image::filled(keep.w, keep.h, 0, 0, 0, 0), keep, image.width, image.height};
    // Copied row by row because the kept part can be narrower than the picture, so their rows
    // start at different offsets.
    for (int row = 0; row < keep.h; ++row)
        std::memcpy(p.kept.pixel(0, row), image.pixel(keep.x, keep.y + row), size_t(keep.w) * 4);
    pictures_.push_back(std::move(p));
    return true;
}

std::optional<AtlasBuilder::Atlas> AtlasBuilder::build(const std::string& textureFileName,
                                                       std::string* why) const
{
    auto fail = [&](const std::string& reason) -> std::optional<Atlas> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (pictures_.empty()) return fail("no pictures");

    std::vector<const Picture*> order;
    for (const auto& p : pictures_)
        order.push_back(&p);
    // Height comes first because shelve() depends on it. Width and then the name, which
    // addPicture() keeps unique, settle ties, so the layout does not depend on the order of
    // adding.
    std::sort(order.begin(), order.end(), [](const Picture* a, const Picture* b) {
        if (a->keep.h != b->keep.h) return a->keep.h > b->keep.h;
        if (a->keep.w != b->keep.w) return a->keep.w > b->keep.w;
        return a->name < b->name;
    });
    std::vector<const Box*> boxes;
    int widest = 0;
    for (const auto* p : order) {
        boxes.push_back(&p->keep);
        widest = std::max(widest, p->keep.w);
    }
    // Passing this check means the loop below runs at least once, so best is set when it is read.
    if (widest + 2 * PADDING > MAX_WIDTH)
        return fail("a picture is wider than an atlas (" + std::to_string(MAX_WIDTH) + " px)");

    // Every shelf width is tried; the smallest area wins, first among the
    // layouts that keep both sides within the preferred size, then among
    // those an atlas can hold at all.
    std::optional<Layout> best;
    // Lower is better. No layout is wider than MAX_WIDTH, which equals PREFERRED_SIDE, so in
    // effect the height alone decides the rank.
    auto fit = [](const Layout& l) {
        if (l.width <= PREFERRED_SIDE && l.height <= PREFERRED_SIDE) return 0;
        return l.height <= AtlasContainer::MAX_SIDE ? 1 : 2;
    };
    auto better = [&](const Layout& a, const Layout& b) {
        if (fit(a) != fit(b)) return fit(a) < fit(b);
        const long long areaA = 1LL * a.width * a.height, areaB = 1LL * b.width * b.height;
        if (areaA != areaB) return areaA < areaB;
        // At equal rank and area the squarer layout wins, 64 x 64 over 128 x 32. On a full tie the
        // comparison is false, so the narrower width tried earlier stays.
        return std::max(a.width, a.height) < std::max(b.width, b.height);
    };
    constexpr int step = 8;
    for (int width = widest + 2 * PADDING; width <= MAX_WIDTH; width += step) {
        Layout l = shelve(boxes, width);
        if (!best || better(l, *best)) best = std::move(l);
    }
    // best has the lowest rank found, so if it is too tall, so is every other layout tried.
    if (best->height > AtlasContainer::MAX_SIDE)
        return fail("the pictures do not fit in one atlas " + std::to_string(MAX_WIDTH) + " px wide");

    Atlas out;
    out.image = Image::filled(best->width, best->height, 0, 0, 0, 0);
    ValueMap frames;
    for (size_t i = 0; i < order.size(); ++i) {
        const Picture& p = *order[i];
        const Placed& at = best->placed[i];
        for (int row = 0; row < p.keep.h; ++row)
            std::memcpy(out.image.pixel(at.x, at.y + row), p.kept.pixel(0, row), size_t(p.keep.w) * 4);
        // Both rectangles have the same size: frame places it in the atlas, sourceColorRect in the
        // uncut picture.
        frames[p.name] = ValueMap{{"frame", rectText(at.x, at.y, p.keep.w, p.keep.h)},
                                  {"rotated", false},
                                  {"sourceColorRect", rectText(p.keep.x, p.keep.y, p.keep.w, p.keep.h)},
                                  {"sourceSize", sizeText(p.sourceW, p.sourceH)}};
    }
    ValueMap metadata{
        {"textureFileName", textureFileName}, {"size", sizeText(best->width, best->height)}, {"format", 1}};
    out.frameList = ValueMap{{"frames", std::move(frames)}, {"metadata", std::move(metadata)}};
    return out;
}

} // namespace engine

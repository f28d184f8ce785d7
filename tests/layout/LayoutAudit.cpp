#include "tests/layout/LayoutAudit.h"

#include "engine/scene/ClippingRect.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/text/TextRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace layout {

namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;

// How far a text may pass its box or its picture before it counts: the
// rounding of glyph metrics, not a layout fault.
constexpr float kSlack = 2.0f;
// Two rectangles overlap when they share more than this in both directions.
constexpr float kMinOverlap = 4.0f;
// A picture hides what lies under it from this alpha up.
constexpr int kOpaqueAlpha = 230;
// Stacked copies of a text (shadow, outline) sit at most this far apart.
constexpr float kStackedCopy = 8.0f;

const Rect kEverywhere(-1e6f, -1e6f, 2e6f, 2e6f);

Rect intersection(const Rect& a, const Rect& b)
{
    const float x0 = std::max(a.origin.x, b.origin.x), y0 = std::max(a.origin.y, b.origin.y);
    const float x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool empty(const Rect& r)
{
    return r.size.width <= 0 || r.size.height <= 0;
}

bool overlaps(const Rect& a, const Rect& b)
{
    const Rect i = intersection(a, b);
    return i.size.width > kMinOverlap && i.size.height > kMinOverlap;
}

bool inside(const Rect& inner, const Rect& outer, float slack)
{
    return inner.origin.x >= outer.origin.x - slack && inner.origin.y >= outer.origin.y - slack &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + slack &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height + slack;
}

bool contains(const Rect& r, Vec2 p)
{
    return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y <= r.origin.y + r.size.height;
}

Rect worldRect(const Node* n, const Rect& local)
{
    return n->getNodeToWorldTransform().applyToRect(local);
}

Rect worldBox(const Node* n)
{
    return worldRect(n, Rect(Vec2(), n->getContentSize()));
}

bool isAncestor(const Node* maybe, const Node* n)
{
    for (const Node* p = n; p; p = p->getParent())
        if (p == maybe) return true;
    return false;
}

std::string fmt(const char* f, double a, double b, double c = 0, double d = 0)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, f, a, b, c, d);
    return buf;
}

// One drawn node, in drawing order.
struct Drawn {
    Node* node;
    Rect box;  // content rectangle on screen
    Rect clip; // what the clipping ancestors leave of the screen
    int order;
};

void collect(Node* n, const Rect& clip, std::vector<Drawn>& out)
{
    if (!n->isVisible()) return;
    n->sortAllChildren();
    Rect childClip = clip;
    const auto* layoutNode = dynamic_cast<const engine::Layout*>(n);
    const auto* clipping = dynamic_cast<const engine::ClippingRect*>(n);
    if ((layoutNode && layoutNode->isClippingEnabled()) || (clipping && clipping->isClippingEnabled()))
        childClip = intersection(clip, worldBox(n));
    const auto& children = n->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collect(children[i].get(), childClip, out);
    out.push_back({n, worldBox(n), clip, int(out.size())});
    for (; i < children.size(); ++i)
        collect(children[i].get(), childClip, out);
}

// The rows and columns of an image that hold ink, as a rectangle with its
// origin at the image's top-left; empty when the image is blank.
struct InkBounds {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // inclusive
    bool empty() const { return x1 < x0; }
};

InkBounds inkBounds(const engine::Image& image)
{
    constexpr uint8_t kInk = 32; // fainter than this is antialiasing, not a glyph
    InkBounds b{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y)[3] > kInk) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    return b;
}

// Where the label's glyphs are drawn, in its own space; empty when nothing is.
Rect inkRect(engine::Label* l)
{
    l->updateContent();
    engine::Texture* tex = l->getTexture();
    if (!tex) return Rect();
    const engine::Image& image = tex->getImage();
    const InkBounds b = inkBounds(image);
    if (b.empty()) return Rect();
    // The picture hangs from the top of the content box, as the label draws it.
    const float top = l->getContentSize().height;
    return Rect(float(b.x0), top - float(b.y1 + 1), float(b.x1 - b.x0 + 1), float(b.y1 - b.y0 + 1));
}

// How far the glyphs of a boxed label reach past its box, above or below
// (the box clips them when drawn): the text is drawn again without the
// box's height and its ink placed where the box's alignment puts the block.
float clippedInk(const engine::Label* l)
{
    const engine::Size box = l->getDimensions();
    const engine::TextLayout& t = l->getTextLayout();
    if (box.height <= 0 || t.textSize.height <= box.height) return 0;
    engine::TextStyle style;
    style.font = l->getResolvedFont();
    style.fontSize = l->getSystemFontSize();
    style.box = engine::Size(box.width, 0);
    style.hAlign = l->getHorizontalAlignment();
    style.vAlign = l->getVerticalAlignment();
    style.outlineWidth = l->getOutlineSize();
    style.lineSpacing = l->getLineSpacing();
    const InkBounds b = inkBounds(engine::TextRenderer::getInstance().render(l->getString(), style));
    if (b.empty()) return 0;
    float offset = 0; // of the block's top below the box's top
    if (l->getVerticalAlignment() == engine::TextVAlignment::CENTER)
        offset = (box.height - t.textSize.height) / 2;
    if (l->getVerticalAlignment() == engine::TextVAlignment::BOTTOM) offset = box.height - t.textSize.height;
    const float above = -(offset + float(b.y0));
    const float below = offset + float(b.y1 + 1) - box.height;
    return std::max({0.0f, above, below});
}

// The picture a label without a box sits on: its parent sprite, or the
// button whose renderer holds its title.
const Node* parentPicture(const engine::Label* l)
{
    const Node* p = l->getParent();
    if (!p) return nullptr;
    if (const auto* b = dynamic_cast<const engine::Button*>(p->getParent());
        b && b->getVirtualRenderer() == p)
        return b;
    if (dynamic_cast<const engine::Button*>(p)) return p;
    if (const auto* s = dynamic_cast<const engine::Sprite*>(p); s && s->getTexture()) return s;
    return nullptr;
}

// The alpha (0..255) a sprite draws at a point of the screen, its opacity
// included. A missing picture's placeholder counts as drawn.
int alphaAt(const engine::Sprite* s, Vec2 world)
{
    engine::Texture* tex = s->getTexture();
    auto frame = s->getSpriteFrame();
    if (!tex || !frame) return 0;
    const engine::Size cs = s->getContentSize();
    const Vec2 local = s->convertToNodeSpace(world);
    if (cs.width <= 0 || cs.height <= 0 || local.x < 0 || local.y < 0 || local.x >= cs.width ||
        local.y >= cs.height)
        return 0;
    const engine::Size whole = frame->getOriginalSize();
    float u = local.x / cs.width * whole.width;
    float v = (cs.height - local.y) / cs.height * whole.height;
    if (s->isFlippedX()) u = whole.width - u;
    if (s->isFlippedY()) v = whole.height - v;
    const Rect trim = frame->isTrimmed() ? frame->getTrimRect() : Rect(Vec2(), whole);
    if (!contains(trim, Vec2(u, v))) return 0;
    const float tu = u - trim.origin.x, tv = v - trim.origin.y;
    const Rect& r = frame->getRect();
    // Rotated frames are stored turned a quarter clockwise.
    const int px = int(frame->isRotated() ? r.origin.x + (trim.size.height - 1 - tv) : r.origin.x + tu);
    const int py = int(frame->isRotated() ? r.origin.y + tu : r.origin.y + tv);
    const engine::Image& image = tex->getImage();
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) return 0;
    return image.pixel(px, py)[3] * s->getDisplayedOpacity() / 255;
}

const engine::Button* ownButton(const Node* n)
{
    for (const Node* p = n->getParent(); p; p = p->getParent())
        if (const auto* b = dynamic_cast<const engine::Button*>(p)) return b;
    return nullptr;
}

bool isCandidateButton(const engine::Button* b)
{
    return b->isEnabled() && b->isTouchEnabled() && b->isVisibleInTree() && b->getDisplayedOpacity() > 0;
}

void checkLabels(const std::vector<const Drawn*>& labels, const std::vector<const Drawn*>& buttons,
                 std::vector<LayoutFailure>& out)
{
    struct Text {
        const Drawn* d;
        const engine::Label* label;
        Rect ink;
    };
    std::vector<Text> texts;
    for (const Drawn* d : labels) {
        auto* l = static_cast<engine::Label*>(d->node);
        const Rect local = inkRect(l);
        if (empty(local)) continue;
        const Rect ink = intersection(worldRect(l, local), d->clip);
        if (empty(ink)) continue;
        texts.push_back({d, l, ink});
        const engine::Size box = l->getDimensions();
        const engine::Size text = l->getTextLayout().textSize;
        const float clipped = clippedInk(l);
        if ((box.width > 0 && text.width > box.width + kSlack) || clipped > kSlack) {
            out.push_back({"overflow", nodePath(l),
                           fmt("text %.0fx%.0f in a box of %.0fx%.0f", text.width, text.height, box.width,
                               box.height)});
        } else if (box.width <= 0 || box.height <= 0) {
            if (const Node* picture = parentPicture(l); picture && !inside(ink, worldBox(picture), kSlack)) {
                const Rect p = worldBox(picture);
                out.push_back({"outside-parent", nodePath(l),
                               fmt("text %.0fx%.0f on a picture of %.0fx%.0f", ink.size.width,
                                   ink.size.height, p.size.width, p.size.height)});
            }
        }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Text &a = texts[i], &b = texts[j];
            if (!overlaps(a.ink, b.ink)) continue;
            const Vec2 ca = a.ink.origin + Vec2(a.ink.size.width / 2, a.ink.size.height / 2);
            const Vec2 cb = b.ink.origin + Vec2(b.ink.size.width / 2, b.ink.size.height / 2);
            if (a.label->getString() == b.label->getString() && std::fabs(ca.x - cb.x) <= kStackedCopy &&
                std::fabs(ca.y - cb.y) <= kStackedCopy)
                continue;
            out.push_back({"overlap", nodePath(b.label), "with " + nodePath(a.label)});
        }
        // A label inside a button is judged with that button (a badge on
        // its corner may well reach over a neighbour).
        if (ownButton(texts[i].label)) continue;
        for (const Drawn* bd : buttons) {
            const Text& t = texts[i];
            if (t.d->order < bd->order) continue;
            const Rect box = intersection(bd->box, bd->clip);
            if (!overlaps(t.ink, box) || inside(t.ink, box, kSlack)) continue;
            out.push_back({"over-button", nodePath(t.label), "over " + nodePath(bd->node)});
        }
    }
}

void checkButtons(const std::vector<Drawn>& all, const std::vector<const Drawn*>& buttons,
                  std::vector<LayoutFailure>& out)
{
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    constexpr int kFinger = 7;
    for (const Drawn* bd : buttons) {
        auto* button = static_cast<engine::Button*>(bd->node);
        const Vec2 centre = button->convertToWorldSpace(
            Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
        if (!contains(bd->clip, centre)) continue;

        for (const Drawn& d : all) {
            if (d.order <= bd->order || isAncestor(button, d.node) || !contains(d.box, centre) ||
                !contains(d.clip, centre))
                continue;
            int alpha = 0;
            if (const auto* s = dynamic_cast<const engine::Sprite*>(d.node))
                alpha = alphaAt(s, centre);
            else if (dynamic_cast<const engine::LayerColor*>(d.node))
                alpha = d.node->getDisplayedOpacity();
            if (alpha >= kOpaqueAlpha) {
                out.push_back({"covered", nodePath(button), "under " + nodePath(d.node)});
                break;
            }
        }

        // A real touch, then a cancel: the button is pressed, never clicked.
        dispatcher->dispatchTouch(engine::TouchPhase::Began, kFinger, centre);
        const bool reached = button->isPressing();
        std::string taker = "nothing";
        if (!reached)
            for (const Drawn& d : all)
                if (const auto* w = dynamic_cast<const engine::Widget*>(d.node); w && w->isPressing())
                    taker = nodePath(w);
        dispatcher->dispatchTouch(engine::TouchPhase::Cancelled, kFinger, centre);
        if (!reached)
            out.push_back({"unreachable", nodePath(button),
                           fmt("at (%.0f, %.0f)", centre.x, centre.y) + ", taken by " + taker});
    }
}

} // namespace

std::string nodePath(const Node* n)
{
    std::string path;
    for (; n && n->getParent() && !dynamic_cast<const engine::Scene*>(n); n = n->getParent()) {
        std::string seg = n->getDescription() + "#" + std::to_string(n->getTag());
        int same = 0, index = 0;
        for (const auto& sib : n->getParent()->getChildren()) {
            if (sib->getDescription() != n->getDescription() || sib->getTag() != n->getTag()) continue;
            if (sib.get() == n) index = same;
            ++same;
        }
        if (same > 1) seg += "[" + std::to_string(index) + "]";
        path = "/" + seg + path;
    }
    return path;
}

// The ad bridge's rectangle (frame pixels, origin top-left) in design points.
Rect designRect(const std::array<int, 4>& px)
{
    auto* director = engine::Director::getInstance();
    const float scale = director->getFrameSize().height / director->getVisibleSize().height;
    const float h = float(px[3]) / scale;
    return Rect(float(px[0]) / scale, director->getVisibleSize().height - float(px[1]) / scale - h,
                float(px[2]) / scale, h);
}

std::vector<LayoutFailure> auditLayout(Node* subject, std::optional<std::array<int, 4>> adPlace)
{
    std::vector<LayoutFailure> out;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!subject || !scene) return out;
    std::vector<Drawn> all;
    collect(scene, kEverywhere, all);
    // The probing touches reach the game's handlers; whatever they do to the
    // tree, no node the audit holds goes away under it.
    std::vector<engine::RefPtr<Node>> keep;
    for (const Drawn& d : all)
        keep.emplace_back(d.node);

    std::vector<const Drawn*> labels, buttons;
    for (const Drawn& d : all) {
        if (!isAncestor(subject, d.node) || d.node->getDisplayedOpacity() == 0) continue;
        if (const auto* l = dynamic_cast<const engine::Label*>(d.node); l && !l->getString().empty())
            labels.push_back(&d);
        if (const auto* b = dynamic_cast<const engine::Button*>(d.node);
            b && isCandidateButton(b) && !empty(intersection(d.box, d.clip)))
            buttons.push_back(&d);
    }
    checkLabels(labels, buttons, out);
    checkButtons(all, buttons, out);
    if (adPlace) {
        const Rect ad = designRect(*adPlace);
        for (const Drawn* d : labels) {
            auto* l = static_cast<engine::Label*>(d->node);
            const Rect ink = intersection(worldRect(l, inkRect(l)), d->clip);
            if (!empty(ink) && overlaps(ink, ad)) out.push_back({"in-ad-place", nodePath(l), ""});
        }
        for (const Drawn* d : buttons)
            if (overlaps(intersection(d->box, d->clip), ad))
                out.push_back({"in-ad-place", nodePath(d->node), ""});
    }
    return out;
}

} // namespace layout

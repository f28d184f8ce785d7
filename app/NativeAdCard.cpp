#include "app/NativeAdCard.h"

#include "engine/scene/Director.h"

namespace app {

using namespace engine;

namespace {

// The game's palette: plum outline, cream card, amber badge, teal button.
const Color4B kOutline(91, 58, 94, 255);
const Color4B kCard(255, 250, 241, 255);
const Color4B kMedia(217, 241, 251, 255);
const Color4B kBadge(247, 201, 72, 255);
const Color4B kButton(62, 156, 143, 255);
const Color4B kPlumText(91, 58, 94, 255);
const Color4B kGreyText(140, 120, 140, 255);
constexpr float kBorder = 4;

void addBlock(Node* parent, const Color4B& colour, float x, float y, float w, float h, int z)
{
    auto block = LayerColor::create(colour, w, h);
    if (!block) return;
    block->setPosition(Vec2(x, y));
    parent->addChild(block, z);
}

} // namespace

NativeAdCard::~NativeAdCard()
{
    dismiss();
}

// One scale, taken from the heights, serves both axes. With a frame 1920 high and 960 visible
// points the scale is 2, so {100, 200, 400, 300} becomes x 50, y 960 - 100 - 150 = 710, width 200,
// height 150.
Rect NativeAdCard::toDesign(const std::array<int, 4>& rect)
{
    Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    const Size vis = director->getVisibleSize();
    // The empty rectangle returned here has no width, so present() stops at its size check.
    if (frame.height <= 0 || vis.height <= 0) return {};
    const float scale = frame.height / vis.height;
    const float w = rect[2] / scale;
    const float h = rect[3] / scale;
    return {rect[0] / scale, vis.height - rect[1] / scale - h, w, h};
}

void NativeAdCard::present(const std::array<int, 4>& rect)
{
    dismiss();
    area_ = toDesign(rect);
    const float w = area_.size.width;
    const float h = area_.size.height;
    // The cream block is inset by the border on both sides, so at 8 points or less nothing would
    // be left of it.
    if (w <= 2 * kBorder || h <= 2 * kBorder) return;
    panel_ = ModalPanel::create(Color4B(0, 0, 0, 0), false);
    if (!panel_) return;
    auto card = Node::create();
    if (!card) return;
    card->setPosition(area_.origin);
    panel_->addChild(card, 1);

    addBlock(card, kOutline, 0, 0, w, h, 0);
    addBlock(card, kCard, kBorder, kBorder, w - 2 * kBorder, h - 2 * kBorder, 1);
    // A picture's place on the left, the words and the button on the right.
    const float media = h * 0.56f;
    // The fractions keep the picture clear of the button: at h = 300 the picture's bottom is at
    // 300 - 30 - 168 = 102 and the button's top at 30 + 60 = 90.
    const float pad = h * 0.1f;
    addBlock(card, kOutline, pad, h - pad - media, media, media, 2);
    addBlock(card, kMedia, pad + kBorder, h - pad - media + kBorder, media - 2 * kBorder, media - 2 * kBorder,
             3);
    addBlock(card, kOutline, pad, h - pad - 40, 64, 40, 4);
    addBlock(card, kBadge, pad + 3, h - pad - 37, 58, 34, 5);

    auto text = [&](const std::string& s, float size, Vec2 at, const Color4B& colour, float width) {
        auto label =
            Label::createWithSystemFont(s, "Arial Bold", size, Size(width, 0), TextHAlignment::CENTER);
        if (!label) return;
        label->setTextColor(colour);
        label->setPosition(at);
        card->addChild(label, 6);
    };
    text("Ad", 24, {pad + 32, h - pad - 20}, kPlumText, 0);
    text("Picture", 22, {pad + media / 2, h - pad - media / 2}, kGreyText, 0);
    const float right = pad + media + pad;
    const float column = w - right - pad;
    text("Sponsored", 32, {right + column / 2, h - pad - media * 0.25f}, kPlumText, column);
    text("Native ad stand-in", 22, {right + column / 2, h - pad - media * 0.7f}, kGreyText, column);
    const float bw = w - 2 * pad;
    const float bh = h * 0.2f;
    addBlock(card, kOutline, pad, pad, bw, bh, 2);
    addBlock(card, kButton, pad + kBorder, pad + kBorder, bw - 2 * kBorder, bh - 2 * kBorder, 3);
    text("Learn more", 28, {w / 2, pad + bh / 2}, kCard, 0);
    // Opened only once fully built; an early return above leaves isShowing() false.
    panel_->open();
}

void NativeAdCard::dismiss()
{
    if (panel_) panel_->close();
    panel_ = nullptr;
}

} // namespace app

/*
 * Keeps a text, its style and the layout computed from both, and turns them into a cached texture
 * when drawn. Setters that change measurements end in relayout(), which refreshes the layout and
 * content size at once; those that change only the look just set dirty_. draw() goes through
 * updateContent(), which rasterises when dirty_ is set or the shared output scale differs from the
 * one last used. Several changes between two draws therefore cost one rasterisation.
 */
#include "engine/text/Label.h"

#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

RefPtr<Label> Label::create()
{
    return makeRef<Label>();
}

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign)
{
    RefPtr<Label> label(new (std::nothrow) Label());
    if (!label || !label->initWithFont(text, fontFile, fontSize, dimensions, hAlign, vAlign, false))
        return {};
    return label;
}

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                          float fontSize, const Size& dimensions, TextHAlignment hAlign,
                                          TextVAlignment vAlign)
{
    RefPtr<Label> label(new (std::nothrow) Label());
    if (!label || !label->initWithFont(text, fontName, fontSize, dimensions, hAlign, vAlign, true)) return {};
    return label;
}

bool Label::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    relayout();
    return true;
}

// Fills in the whole style before the single relayout(), so the text is measured once. A negative
// box side becomes 0, which leaves that side to the text.
bool Label::initWithFont(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign,
                         bool systemFont)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    fontName_ = fontName;
    systemFont_ = systemFont;
    style_.font = FontLookup::getInstance().resolve(fontName);
    style_.fontSize = fontSize;
    style_.box = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    relayout();
    return true;
}

// The layout must come first, as the content size reads it. With a box of 200 by 0 and a text
// block of 150 by 48, the content size becomes 200 by 48.
void Label::relayout()
{
    layout_ = TextRenderer::getInstance().layout(text_, style_);
    setContentSize(Size(style_.box.width > 0 ? style_.box.width : layout_.textSize.width,
                        style_.box.height > 0 ? style_.box.height : layout_.textSize.height));
    dirty_ = true;
}

void Label::setString(const std::string& text)
{
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setTextColor(const Color4B& color)
{
    if (color == style_.color) return;
    style_.color = color;
    dirty_ = true; // the layout does not depend on the colour
}

void Label::enableOutline(const Color4B& color, int width)
{
    width = std::max(0, width);
    if (color == style_.outlineColor && width == style_.outlineWidth) return;
    // Compared before the style is overwritten. Only the width enters the layout; a new colour
    // needs just a redraw.
    bool widthChanged = width != style_.outlineWidth;
    style_.outlineColor = color;
    style_.outlineWidth = width;
    if (widthChanged)
        relayout();
    else
        dirty_ = true;
}

void Label::setDimensions(float width, float height)
{
    Size box(std::max(0.0f, width), std::max(0.0f, height));
    if (box == style_.box) return;
    style_.box = box;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlign)
{
    setAlignment(hAlign, style_.vAlign);
}

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign)
{
    if (hAlign == style_.hAlign && vAlign == style_.vAlign) return;
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    // Alignment moves lines inside the picture but changes neither breaks nor sizes, so no new
    // layout is needed.
    dirty_ = true;
}

// Does not lay out again: both callers end with relayout(), and setTTFConfig() sets size and
// outline before that. An unchanged name is resolved again only while no font file is known for
// it.
void Label::setFontName(const std::string& fontName, bool systemFont)
{
    systemFont_ = systemFont;
    if (fontName == fontName_ && !style_.font.empty()) return;
    fontName_ = fontName;
    style_.font = FontLookup::getInstance().resolve(fontName);
}

void Label::setSystemFontName(const std::string& fontName)
{
    setFontName(fontName, true);
    relayout();
}

void Label::setSystemFontSize(float size)
{
    if (size == style_.fontSize) return;
    style_.fontSize = size;
    relayout();
}

void Label::setTTFConfig(const TTFConfig& config)
{
    setFontName(config.fontFilePath, false);
    style_.fontSize = config.fontSize;
    style_.outlineWidth = std::max(0, config.outlineSize);
    relayout();
}

void Label::setLineSpacing(float spacing)
{
    if (spacing == style_.lineSpacing) return;
    style_.lineSpacing = spacing;
    relayout();
}

namespace {
float g_outputScale = 1.0f;
}

// Shared by all labels; each one notices the change at its next updateContent(). 0.5 becomes 1, 12
// becomes 8 and NaN becomes 1.
void Label::setOutputScale(float scale)
{
    // Never below design resolution, and not beyond what any screen shows.
    g_outputScale = std::isfinite(scale) ? std::clamp(scale, 1.0f, 8.0f) : 1.0f;
}

float Label::getOutputScale()
{
    return g_outputScale;
}

void Label::updateContent()
{
    if (renderedScale_ != g_outputScale) dirty_ = true;
    if (!dirty_) return;
    dirty_ = false;
    renderedScale_ = g_outputScale;
    Image image = TextRenderer::getInstance().render(layout_, style_, renderedScale_);
    // An old texture is kept while the picture is empty, ready to be refilled; hasImage_ makes
    // draw() and getTexture() ignore it meanwhile.
    hasImage_ = !image.empty();
    if (!hasImage_) return;
    if (texture_)
        texture_->updateImage(std::move(image));
    else
        texture_ = Texture::createWithImage(std::move(image), "label");
    hasImage_ = bool(texture_);
}

void Label::draw(DrawList& list, const AffineTransform& nodeToWorld)
{
    updateContent();
    if (!hasImage_) return;
    Color3B c = getDisplayedColor();
    Color4B tint(c, getDisplayedOpacity());
    if (tint.a == 0) return;
    // The picture hangs from the top of the content box (they differ only
    // by the rounding of a fractional box to whole pixels); rasterised at a
    // larger scale, it is drawn back at its size in design points.
    const Size pixels = texture_->getContentSize();
    const Size image = renderedScale_ == 1.0f ? pixels : layout_.imageSize;
    // y points up here, so a box 30.4 high with a picture of 31 pixels starts at -0.6, and the top
    // edges meet at 30.4.
    AffineTransform world = nodeToWorld * AffineTransform::translation(0, size_.height - image.height);
    list.addQuad(texture_, Rect(0, 0, pixels.width, pixels.height), world, image, tint);
}

} // namespace engine

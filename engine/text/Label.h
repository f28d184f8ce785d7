// A node that shows a text: TrueType or system font (both resolved through
// FontLookup, so a missing font file falls back to an installed font of that
// name, then to Noto Sans CJK), size, colour, outline, an optional box with
// alignment and wrapping, and line spacing.
//
// The text is laid out at every change, so the content size is right at once
// (the box where one is set, else the text's own size); it is rasterised into
// one cached texture at the next draw after a change. The node's displayed
// colour and opacity tint the texture when drawn. Anchor (0.5, 0.5).
#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/text/TextRenderer.h"

#include <string>

namespace engine {

class Label : public Node {
public:
    struct TTFConfig {
        std::string fontFilePath;
        float fontSize = 24;
        int outlineSize = 0;
    };

    static RefPtr<Label> create();
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                       const Size& dimensions = Size(0, 0),
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& fontName,
                                              float fontSize, const Size& dimensions = Size(0, 0),
                                              TextHAlignment hAlign = TextHAlignment::LEFT,
                                              TextVAlignment vAlign = TextVAlignment::TOP);

    bool init() override;
    bool initWithFont(const std::string& text, const std::string& fontName, float fontSize,
                      const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign, bool systemFont);

    std::string getDescription() const override { return "Label"; }
    std::string getDumpText() const override { return text_; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Lines after breaking and wrapping.
    int getStringNumLines() const { return static_cast<int>(layout_.lines.size()); }
    // The lines and the size of their block as laid out now, which may be
    // larger than the box (text beyond its height is clipped when drawn).
    const TextLayout& getTextLayout() const { return layout_; }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return style_.color; }
    void enableOutline(const Color4B& color, int width);
    void disableOutline() { enableOutline(style_.outlineColor, 0); }
    const Color4B& getOutlineColor() const { return style_.outlineColor; }
    int getOutlineSize() const { return style_.outlineWidth; }

    // 0 in a dimension: as wide or as high as the text; a width wraps the text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return style_.box; }
    void setAlignment(TextHAlignment hAlign);
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign) { setAlignment(hAlign, style_.vAlign); }
    void setVerticalAlignment(TextVAlignment vAlign) { setAlignment(style_.hAlign, vAlign); }
    TextHAlignment getHorizontalAlignment() const { return style_.hAlign; }
    TextVAlignment getVerticalAlignment() const { return style_.vAlign; }

    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return fontName_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return style_.fontSize; }
    void setTTFConfig(const TTFConfig& config);
    TTFConfig getTTFConfig() const { return {fontName_, style_.fontSize, style_.outlineWidth}; }
    bool isSystemFont() const { return systemFont_; }
    // The font file and face the name resolved to (the CJK face when the
    // named font lacks glyphs of the text).
    const FontFace& getResolvedFont() const { return layout_.font; }

    // Extra pixels between lines (negative tightens).
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return style_.lineSpacing; }

    // Rasterises now if anything changed; draw() does this by itself.
    void updateContent();
    // The cached texture; empty before the first render or while there is nothing to show.
    Texture* getTexture() const { return hasImage_ ? texture_.get() : nullptr; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    void setFontName(const std::string& fontName, bool systemFont);
    void relayout();

    std::string text_;
    std::string fontName_;
    bool systemFont_ = false;
    TextStyle style_;
    TextLayout layout_;
    RefPtr<Texture> texture_;
    bool hasImage_ = false;
    bool dirty_ = true;
};

} // namespace engine

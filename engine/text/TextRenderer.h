// Lays out and rasterises label text with SDL_ttf into a straight-alpha image.
//
// Lines break at "\n"; inside a box width they also wrap: Latin text at
// spaces (a word longer than the box breaks between characters), Japanese,
// Chinese and Korean text between any two characters, except that no line
// starts with closing punctuation (、。」 ...) and none ends with an opening
// one (「（ ...). Text that does not fit the box height is clipped.
// Sizes are in points, one point a design pixel. Fonts stay open in a cache
// keyed by file and face, one for the fill and one for the outline, each set
// to the size (and outline) asked for at the time (a face of the CJK fonts
// holds about a megabyte, and labels come in many sizes), and a text is measured once per
// font, size, outline, box and spacing: labels that change back and forth
// (counters, timers, the talk window) reuse the layout. Needs no display;
// main thread only.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Image.h"
#include "engine/text/FontLookup.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

struct _TTF_Font;

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TextStyle {
    FontFace font;
    float fontSize = 24;
    Color4B color{255, 255, 255, 255};
    Size box; // 0 in a dimension: as wide or as high as the text
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    Color4B outlineColor{0, 0, 0, 255};
    int outlineWidth = 0;  // pixels around every glyph; 0: none
    float lineSpacing = 0; // extra pixels between lines
};

struct TextLayout {
    std::vector<std::string> lines;
    std::vector<int> lineWidths; // pixels, outline included
    int lineHeight = 0;          // pixels, outline included
    int lineStep = 0;            // from one line's top to the next
    Size textSize;               // the block of lines
    Size imageSize;              // the box where given, else the block
    FontFace font;               // the face actually used (may be the CJK fallback)
};

class TextRenderer {
public:
    static TextRenderer& getInstance();
    ~TextRenderer();

    // Lines and sizes without rasterising; what a label needs for its size.
    TextLayout layout(const std::string& utf8, const TextStyle& style);
    Image render(const std::string& utf8, const TextStyle& style);
    Image render(const TextLayout& layout, const TextStyle& style);
    // The same lines rasterised `scale` times larger (the output's pixels per
    // design point): the lines stay where the layout broke them, the image
    // is the layout's image size times the scale, each line aligned again
    // with its width at that size.
    Image render(const TextLayout& layout, const TextStyle& style, float scale);

    // Closes every cached font and forgets every layout.
    void purgeFonts();

private:
    using FontKey = std::tuple<std::string, int, bool>; // path, face, outlined
    // text, path, face, size, outline, box width and height, line spacing
    using LayoutKey = std::tuple<std::string, std::string, int, int, int, float, float, float>;
    TextLayout measure(const std::string& utf8, const TextStyle& style, int size, int outline);
    _TTF_Font* font(const FontFace& face, int size, int outline);
    void closeFonts();
    FontFace faceCovering(const std::string& utf8, const FontFace& wanted, int size);
    std::vector<std::string> wrapParagraph(const std::string& paragraph, _TTF_Font* measureFont, int maxWidth,
                                           int extra);

    // The font files, mapped into memory once: glyphs are read from there,
    // without a seek and a read of the file for each.
    struct MappedFile {
        void* data = nullptr;
        size_t size = 0;
    };
    const MappedFile* mapped(const std::string& path);
    std::map<std::string, MappedFile> files_;
    struct OpenFont {
        _TTF_Font* font = nullptr;
        int size = 0, outline = 0; // what it is set to now
    };
    std::map<FontKey, OpenFont> fonts_;
    std::map<LayoutKey, TextLayout> layouts_;
};

} // namespace engine

/*
 * Breaks text into lines, measures them and rasterises them with SDL_ttf into an RGBA image.
 * layout() picks a face that covers the text, splits and wraps it and caches the result; render()
 * draws such a layout, first measuring its lines again when another scale is asked for. Both get
 * their fonts from font(), which keeps them open and prefers files that mapped() has mapped into
 * memory. The mappings must outlive the fonts, as SDL_ttf reads from them while a font is open.
 */
#include "engine/text/TextRenderer.h"

#include "engine/base/Log.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <set>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr size_t kMaxOpenFonts = 64;
// Layouts kept; the whole set is dropped when it fills (a few screens' worth).
constexpr size_t kMaxLayouts = 2048;
// Beyond what any texture may hold; a runaway text is clipped, not allocated.
constexpr int kMaxImageSide = 8192;

struct Codepoint {
    char32_t cp;
    size_t offset; // byte offset in the paragraph
};

// Invalid bytes become U+FFFD one byte at a time, so every byte belongs to a codepoint.
std::vector<Codepoint> decodeUtf8(const std::string& s)
{
    std::vector<Codepoint> out;
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length; 0 marks a byte that cannot start a sequence. For C3 A9
        // the length is 2, the lead byte leaves 3, and (3 << 6) | 0x29 is U+00E9.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xc0) == 0x80;
            cp = (cp << 6) | (c & 0x3f);
        }
        if (!ok) {
            out.push_back({0xfffd, i});
            ++i;
            continue;
        }
        out.push_back({cp, i});
        i += len;
    }
    return out;
}

bool isSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Scripts written without spaces between words, where a line may break
// between any two characters.
bool isCjk(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11ff) || (c >= 0x2e80 && c <= 0x2fff) || (c >= 0x3000 && c <= 0x33ff) ||
           (c >= 0x3400 && c <= 0x4dbf) || (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xa960 && c <= 0xa97f) ||
           (c >= 0xac00 && c <= 0xd7af) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) ||
           (c >= 0xff00 && c <= 0xffef) || (c >= 0x20000 && c <= 0x3ffff);
}

// Characters that must not begin a line: closing brackets, stops, commas,
// prolonged sound and small kana, and their Latin cousins.
bool noLineStart(char32_t c)
{
    static const std::u32string set = U"、。，．！？：；・）」』】〕〉》〙〗〟’”｝］｠｡｣､ヽヾゝゞ々〻ーァィゥ"
                                      U"ェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎゕゖ"
                                      U"…‥〜～゠‐)]},.!?:;%";
    return set.find(c) != std::u32string::npos;
}

// Characters that must not end a line: opening brackets and quotes.
bool noLineEnd(char32_t c)
{
    static const std::u32string set = U"（「『【〔〈《〘〖〝‘“｛［｟｢([{";
    return set.find(c) != std::u32string::npos;
}

// Korean is written with spaces between words, and a line breaks at those
// spaces, never inside a word (unless the word alone is wider than the box).
bool isHangul(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11ff) || (c >= 0x3130 && c <= 0x318f) || (c >= 0xa960 && c <= 0xa97f) ||
           (c >= 0xac00 && c <= 0xd7ff);
}

bool breaksAnywhere(char32_t c)
{
    return isCjk(c) && !isHangul(c);
}

bool isWordChar(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// May a line break between cps[i - 1] and cps[i]?
bool breakBefore(const std::vector<Codepoint>& cps, size_t i)
{
    // i must be at least 1 and below the size. The order of the tests matters: the line-start and
    // line-end sets come before the CJK test, so U+3002 stays with the kanji before it, although a
    // kanji alone would allow the break.
    char32_t a = cps[i - 1].cp, b = cps[i].cp;
    if (isSpace(b)) return false; // spaces stay at the end of the line they follow
    if (isSpace(a)) return true;
    if (noLineStart(b) || noLineEnd(a)) return false;
    if (breaksAnywhere(a) || breaksAnywhere(b)) return true;
    // "well-known" may break after its hyphen.
    return a == '-' && i >= 2 && isWordChar(cps[i - 2].cp) && isWordChar(b);
}

// A missing font or a failed measurement counts as width 0, so measure() can pass a null outline
// font without a test.
int textWidth(TTF_Font* font, const std::string& s)
{
    if (!font || s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::string rtrimSpaces(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    if (s.size() >= 3 && s.compare(s.size() - 3, 3, "\xe3\x80\x80") == 0)
        return rtrimSpaces(s.substr(0, s.size() - 3));
    return s;
}

// Composites a white-rendered SDL_ttf surface, tinted, over the image (straight alpha).
void blendOver(Image& img, SDL_Surface* surface, int dx, int dy, Color4B tint)
{
    if (!surface || tint.a == 0) return;
    SDL_Surface* argb = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    SDL_LockSurface(argb);
    // Clips the glyph picture to the image. With dx -5 the copy starts at column 5 of the surface;
    // a line wider than the box gets such a position when centred or aligned right.
    int x0 = std::max(0, -dx), y0 = std::max(0, -dy);
    int x1 = std::min(argb->w, img.width - dx), y1 = std::min(argb->h, img.height - dy);
    for (int y = y0; y < y1; ++y) {
        auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = x0; x < x1; ++x) {
            uint32_t px = row[x];
            if ((px >> 24) == 0) continue;
            uint8_t* d = img.pixel(dx + x, dy + y);
            if (d[3] == 0 && tint.a == 255) {
                // Onto a clear pixel (most of them): the tint at the glyph's coverage.
                d[0] = tint.r;
                d[1] = tint.g;
                d[2] = tint.b;
                d[3] = uint8_t(px >> 24);
                continue;
            }
            // The colour is divided by the resulting alpha because the image is not premultiplied.
            // oa cannot be 0, since clear source pixels and a clear tint were skipped above. Black
            // at coverage 128 over opaque white gives 127.
            float sa = float(px >> 24) / 255.0f * float(tint.a) / 255.0f;
            float da = float(d[3]) / 255.0f;
            float oa = sa + da * (1 - sa);
            const float src[3] = {float(tint.r), float(tint.g), float(tint.b)};
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>(std::lround((src[k] * sa + float(d[k]) * da * (1 - sa)) / oa));
            d[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
        }
    }
    SDL_UnlockSurface(argb);
    if (argb != surface) SDL_FreeSurface(argb);
}

// Rounds a length up to whole pixels, so 30.4 gives 31. The 0.001 keeps float noise from adding a
// pixel: 30.0004 stays 30. Zero, negative values and NaN give 0.
int pixels(float v)
{
    return v > 0 ? std::min(kMaxImageSide, static_cast<int>(std::ceil(v - 0.001f))) : 0;
}

} // namespace

TextRenderer& TextRenderer::getInstance()
{
    static TextRenderer instance;
    return instance;
}

TextRenderer::~TextRenderer()
{
    // Fonts go first, since they may read from the mappings released below. Once SDL_ttf has been
    // shut down they must not be closed any more.
    if (TTF_WasInit()) purgeFonts();
    for (auto& [path, file] : files_)
        if (file.data) ::munmap(file.data, file.size);
}

// Maps a file once and remembers it by path. A failure is stored too, as an entry without data, so
// mapping is not tried again and font() opens the file by its path instead.
const TextRenderer::MappedFile* TextRenderer::mapped(const std::string& path)
{
    if (auto it = files_.find(path); it != files_.end()) return it->second.data ? &it->second : nullptr;
    MappedFile file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // An empty file cannot be mapped, and font() hands the size to SDL as an int.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < INT_MAX) {
        void* data = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data != MAP_FAILED) {
            file.data = data;
            file.size = size_t(st.st_size);
        }
    }
    if (fd >= 0) ::close(fd);
    auto it = files_.emplace(path, file).first;
    return it->second.data ? &it->second : nullptr;
}

// The layouts were measured with these fonts, so they go as well. The mapped files stay.
void TextRenderer::purgeFonts()
{
    closeFonts();
    layouts_.clear();
}

void TextRenderer::closeFonts()
{
    for (auto& [key, f] : fonts_)
        TTF_CloseFont(f.font);
    fonts_.clear();
}

// The returned font belongs to fonts_ and is shared: a later call for the same face with another
// size changes it in place. Callers ask for it anew in each operation and do not close it. Null
// means it could not be opened or sized.
TTF_Font* TextRenderer::font(const FontFace& face, int size, int outline)
{
    if (face.empty()) return nullptr;
    // One font a face serves every size: each caller uses one size at a
    // time, and the fill and the outline are fonts of their own.
    FontKey key{face.path, face.faceIndex, outline > 0};
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        // SDL_ttf drops its cached glyphs when size or outline is set, so both are set only on a
        // real change. After a failed size change the old size stays recorded and the next call
        // tries again.
        OpenFont& open = it->second;
        if (open.size != size) {
            if (TTF_SetFontSize(open.font, size) != 0) return nullptr;
            open.size = size;
        }
        if (open.outline != outline) {
            TTF_SetFontOutline(open.font, outline);
            open.outline = outline;
        }
        return open.font;
    }

    // Remembers what was already logged, so a broken font is reported once although later calls
    // try it again.
    static std::set<std::string> failed;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (failed.insert("").second)
            Log::error("font", std::string("cannot start SDL_ttf: ") + TTF_GetError());
        return nullptr;
    }
    // Opened from the mapped file where it maps (SDL_ttf then reads memory),
    // else from the file itself.
    TTF_Font* f = nullptr;
    if (const MappedFile* file = mapped(face.path))
        f = TTF_OpenFontIndexRW(SDL_RWFromConstMem(file->data, int(file->size)), 1, size, face.faceIndex);
    else
        f = TTF_OpenFontIndex(face.path.c_str(), size, face.faceIndex);
    if (!f) {
        if (failed.insert(face.path).second)
            Log::error("font", "cannot open " + face.path + ": " + TTF_GetError());
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(f, outline);
    if (fonts_.size() >= kMaxOpenFonts) closeFonts();
    fonts_.emplace(key, OpenFont{f, size, outline});
    return f;
}

// Chooses one face for the whole text. The first character the wanted face lacks decides: if the
// fallback has it the text moves there, otherwise it stays. In a Latin face, "OK" followed by a
// kanji passes O and K, then the kanji moves all three. A wanted face that cannot be opened gives
// the fallback at once.
FontFace TextRenderer::faceCovering(const std::string& utf8, const FontFace& wanted, int size)
{
    TTF_Font* f = font(wanted, size, 0);
    FontFace fallback = FontLookup::cjkFallback(wanted.path);
    if (!f) return fallback;
    if (fallback == wanted) return wanted;
    for (const Codepoint& c : decodeUtf8(utf8)) {
        // Control characters and U+FFFD, which also stands for invalid bytes, have no say in the
        // choice.
        if (c.cp < 0x20 || c.cp == 0xfffd || TTF_GlyphIsProvided32(f, c.cp)) continue;
        // A Latin face asked to show Japanese: the whole text moves to a face
        // that has the glyph, so that one label keeps one look.
        TTF_Font* fb = font(fallback, size, 0);
        return fb && TTF_GlyphIsProvided32(fb, c.cp) ? fallback : wanted;
    }
    return wanted;
}

// Extends a line from one allowed break to the next and cuts at the last that fitted. With
// characters 10 wide, extra 0 and a width of 100, "hello big world" fits at 6 (50) and at 10 (90)
// but not at 15 (150), so it is cut at 10 into "hello big" and "world". extra is the room for the
// outline on both sides.
std::vector<std::string> TextRenderer::wrapParagraph(const std::string& text, TTF_Font* measureFont,
                                                     int maxWidth, int extra)
{
    std::vector<std::string> lines;
    std::vector<Codepoint> cps = decodeUtf8(text);
    size_t n = cps.size();
    auto bytes = [&](size_t from, size_t to) {
        size_t b0 = from < n ? cps[from].offset : text.size();
        size_t b1 = to < n ? cps[to].offset : text.size();
        return text.substr(b0, b1 - b0);
    };
    auto width = [&](size_t from, size_t to) {
        // Trailing blanks do not count, so a space after the last word does not push that word to
        // the next line.
        return textWidth(measureFont, rtrimSpaces(bytes(from, to))) + extra;
    };

    size_t start = 0;
    while (start < n) {
        size_t lastFit = start;
        size_t end = start + 1;
        bool broke = false;
        for (; end <= n; ++end) {
            if (end < n && !breakBefore(cps, end)) continue;
            if (width(start, end) <= maxWidth) {
                lastFit = end;
                continue;
            }
            size_t cut = lastFit;
            if (cut == start) {
                // A word wider than the box: as many characters as fit, at least one.
                cut = start + 1;
                // cut starts one character on, so the outer loop advances even when a single glyph
                // is wider than the box. Twelve characters of 10 in a width of 100 give lines of
                // ten and two.
                while (cut + 1 < end && width(start, cut + 1) <= maxWidth)
                    ++cut;
            }
            lines.push_back(rtrimSpaces(bytes(start, cut)));
            start = cut;
            // The blanks at a break belong to neither line; the next one must not begin with them.
            while (start < n && isSpace(cps[start].cp))
                ++start;
            broke = true;
            break;
        }
        if (!broke) {
            lines.push_back(bytes(start, n));
            break;
        }
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// The key holds what measuring depends on, with the size rounded as it is used: 23.6 and 24 share
// a layout. Colours and alignment are left out because only render() uses them. Any new style
// field that affects measure() must join the key, or stale layouts come back.
TextLayout TextRenderer::layout(const std::string& utf8, const TextStyle& style)
{
    const int size = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    const int outline = std::max(0, style.outlineWidth);
    LayoutKey key{utf8,    style.font.path, style.font.faceIndex, size,
                  outline, style.box.width, style.box.height,     style.lineSpacing};
    if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
    TextLayout out = measure(utf8, style, size, outline);
    if (layouts_.size() >= kMaxLayouts) layouts_.clear();
    layouts_.emplace(std::move(key), out);
    return out;
}

TextLayout TextRenderer::measure(const std::string& utf8, const TextStyle& style, int size, int outline)
{
    TextLayout out;
    out.font = faceCovering(utf8, style.font, size);
    TTF_Font* fill = font(out.font, size, 0);
    TTF_Font* stroke = outline > 0 ? font(out.font, size, outline) : nullptr;

    int maxWidth = pixels(style.box.width);
    size_t from = 0;
    // from may equal the size, so a text that ends in a newline gets a last empty line. Empty text
    // gets no lines and a text size of 0.
    while (!utf8.empty() && from <= utf8.size()) {
        size_t nl = utf8.find('\n', from);
        std::string paragraph = utf8.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (maxWidth > 0 && !paragraph.empty()) {
            for (auto& l : wrapParagraph(paragraph, fill, maxWidth, 2 * outline))
                out.lines.push_back(std::move(l));
        } else {
            out.lines.push_back(std::move(paragraph));
        }
        if (nl == std::string::npos) break;
        from = nl + 1;
    }

    int fillHeight = fill ? TTF_FontHeight(fill) : 0;
    out.lineHeight = fill ? std::max(fillHeight + 2 * outline, stroke ? TTF_FontHeight(stroke) : 0) : 0;
    // At least 1, so a strongly negative spacing cannot make lines run upwards. A line height of
    // 34 with spacing -4 gives a step of 30, and three lines are then 2 * 30 + 34 = 94 high.
    out.lineStep = std::max(1, out.lineHeight + static_cast<int>(std::lround(style.lineSpacing)));
    int blockWidth = 0;
    for (auto& line : out.lines) {
        int w = line.empty() ? 0 : std::max(textWidth(fill, line) + 2 * outline, textWidth(stroke, line));
        out.lineWidths.push_back(w);
        blockWidth = std::max(blockWidth, w);
    }
    int lineCount = static_cast<int>(out.lines.size());
    int blockHeight = lineCount > 0 && fill ? (lineCount - 1) * out.lineStep + out.lineHeight : 0;
    out.textSize = Size(float(blockWidth), float(std::max(0, blockHeight)));
    out.imageSize = Size(float(pixels(style.box.width > 0 ? style.box.width : out.textSize.width)),
                         float(pixels(style.box.height > 0 ? style.box.height : out.textSize.height)));
    return out;
}

Image TextRenderer::render(const std::string& utf8, const TextStyle& style)
{
    return render(layout(utf8, style), style);
}

// Keeps the lines of lay instead of wrapping again, so the breaks are the same at every scale.
// Widths and heights are measured anew, because glyph metrics need not grow exactly with the size
// and alignment depends on them.
Image TextRenderer::render(const TextLayout& lay, const TextStyle& style, float scale)
{
    // Written as a negation so that NaN also takes the unscaled path.
    if (!(scale > 0) || std::fabs(scale - 1.0f) < 0.01f) return render(lay, style);
    TextStyle big = style;
    big.fontSize = style.fontSize * scale;
    big.outlineWidth = style.outlineWidth > 0 ? std::max(1, int(std::lround(style.outlineWidth * scale))) : 0;
    big.lineSpacing = style.lineSpacing * scale;
    big.box = Size(style.box.width * scale, style.box.height * scale);
    const int size = std::max(1, static_cast<int>(std::lround(big.fontSize)));
    const int outline = big.outlineWidth;
    TTF_Font* fill = font(lay.font, size, 0);
    TTF_Font* stroke = outline > 0 ? font(lay.font, size, outline) : nullptr;
    TextLayout out;
    out.font = lay.font;
    out.lines = lay.lines;
    if (fill) {
        out.lineHeight = std::max(TTF_FontHeight(fill) + 2 * outline, stroke ? TTF_FontHeight(stroke) : 0);
        out.lineStep = std::max(1, out.lineHeight + static_cast<int>(std::lround(big.lineSpacing)));
    }
    for (const auto& line : out.lines)
        out.lineWidths.push_back(
            line.empty() ? 0 : std::max(textWidth(fill, line) + 2 * outline, textWidth(stroke, line)));
    const int lineCount = static_cast<int>(out.lines.size());
    const int blockHeight = lineCount > 0 && fill ? (lineCount - 1) * out.lineStep + out.lineHeight : 0;
    out.textSize = Size(lay.textSize.width * scale, float(std::max(0, blockHeight)));
    // Scaled from the picture size, not the box, so that Label can draw the result back at the
    // layout's imageSize; 31 wide at scale 2 gives 62.
    out.imageSize =
        Size(float(pixels(lay.imageSize.width * scale)), float(pixels(lay.imageSize.height * scale)));
    return render(out, big);
}

Image TextRenderer::render(const TextLayout& lay, const TextStyle& style)
{
    int w = static_cast<int>(lay.imageSize.width), h = static_cast<int>(lay.imageSize.height);
    if (w <= 0 || h <= 0) return {};
    // Clear pixels carry the text colour, so filtering at the glyph edges does not darken them.
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = style.color.r;
        img.rgba[i + 1] = style.color.g;
        img.rgba[i + 2] = style.color.b;
        img.rgba[i + 3] = 0;
    }

    int size = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    int outline = std::max(0, style.outlineWidth);
    TTF_Font* fill = font(lay.font, size, 0);
    TTF_Font* stroke = outline > 0 ? font(lay.font, size, outline) : nullptr;
    // Without a font the result is a clear picture of the full size, not an empty image.
    if (!fill) return img;

    int blockHeight = static_cast<int>(lay.textSize.height);
    // Negative when the block is taller than the picture and not aligned to the top: a height of
    // 40 and a block of 94 at the bottom start at -54.
    int y = style.vAlign == TextVAlignment::TOP      ? 0
            : style.vAlign == TextVAlignment::BOTTOM ? h - blockHeight
                                                     : (h - blockHeight) / 2;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lay.lines.size(); ++i, y += lay.lineStep) {
        const std::string& line = lay.lines[i];
        // Lines outside the picture are skipped while y still advances in the loop header.
        // Starting at -54 with line height 34 and step 30, the first line is skipped, the one at
        // -24 is drawn cut off, and the one at 6 follows.
        if (line.empty() || y >= h || y + lay.lineHeight <= 0) continue;
        int lw = lay.lineWidths[i];
        int x = style.hAlign == TextHAlignment::LEFT    ? 0
                : style.hAlign == TextHAlignment::RIGHT ? w - lw
                                                        : (w - lw) / 2;
        // The outline goes down first and the fill covers its middle. The outline font's picture
        // reaches further by outline on each side, hence the shift of the fill below. Both are
        // rendered white because blendOver() takes only their alpha, as coverage.
        if (stroke) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(stroke, line.c_str(), white);
            blendOver(img, s, x, y, style.outlineColor);
            SDL_FreeSurface(s);
        }
        SDL_Surface* s = TTF_RenderUTF8_Blended(fill, line.c_str(), white);
        blendOver(img, s, x + outline, y + outline, style.color);
        SDL_FreeSurface(s);
    }
    return img;
}

} // namespace engine

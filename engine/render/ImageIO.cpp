/*
 * Converts between picture files and straight RGBA buffers. decode() sends PNG data through libpng
 * directly into the image's buffer, and hands other formats, or a PNG that libpng refuses, to
 * SDL_image with a conversion to the same layout. readSize() shares the libpng reader but stops
 * after the header. Saving uses libpng for PNG and an SDL surface over the image's own pixels for
 * JPEG. The libpng functions leave errors by longjmp, so objects with destructors are created
 * before each setjmp.
 */
#include "engine/render/ImageIO.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// The decoders are loaded once, before any thread decodes.
void initDecoders()
{
    // call_once also holds back other threads that arrive during the loading until it is done.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

bool readPngPixels(const uint8_t* data, size_t size, Image& out);

// A surface that borrows the image's pixels; freed by the caller.
SDL_Surface* wrap(const Image& image)
{
    // SDL trusts the given width, height and pitch, so a buffer of another size is refused here.
    // The surface does not copy the pixels: the image has to outlive it.
    if (image.empty() || image.rgba.size() != size_t(image.width) * image.height * 4) return nullptr;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
}

bool opaque(const Image& image)
{
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) return false;
    return true;
}

// Screenshots are test and share artifacts: written at the fastest deflate
// level with one cheap filter, a few times faster than the default for a
// file about a third larger. An opaque frame drops its alpha channel.
// Plain C inside: libpng reports errors by longjmp.
bool writePNG(const Image& image, FILE* file, std::string& whyNot)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info covers both failures, since it is also null when the write struct could not be
    // created.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        whyNot = "out of memory";
        return false;
    }
    const bool rgb = opaque(image);
    // Built before the jump point, so an error jump skips no destructor and the row is freed by
    // the normal return. It stays empty for RGBA, whose rows are written straight from the image.
    std::vector<uint8_t> row(rgb ? size_t(image.width) * 3 : 0);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        whyNot = "write failed";
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    // The Sub filter stores each byte as the difference from the pixel to its left, so flat areas
    // become runs of zeros, which the Z_RLE strategy packs well.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* src = image.pixel(0, y);
        if (rgb) {
            // Keeps three bytes of every four: pixel 2 goes from source bytes 8..10 to row bytes
            // 6..8.
            for (int x = 0; x < image.width; ++x)
                std::memcpy(&row[size_t(x) * 3], src + size_t(x) * 4, 3);
            png_write_row(png, row.data());
        } else {
            png_write_row(png, const_cast<uint8_t*>(src));
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::optional<Image> ImageIO::decode(const uint8_t* data, size_t size, std::string* whyNot)
{
    // The upper limit keeps the int(size) conversion below from overflowing.
    if (!data || size == 0 || size > size_t(std::numeric_limits<int>::max())) {
        if (whyNot) *whyNot = "empty or oversized picture data";
        return std::nullopt;
    }
    // PNG straight into the image's own buffer: no decoded surface and no
    // converted copy beside it (a screen's background is 6 MB each).
    const bool isPng = size >= 8 && png_sig_cmp(data, 0, 8) == 0;
    if (isPng) {
        Image img;
        // On failure the image may be partly filled; it is dropped here and decoding starts again
        // below.
        if (readPngPixels(data, size, img)) return img;
    }
    // Other formats, and a PNG that does not read (told in the decoder's words).
    initDecoders();
    // The stream reads the caller's bytes without copying them. The 1 passed to IMG_Load_RW makes
    // it close the stream, also when loading fails.
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        if (whyNot) *whyNot = IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (whyNot) *whyNot = SDL_GetError();
        return std::nullopt;
    }
    Image img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.rgba.resize(size_t(img.width) * img.height * 4);
    const size_t rowBytes = size_t(img.width) * 4;
    // Copied row by row because a surface's pitch may be larger than width * 4.
    SDL_LockSurface(rgba);
    for (int y = 0; y < img.height; ++y)
        std::memcpy(img.pixel(0, y), static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                    rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    if (img.empty()) {
        if (whyNot) *whyNot = "picture has no pixels";
        return std::nullopt;
    }
    if (isPng) Log::debug("render", "a PNG read only by the general decoder");
    return img;
}

// This clears all of SDL's thread-local data for the calling thread, not only what the decoders
// left. Reasons already handed out through `whyNot` are separate strings and stay valid.
void ImageIO::releaseThreadState()
{
    SDL_TLSCleanup();
}

namespace {

// A read position over borrowed bytes. `at` never passes `size`, so `size - at` cannot wrap.
struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // With 100 bytes, 96 of them read, a request for 8 exceeds the 4 left. png_error does not
    // return, so the copy below never runs past the end.
    if (count > src->size - src->at) png_error(png, "truncated");
    std::memcpy(out, src->data + src->at, count);
    src->at += count;
}

// A libpng reader over bytes in memory, silent: a file it cannot read is
// handed to the general decoder. libpng reports errors by longjmp, so each
// reading function sets its own jump point (`setjmp(png_jmpbuf(r.png))`)
// before the first call that may fail; the reader is destroyed on return.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSource src;

    PngRead(const uint8_t* data, size_t size) : src{data, size}
    {
        // The error callback jumps back with 1 and prints nothing; the warning callback ignores
        // its message.
        png = png_create_read_struct(
            PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
            [](png_structp, png_const_charp) {});
        if (png) info = png_create_info_struct(png);
        if (info) png_set_read_fn(png, &src, readPngBytes);
    }
    ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    // libpng holds the address of the `src` member, so a copied reader would still read through
    // the first one.
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;
    bool ok() const { return info != nullptr; }
};

// Reads the chunks before the pixel data only. `width` and `height` are written only on success.
bool readPngHeader(const uint8_t* data, size_t size, png_uint_32& width, png_uint_32& height)
{
    PngRead r(data, size);
    if (!r.ok()) return false;
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_info(r.png, r.info);
    width = png_get_image_width(r.png, r.info);
    height = png_get_image_height(r.png, r.info);
    return true;
}

// Any PNG as 8-bit straight RGBA, as the other decoders give it.
bool readPngPixels(const uint8_t* data, size_t size, Image& out)
{
    PngRead r(data, size);
    std::vector<png_bytep> rows;
    if (!r.ok()) return false;
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_structp png = r.png;
    png_infop info = r.info;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
    // Checked before allocating: the largest accepted picture, 16384 by 16384, takes 1 GiB. It
    // also keeps both sides within int.
    if (width == 0 || height == 0 || width > png_uint_32(ImageIO::MAX_SIDE) ||
        height > png_uint_32(ImageIO::MAX_SIDE))
        png_error(png, "bad size");
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // These steps bring every colour type to four 8-bit channels. A 4-bit grey picture without
    // transparency is widened to 8 bits, repeated into R, G and B, then given an opaque alpha.
    // Filler is added only when neither an alpha channel nor a tRNS chunk supplies alpha.
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparentColour) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !transparentColour) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Has to follow the transformations and precede the row size check, which otherwise would see
    // the file's own layout.
    png_read_update_info(png, info);
    // The row pointers below are width * 4 bytes apart, so a longer row would run into the next
    // one, or past the buffer at the last.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row layout");
    out.width = int(width);
    out.height = int(height);
    out.rgba.resize(size_t(width) * height * 4);
    // The pointers lead into out.rgba, which must not be resized until reading ends. All rows are
    // given at once because an interlaced picture passes over them several times.
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = out.rgba.data() + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

std::optional<Image> ImageIO::readSize(const uint8_t* data, size_t size)
{
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return std::nullopt;
    png_uint_32 width = 0, height = 0;
    if (!readPngHeader(data, size, width, height)) return std::nullopt;
    // The same limits as in readPngPixels(), so a size it would refuse is not reported.
    if (width == 0 || height == 0 || width > png_uint_32(MAX_SIDE) || height > png_uint_32(MAX_SIDE))
        return std::nullopt;
    // The result has sides but an empty buffer, and empty() still returns false because it looks
    // only at the sides; pixel() must not be used on it.
    Image img;
    img.width = int(width);
    img.height = int(height);
    return img;
}

std::optional<Image> ImageIO::load(const std::string& nameOrPath, std::string* whyNot)
{
    auto& fu = FileUtils::getInstance();
    std::string path = fu.fullPathForFilename(nameOrPath);
    auto bytes = path.empty() ? std::nullopt : fu.getDataFromFile(path);
    // A name that resolves to no path and a file that cannot be read end here with the same
    // reason.
    if (!bytes) {
        if (whyNot) *whyNot = "file not found";
        return std::nullopt;
    }
    return decode(*bytes, whyNot);
}

bool ImageIO::savePNG(const Image& image, const std::string& path)
{
    // Checked before opening, since "wb" would truncate an existing file. writePNG() relies on the
    // buffer holding every row.
    if (image.empty() || image.rgba.size() != size_t(image.width) * image.height * 4) {
        Log::error("render", "cannot write " + path + ": no picture");
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        Log::error("render", "cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    std::string whyNot;
    bool ok = writePNG(image, file, whyNot);
    // fclose writes out what is still buffered, so a full disk may show only here. It runs in
    // either case, but an earlier reason is kept.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        whyNot = std::strerror(errno);
    }
    if (!ok) Log::error("render", "cannot write " + path + ": " + whyNot);
    return ok;
}

bool ImageIO::saveJPEG(const Image& image, const std::string& path, int quality)
{
    initDecoders();
    SDL_Surface* s = wrap(image);
    bool ok = s && IMG_SaveJPG(s, path.c_str(), quality) == 0;
    if (!ok) Log::error("render", "cannot write " + path + ": " + IMG_GetError());
    // Frees only the surface; the pixels remain the image's.
    if (s) SDL_FreeSurface(s);
    return ok;
}

} // namespace engine

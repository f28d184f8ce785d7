#include "engine/render/ImageIO.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>
#include <mutex>

namespace engine {

namespace {

// The decoders are loaded once, before any thread decodes.
void initDecoders()
{
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// A surface that borrows the image's pixels; freed by the caller.
SDL_Surface* wrap(const Image& image)
{
    if (image.empty() || image.rgba.size() != size_t(image.width) * image.height * 4) return nullptr;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
}

} // namespace

std::optional<Image> ImageIO::decode(const uint8_t* data, size_t size, std::string* whyNot)
{
    if (!data || size == 0 || size > size_t(std::numeric_limits<int>::max())) {
        if (whyNot) *whyNot = "empty or oversized picture data";
        return std::nullopt;
    }
    initDecoders();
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
    return img;
}

std::optional<Image> ImageIO::load(const std::string& nameOrPath, std::string* whyNot)
{
    auto& fu = FileUtils::getInstance();
    std::string path = fu.fullPathForFilename(nameOrPath);
    auto bytes = path.empty() ? std::nullopt : fu.getDataFromFile(path);
    if (!bytes) {
        if (whyNot) *whyNot = "file not found";
        return std::nullopt;
    }
    return decode(*bytes, whyNot);
}

bool ImageIO::savePNG(const Image& image, const std::string& path)
{
    initDecoders();
    SDL_Surface* s = wrap(image);
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::error("render", "cannot write " + path + ": " + IMG_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

bool ImageIO::saveJPEG(const Image& image, const std::string& path, int quality)
{
    initDecoders();
    SDL_Surface* s = wrap(image);
    bool ok = s && IMG_SaveJPG(s, path.c_str(), quality) == 0;
    if (!ok) Log::error("render", "cannot write " + path + ": " + IMG_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

} // namespace engine

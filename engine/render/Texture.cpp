/*
 * Keeps a picture's size apart from its pixels, so the pixels can be dropped and decoded again on
 * demand. Width and height stay in image_ after releasePixels(), and getImage() refills the empty
 * pixel vector through the reloader. isOpaqueIn() remembers one answer, which updateImage() makes
 * stale by moving the version on.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
std::atomic<uint64_t> nextTextureId{1};
}

RefPtr<Texture> Texture::createWithImage(Image image, const std::string& name)
{
    RefPtr<Texture> tex = makeRef<Texture>();
    if (!tex) return {};
    tex->image_ = std::move(image);
    tex->name_ = name;
    tex->id_ = nextTextureId.fetch_add(1);
    return tex;
}

const Image& Texture::getImage() const
{
    if (image_.rgba.empty() && reload_ && !image_.empty()) {
        std::optional<Image> again = reload_();
        // A picture read again is taken only at the known size; otherwise clear pixels keep the
        // buffer as long as width and height promise.
        if (again && again->width == image_.width && again->height == image_.height)
            image_.rgba = std::move(again->rgba);
        else
            image_.rgba.assign(size_t(image_.width) * image_.height * 4, 0); // the file changed under us
    }
    return image_;
}

bool Texture::releasePixels()
{
    if (!reload_ || image_.empty()) return false;
    // Swapping with a new vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(image_.rgba);
    return true;
}

bool Texture::isOpaqueIn(const Rect& source) const
{
    if (opaqueVersion_ == version_ && opaqueRect_ == source) return opaque_;
    const Image& img = getImage();
    // Rounds outward so partly covered texels count: x from 10.5 to 20.2 tests columns 10 to 20.
    const int x0 = std::max(0, int(std::floor(source.getMinX()))),
              y0 = std::max(0, int(std::floor(source.getMinY())));
    const int x1 = std::min(img.width, int(std::ceil(source.getMaxX())));
    const int y1 = std::min(img.height, int(std::ceil(source.getMaxY())));
    bool opaque = x0 < x1 && y0 < y1 && img.rgba.size() >= size_t(img.width) * img.height * 4;
    for (int y = y0; opaque && y < y1; ++y) {
        const uint8_t* p = img.pixel(x0, y) + 3;
        for (int x = x0; x < x1; ++x, p += 4)
            if (*p != 255) {
                opaque = false;
                break;
            }
    }
    opaqueRect_ = source;
    opaqueVersion_ = version_;
    opaque_ = opaque;
    return opaque;
}

void Texture::updateImage(Image image)
{
    image_ = std::move(image);
    ++version_;
}

} // namespace engine

/*
 * Holds a texture's size and pixels while the pixels come and go. A loader thread delivers into a
 * shared PendingPixels, and the main thread moves the result into the texture on a later call. The
 * width and height in image_ stay valid while rgba is empty, which is the state that reloading and
 * prefetching start from. Uploads, compositor copies and the remembered opacity answer count only
 * while their recorded version equals version_.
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

void Texture::PendingPixels::deliver(std::optional<Image> decoded, std::shared_ptr<void> copy)
{
    {
        // Setting the flag under the mutex keeps a waiter from testing it, missing the change and
        // then sleeping through the notify.
        std::lock_guard<std::mutex> lock(mutex);
        image = std::move(decoded);
        prepared = std::move(copy);
        ready.store(true, std::memory_order_release);
    }
    arrived.notify_all();
}

void Texture::takePending() const
{
    // Emptying pending_ first ends the pending state, and the local pointer keeps the mutex alive
    // during the wait.
    std::shared_ptr<PendingPixels> pending = std::move(pending_);
    {
        std::unique_lock<std::mutex> lock(pending->mutex);
        pending->arrived.wait(lock, [&] { return pending->ready.load(std::memory_order_acquire); });
    }
    const bool fits =
        pending->image && pending->image->width == image_.width && pending->image->height == image_.height;
    // A new version: whatever was drawn without these pixels is drawn again.
    ++version_;
    if (fits && pending->prepared) {
        // The compositor has its copy; the straight pixels, when they did
        // not come along, come back from the file if asked for.
        softwareHandle = std::move(pending->prepared);
        // Recorded after the increment: going from version 1 to 2 stores 2, so prefetch() sees the
        // copy as current.
        softwareVersion = version_;
        if (reload_) return;
    }
    if (fits && !pending->image->rgba.empty()) {
        image_.rgba = std::move(pending->image->rgba);
    } else if (!image_.empty()) {
        image_.rgba.assign(size_t(image_.width) * image_.height * 4, 0); // unreadable: transparent
    }
}

bool Texture::pixelsPending()
{
    if (!pending_) return false;
    if (!pending_->ready.load(std::memory_order_acquire)) return true;
    takePending();
    return false;
}

const Image& Texture::getImage() const
{
    if (pending_) takePending();
    // Reloading leaves version_ alone, so existing uploads stay current.
    if (image_.rgba.empty() && reload_ && !image_.empty()) {
        std::optional<Image> again = reload_();
        if (again && again->width == image_.width && again->height == image_.height)
            image_.rgba = std::move(again->rgba);
        else
            image_.rgba.assign(size_t(image_.width) * image_.height * 4, 0); // the file changed under us
    }
    return image_;
}

bool Texture::prefetch()
{
    if (pending_) return true;
    if (!refetch_ || image_.empty() || !image_.rgba.empty()) return false;
    if (backendHandle && backendVersion == version_) return false;
    if (softwareHandle && softwareVersion == version_) return false;
    // The refetcher reports through setPending(), so pending_ tells whether a decode was started.
    refetch_(*this);
    return pending_ != nullptr;
}

bool Texture::releasePixels()
{
    if (!reload_ || image_.empty()) return false;
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(image_.rgba);
    return true;
}

bool Texture::isOpaqueIn(const Rect& source) const
{
    if (pending_ && !pending_->ready.load(std::memory_order_acquire)) return false; // not known yet
    if (opaqueVersion_ == version_ && opaqueRect_ == source) return opaque_;
    const Image& img = getImage();
    // Partly covered texels count too: x from 10.5 to 19.2 checks columns 10 to 19.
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
    // Read after getImage(), which may have raised version_ by taking pending pixels.
    opaqueVersion_ = version_;
    opaque_ = opaque;
    return opaque;
}

void Texture::updateImage(Image image)
{
    // Drops a decode still under way, so its late result cannot replace the new pixels.
    pending_.reset();
    image_ = std::move(image);
    ++version_;
}

} // namespace engine

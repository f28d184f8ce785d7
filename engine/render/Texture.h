// A picture the renderer can draw. Its pixels stay in memory (the software
// renderer reads them, the GPU backend uploads them once per version),
// unless the texture can read them again from its file: then a renderer
// that keeps its own copy may release them, and they are decoded again the
// next time someone asks (a screenshot on the GPU path).
//
// In a window, a picture's pixels may still be on their way from a loader
// thread when the texture is made (its size is known at once): a renderer
// asks pixelsPending() and leaves the picture out of that frame, anyone
// else who asks for the pixels waits for them. On the GPU path a picture
// holds no pixels of its own until something shows it: a sprite taking the
// texture, or a renderer about to draw it, calls prefetch(), and the pixels
// are decoded on the loader thread again (the atlases, read at start for
// their size only, come this way the first time a screen shows them).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace engine {

class Texture : public Ref {
public:
    static RefPtr<Texture> createWithImage(Image image, const std::string& name = {});

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    Size getContentSize() const { return {float(image_.width), float(image_.height)}; }
    const Image& getImage() const;
    const std::string& getName() const { return name_; }
    bool isPlaceholder() const { return placeholder_; }
    void setPlaceholder(bool p) { placeholder_ = p; }

    // Every texel of `source` (texel rectangle, origin top-left) is opaque:
    // a quad of it hides what lies under it. Remembered for the last
    // rectangle asked about, per version.
    bool isOpaqueIn(const Rect& source) const;

    // Replaces the pixels (labels re-render into their texture); bumps the version.
    void updateImage(Image image);
    uint64_t getId() const { return id_; }

    // How to read the pixels again (textures of picture files); without it
    // the pixels are never released.
    void setReloader(std::function<std::optional<Image>()> reload) { reload_ = std::move(reload); }
    bool canReleasePixels() const { return bool(reload_); }
    // Frees the pixels (the size stays); false when they could not be read again.
    bool releasePixels();
    bool hasPixels() const { return !image_.rgba.empty(); }

    // How to have the pixels decoded off the main thread (it calls
    // setPending); set on the GPU path for textures of picture files.
    void setRefetcher(std::function<void(Texture&)> refetch) { refetch_ = std::move(refetch); }
    bool canPrefetch() const { return bool(refetch_); }
    // Asks for the pixels ahead of a draw: when the texture has none, no
    // renderer holds a copy of this version and a refetcher is set, they are
    // decoded off the main thread. True while they are on their way.
    bool prefetch();
    uint64_t getVersion() const { return version_; }

    // Pixels decoded off the main thread, handed over once `ready`.
    struct PendingPixels {
        std::mutex mutex;
        std::condition_variable arrived;
        std::atomic<bool> ready{false};
        std::optional<Image> image;     // empty: the file could not be read
        std::shared_ptr<void> prepared; // the software compositor's copy, when made there too
        void deliver(std::optional<Image> decoded, std::shared_ptr<void> copy);
    };
    void setPending(std::shared_ptr<PendingPixels> pending) { pending_ = std::move(pending); }
    // The pixels are still on their way; once they have come this takes
    // them (a new version) and says false. Main thread.
    bool pixelsPending();

    // Backends keep their own upload here; released with the texture.
    std::shared_ptr<void> backendHandle;
    uint64_t backendVersion = 0;
    // The software compositor's premultiplied copy, kept the same way.
    mutable std::shared_ptr<void> softwareHandle;
    mutable uint64_t softwareVersion = 0;

    bool init() { return true; }

private:
    void takePending() const;

    mutable std::shared_ptr<PendingPixels> pending_;
    mutable Image image_;
    std::function<std::optional<Image>()> reload_;
    std::function<void(Texture&)> refetch_;
    std::string name_;
    uint64_t id_ = 0;
    mutable uint64_t version_ = 1;
    bool placeholder_ = false;
    mutable Rect opaqueRect_;
    mutable uint64_t opaqueVersion_ = 0;
    mutable bool opaque_ = false;
};

} // namespace engine

// Shared textures by name. Sync loads decode on the calling (main) thread;
// async loads decode on a loader thread and complete on the main thread
// through the main queue. A missing or undecodable picture gives the
// placeholder texture and one missing-asset log line, never null.
// Purging drops only the cache's own references: sprites and frames keep
// theirs and stay drawable.
#pragma once

#include "engine/render/Texture.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class TextureCache {
public:
    static TextureCache& getInstance();

    RefPtr<Texture> addImage(const std::string& name);
    // Placeholder of the given size when the picture is missing.
    RefPtr<Texture> addImage(const std::string& name, int placeholderW, int placeholderH);
    void addImageAsync(const std::string& name, std::function<void(Texture*)> done);
    RefPtr<Texture> getTextureForKey(const std::string& name) const;
    bool hasPicture(const std::string& name) const; // an asset file exists
    void removeAllTextures();
    void removeTexture(Texture* tex);
    // Drops the pictures nothing else holds any more (the splash and the
    // loading pictures once their screens are gone); the number dropped.
    size_t removeUnusedTextures();
    size_t size() const;

    // Pictures loaded from now on are read for their size only, and their
    // pixels are decoded the first time a renderer or a screenshot asks for
    // them. For runs that draw rarely or never (headless): a screen's layout
    // needs every picture's size, but most are never looked at. A picture
    // whose header reads but whose body is damaged is reported at that first
    // draw, and draws transparent.
    void setDecodeOnDemand(bool on);
    bool isDecodeOnDemand() const;

    // A window's pictures: a sync load reads the size at once and decodes
    // the pixels on a loader thread of their own, so that building a screen
    // does not wait for them (they come while its transition runs). With
    // `prepare`, the renderer's own copy of the pixels is made there too
    // (its result goes to the texture's softwareHandle), for sync and async
    // loads. Without `prepare` (the GPU path, whose renderer keeps its own
    // upload) an async load reads the size only, and a texture's pixels are
    // decoded on that thread whenever it is asked to prefetch them (a sprite
    // shows it, or the renderer finds it without pixels and without upload),
    // so pictures no screen shows hold no memory. Off (the default, and
    // headless) everything is as described above.
    using Prepare = std::function<std::shared_ptr<void>(const Image&)>;
    void setDecodeAhead(bool on, Prepare prepare = {});

    // Waits for the loader thread (tests and shutdown).
    void waitForAsync();
    ~TextureCache();

private:
    TextureCache();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine

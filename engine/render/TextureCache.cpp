#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/AtlasContainer.h"
#include "engine/render/ImageIO.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace engine {

namespace {

// What the loader hands back for one file: pixels, or why there are none.
struct Decoded {
    std::optional<Image> image;
    bool missing = false;
    std::string whyNot;
};

// Whether pictures are read for their size only (see setDecodeOnDemand).
std::atomic<bool> decodeOnDemand{false};
// Whether sync loads decode on the loader thread (see setDecodeAhead).
std::atomic<bool> decodeAhead{false};

// Runs on either thread: touches nothing but its arguments and the atlas key.
// `sizeOnly` reads the size from the header where the format allows it and
// leaves the pixels to the texture's reloader.
Decoded decodeFile(const std::string& path, bool sizeOnly = false)
{
    Decoded out;
    if (path.empty()) {
        out.missing = true;
        return out;
    }
    auto bytes = FileUtils::getInstance().getDataFromFile(path);
    if (!bytes) {
        out.missing = true;
        return out;
    }
    if (AtlasContainer::looksLikeContainer(bytes->data(), bytes->size())) {
        out.image = sizeOnly ? AtlasContainer::readSize(*bytes, &out.whyNot)
                             : AtlasContainer::decode(*bytes, &out.whyNot);
        return out;
    }
    if (sizeOnly) out.image = ImageIO::readSize(bytes->data(), bytes->size());
    if (!out.image) out.image = ImageIO::decode(*bytes, &out.whyNot);
    return out;
}

} // namespace

struct TextureCache::Impl {
    struct Job {
        std::string name;
        std::string path; // empty: missing
        bool cached = false;
        std::function<void(Texture*)> done;
    };

    std::map<std::string, RefPtr<Texture>> textures; // main thread only

    // Pictures decoded ahead of their first draw, one after another.
    struct AheadJob {
        std::string path;
        std::shared_ptr<Texture::PendingPixels> pending;
    };
    std::mutex aheadMutex;
    std::condition_variable aheadWake;
    std::deque<AheadJob> ahead;
    std::thread aheadLoader;
    bool aheadStopping = false;
    Prepare prepare; // set on the main thread while no job runs with it (guarded by aheadMutex)

    Prepare currentPrepare()
    {
        std::lock_guard<std::mutex> lock(aheadMutex);
        return prepare;
    }

    void runAhead()
    {
        for (;;) {
            AheadJob job;
            Prepare prep;
            {
                std::unique_lock<std::mutex> lock(aheadMutex);
                aheadWake.wait(lock, [&] { return aheadStopping || !ahead.empty(); });
                if (aheadStopping || ahead.empty()) return; // at exit the rest is not wanted
                job = std::move(ahead.front());
                ahead.pop_front();
                prep = prepare;
            }
            Decoded decoded = decodeFile(job.path);
            std::shared_ptr<void> copy;
            if (decoded.image && prep) copy = prep(*decoded.image);
            // With the compositor's copy the straight pixels are not kept
            // (they are read again from the file if anyone asks), even for
            // a picture that is never drawn.
            if (copy) std::vector<uint8_t>().swap(decoded.image->rgba);
            job.pending->deliver(std::move(decoded.image), std::move(copy));
        }
    }

    void decodeAheadOf(Texture& tex, const std::string& path)
    {
        auto pending = std::make_shared<Texture::PendingPixels>();
        tex.setPending(pending);
        {
            std::lock_guard<std::mutex> lock(aheadMutex);
            ahead.push_back({path, std::move(pending)});
            if (!aheadLoader.joinable()) aheadLoader = std::thread([this] { runAhead(); });
        }
        aheadWake.notify_one();
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> jobs;
    bool busy = false;
    bool stopping = false;
    std::thread loader;

    RefPtr<Texture> finish(const std::string& name, Decoded decoded, int phW, int phH)
    {
        if (decoded.image) {
            RefPtr<Texture> tex = Texture::createWithImage(std::move(*decoded.image), name);
            if (tex) {
                const std::string path = FileUtils::getInstance().fullPathForFilename(name);
                tex->setReloader([path, name] {
                    Decoded again = decodeFile(path);
                    // A picture read for its size only shows a damaged body here, at its first draw.
                    if (!again.image && !again.missing)
                        Log::error("render", "cannot read picture " + name + ": " + again.whyNot);
                    return std::move(again.image);
                });
                if (decodeAhead.load() && !currentPrepare())
                    tex->setRefetcher([this, path](Texture& t) { decodeAheadOf(t, path); });
                textures[name] = tex;
                return tex;
            }
        }
        if (!decoded.missing) Log::error("render", "cannot read picture " + name + ": " + decoded.whyNot);
        Log::missingAsset(name);
        // Placeholders are not cached: the asset may differ in size per caller
        // and hasPicture() keeps telling the truth.
        RefPtr<Texture> ph = Texture::createWithImage(Image::placeholder(phW, phH), name);
        if (ph) ph->setPlaceholder(true);
        return ph;
    }

    void run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
                busy = true;
            }
            // The decode happens here, off the main thread; the texture and the
            // cache entry are made on the main thread when the queue drains.
            // On the GPU path only the size is read here; the pixels come when
            // a screen shows the picture.
            const bool sizeOnly = decodeOnDemand.load() || (decodeAhead.load() && !currentPrepare());
            auto decoded = std::make_shared<Decoded>();
            if (!job.cached) *decoded = decodeFile(job.path, sizeOnly);
            std::shared_ptr<void> copy;
            if (decoded->image && !decoded->image->rgba.empty())
                if (Prepare prep = currentPrepare()) copy = prep(*decoded->image);
            MainQueue::instance().post([this, job = std::move(job), decoded, copy, sizeOnly]() mutable {
                RefPtr<Texture> tex;
                if (job.cached || decoded->image) {
                    auto it = textures.find(job.name);
                    if (it != textures.end()) tex = it->second;
                }
                if (!tex) {
                    if (job.cached) *decoded = decodeFile(job.path, sizeOnly); // purged since
                    tex = finish(job.name, std::move(*decoded), 64, 64);
                    if (tex && copy && !job.cached) {
                        tex->softwareHandle = std::move(copy);
                        tex->softwareVersion = tex->getVersion();
                        tex->releasePixels(); // read again from the file if anyone asks
                    }
                }
                if (job.done) job.done(tex.get());
            });
            {
                std::lock_guard<std::mutex> lock(mutex);
                busy = false;
            }
            idle.notify_all();
        }
    }
};

TextureCache& TextureCache::getInstance()
{
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() : impl_(std::make_unique<Impl>())
{
    // Made first so they are destroyed last: the loader thread may still use
    // them while this cache shuts down at exit.
    MainQueue::instance();
    FileUtils::getInstance();
}

TextureCache::~TextureCache()
{
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    if (impl_->loader.joinable()) impl_->loader.join();
    {
        std::lock_guard<std::mutex> lock(impl_->aheadMutex);
        impl_->aheadStopping = true;
    }
    impl_->aheadWake.notify_all();
    if (impl_->aheadLoader.joinable()) impl_->aheadLoader.join();
    // Nobody may wait for pictures that will not come now.
    for (auto& job : impl_->ahead)
        job.pending->deliver(std::nullopt, nullptr);
}

RefPtr<Texture> TextureCache::addImage(const std::string& name)
{
    return addImage(name, 64, 64);
}

RefPtr<Texture> TextureCache::addImage(const std::string& name, int placeholderW, int placeholderH)
{
    auto it = impl_->textures.find(name);
    if (it != impl_->textures.end()) return it->second;
    const std::string path = FileUtils::getInstance().fullPathForFilename(name);
    const bool ahead = decodeAhead.load();
    RefPtr<Texture> tex =
        impl_->finish(name, decodeFile(path, ahead || decodeOnDemand.load()), placeholderW, placeholderH);
    // Read for its size only: the pixels follow from the loader thread.
    if (ahead && tex && !tex->isPlaceholder() && !tex->hasPixels()) impl_->decodeAheadOf(*tex, path);
    return tex;
}

void TextureCache::addImageAsync(const std::string& name, std::function<void(Texture*)> done)
{
    Impl::Job job;
    job.name = name;
    job.path = FileUtils::getInstance().fullPathForFilename(name);
    job.cached = impl_->textures.count(name) != 0;
    job.done = std::move(done);
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Cached pictures go through the loader too, so that completions keep
        // the order of the requests.
        impl_->jobs.push_back(std::move(job));
        if (!impl_->loader.joinable()) {
            impl_->loader = std::thread([this] {
                impl_->run();
                ImageIO::releaseThreadState();
            });
        }
    }
    impl_->wake.notify_one();
}

RefPtr<Texture> TextureCache::getTextureForKey(const std::string& name) const
{
    auto it = impl_->textures.find(name);
    return it == impl_->textures.end() ? RefPtr<Texture>() : it->second;
}

bool TextureCache::hasPicture(const std::string& name) const
{
    return !name.empty() && !FileUtils::getInstance().fullPathForFilename(name).empty();
}

void TextureCache::removeAllTextures()
{
    impl_->textures.clear();
}

void TextureCache::removeTexture(Texture* tex)
{
    if (!tex) return;
    for (auto it = impl_->textures.begin(); it != impl_->textures.end();) {
        if (it->second.get() == tex)
            it = impl_->textures.erase(it);
        else
            ++it;
    }
}

size_t TextureCache::removeUnusedTextures()
{
    size_t removed = 0;
    for (auto it = impl_->textures.begin(); it != impl_->textures.end();) {
        if (it->second->refCount() == 1) {
            it = impl_->textures.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void TextureCache::setDecodeOnDemand(bool on)
{
    decodeOnDemand.store(on);
}

void TextureCache::setDecodeAhead(bool on, Prepare prepare)
{
    decodeAhead.store(on);
    std::lock_guard<std::mutex> lock(impl_->aheadMutex);
    impl_->prepare = on ? std::move(prepare) : Prepare();
}

bool TextureCache::isDecodeOnDemand() const
{
    return decodeOnDemand.load();
}

size_t TextureCache::size() const
{
    return impl_->textures.size();
}

void TextureCache::waitForAsync()
{
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->idle.wait(lock, [&] { return impl_->jobs.empty() && !impl_->busy; });
}

} // namespace engine

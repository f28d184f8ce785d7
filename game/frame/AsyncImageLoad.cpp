/*
 * Works through a fixed list of atlases as a chain of callbacks with one texture request open at a
 * time. startLoad resets the index, loadTextureAsync requests the current texture, didLoadTexture
 * registers its frames, and loadNext either requests the next one or ends in loadEnd. The chain
 * shares textureIndex, which moves on only in loadNext, after success and failure alike.
 */
#include "game/frame/AsyncImageLoad.h"

#include "engine/backend/FrameStats.h"
#include "engine/backend/RunOptions.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace {

constexpr const char* kLogTag = "atlas";
constexpr const char* kStatsName = "atlases"; // the span in the window's frame figures

AsyncImageLoad::TextureRequest& testRequest()
{
    // A function-local static is built on first use, so it is ready whatever the order of static
    // initialisation. An empty function means the real texture cache is used.
    static AsyncImageLoad::TextureRequest request;
    return request;
}

void requestTexture(const std::string& file, std::function<void(engine::Texture*)> done)
{
    if (testRequest()) {
        testRequest()(file, std::move(done));
        return;
    }
    auto& cache = engine::TextureCache::getInstance();
    cache.addImageAsync(file, std::move(done));
    if (engine::RunOptions::isHeadless()) cache.waitForAsync();
}

} // namespace

void AsyncImageLoad::setTextureRequestForTests(TextureRequest request)
{
    testRequest() = std::move(request);
}

AsyncImageLoad::AsyncImageLoad() = default;
AsyncImageLoad::~AsyncImageLoad() = default;

bool AsyncImageLoad::init()
{
    return engine::Layer::init();
}

int AsyncImageLoad::initLoadTexture()
{
    textureList = {"tex_chara_esa",    "tex_ui_main",       "tex_ui_bonus",      "tex_ui_other",
                   "tex_ui_promo",     "tex_ui_dress",      "tex_ui_gacha",      "chara_story",
                   "tex_chara_mini01", "tex_chara_story-1", "tex_chara_story-2", "tex_chara_story-3",
                   "tex_chara_story-4"};
    // The count comes from the list itself, so adding or removing a name needs no second edit.
    return static_cast<int>(textureList.size());
}

void AsyncImageLoad::startLoad()
{
    textureCount = initLoadTexture();
    textureIndex = 0;
    engine::FrameStats::begin(kStatsName);
    if (textureCount > 0)
        loadTextureAsync();
    else
        loadEnd();
}

void AsyncImageLoad::loadTextureAsync()
{
    // Before startLoad the count is 0, so a stray call returns here instead of indexing an empty
    // list.
    if (textureIndex < 0 || textureIndex >= textureCount) return;
    // The loader stays alive until its texture has come, even when its owner lets it go.
    engine::RefPtr<AsyncImageLoad> self(this);
    const int index = textureIndex;
    requestTexture(textureList[index] + EXT_TEXTURE, [self, index](engine::Texture* texture) {
        // The index captured with the request must still be current. A second answer for atlas 3
        // finds textureIndex at 4 and is dropped, so no atlas is skipped.
        if (self->textureIndex == index) self->didLoadTexture(texture);
    });
}

void AsyncImageLoad::didLoadTexture(engine::Texture* texture)
{
    const std::string& base = textureList[textureIndex];
    // A placeholder counts as a failure too: cutting frames from it would register pictures with
    // the wrong content.
    if (!texture || texture->isPlaceholder()) {
        engine::Log::warn(kLogTag, "atlas " + base + " could not be read; its pictures are skipped");
    } else if (engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(base + EXT_FRAMES, texture) ==
               0) {
        engine::Log::warn(kLogTag, "frame list " + base + EXT_FRAMES + " gave no frames");
    }
    loadNext();
}

void AsyncImageLoad::loadNext()
{
    ++textureIndex;
    if (textureIndex < textureCount)
        loadTextureAsync();
    else
        loadEnd();
}

void AsyncImageLoad::loadEnd()
{
    // The end callback may make the owner drop its last reference. This one keeps the loader, and
    // the callback stored in it, alive until the call returns.
    engine::RefPtr<AsyncImageLoad> keep(this);
    engine::FrameStats::end(kStatsName);
    if (endCallback) endCallback(this);
}

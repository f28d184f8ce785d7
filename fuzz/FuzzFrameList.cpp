// The atlas frame-list reader: a list is parsed as a property list, then its
// frames are checked against a real atlas and against a placeholder (the
// atlas was missing), where rectangles are not bounded by the picture.
#include "engine/io/Plist.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static engine::RefPtr<engine::Texture> atlas =
        engine::Texture::createWithImage(engine::Image::filled(512, 512, 255, 255, 255, 255), "fuzz_atlas");
    static engine::RefPtr<engine::Texture> placeholder = [] {
        auto t = engine::Texture::createWithImage(engine::Image::placeholder(), "fuzz_placeholder");
        t->setPlaceholder(true);
        return t;
    }();
    auto root = engine::plist::parse(fuzz::text(data, size));
    if (!root || root->getType() != engine::Value::Type::Map) return 0;
    auto& cache = engine::SpriteFrameCache::getInstance();
    cache.addSpriteFrames(root->asValueMap(), atlas.get(), "fuzz.plist");
    cache.addSpriteFrames(root->asValueMap(), placeholder.get(), "fuzz.plist");
    cache.removeSpriteFrames();
    return 0;
}

#include "engine/render/Texture.h"

#include <atomic>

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

void Texture::updateImage(Image image)
{
    image_ = std::move(image);
    ++version_;
}

} // namespace engine

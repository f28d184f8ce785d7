#include "engine/render/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(Texture* tex, const Rect& rect, bool rotated, const std::string& name)
{
    return makeRef<SpriteFrame>(tex, rect, rotated, name);
}

bool SpriteFrame::init(Texture* tex, const Rect& rect, bool rotated, const std::string& name)
{
    if (!tex || rect.size.width < 0 || rect.size.height < 0) return false;
    texture_ = tex;
    rect_ = rect;
    rotated_ = rotated;
    name_ = name;
    return true;
}

Size SpriteFrame::getOriginalSize() const
{
    return rotated_ ? Size(rect_.size.height, rect_.size.width) : rect_.size;
}

} // namespace engine

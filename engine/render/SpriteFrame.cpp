/*
 * Builds frames and checks that their geometry agrees with itself before any of it is stored. The
 * untrimmed init rewrites its input as a frame whose stored part is the whole picture, so both
 * kinds pass through one check and isTrimmed needs no flag of its own.
 */
#include "engine/render/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(Texture* tex, const Rect& rect, bool rotated, const std::string& name)
{
    return makeRef<SpriteFrame>(tex, rect, rotated, name);
}

RefPtr<SpriteFrame> SpriteFrame::createTrimmed(Texture* tex, const Rect& rect, bool rotated,
                                               const Rect& trimRect, Size originalSize,
                                               const std::string& name)
{
    return makeRef<SpriteFrame>(tex, rect, rotated, trimRect, originalSize, name);
}

bool SpriteFrame::init(Texture* tex, const Rect& rect, bool rotated, const std::string& name)
{
    // A rotated rect of 30x50 texels is shown as 50x30, so width and height swap.
    const Size shown = rotated ? Size(rect.size.height, rect.size.width) : rect.size;
    return init(tex, rect, rotated, Rect(Vec2(), shown), shown, name);
}

bool SpriteFrame::init(Texture* tex, const Rect& rect, bool rotated, const Rect& trimRect, Size originalSize,
                       const std::string& name)
{
    // All checks come before the first assignment, so a refused init leaves the fields as they
    // were.
    if (!tex || rect.size.width < 0 || rect.size.height < 0) return false;
    const Size shown = rotated ? Size(rect.size.height, rect.size.width) : rect.size;
    // The stored part must be exactly the trimmed part and lie inside the picture.
    if (trimRect.size != shown || trimRect.getMinX() < 0 || trimRect.getMinY() < 0 ||
        trimRect.getMaxX() > originalSize.width || trimRect.getMaxY() > originalSize.height)
        return false;
    texture_ = tex;
    rect_ = rect;
    rotated_ = rotated;
    trimRect_ = trimRect;
    originalSize_ = originalSize;
    name_ = name;
    return true;
}

bool SpriteFrame::isTrimmed() const
{
    return trimRect_ != Rect(Vec2(), originalSize_);
}

} // namespace engine

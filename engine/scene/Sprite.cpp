/*
 * Builds sprites from files, atlas frames or textures and draws each as one textured quad.
 * Choosing a picture or rectangle settles three values together: rect_, the texels to read; quad_,
 * where they land in local coordinates; and windowSize_, the content size quad_ was worked out
 * for. Plain textures go through showWhole, atlas frames through showFramePart, where trimmed
 * borders can leave quad_ smaller than the content. draw then only scales and mirrors quad_, so it
 * needs neither the frame nor its trim.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

namespace engine {

RefPtr<Texture> Sprite::placeholderTexture()
{
    // Built on the first call and held by the static from then on, so the raw pointer setTexture
    // takes from a temporary RefPtr stays valid.
    static RefPtr<Texture> tex = [] {
        RefPtr<Texture> t = Texture::createWithImage(Image::placeholder(), "placeholder");
        if (t) t->setPlaceholder(true);
        return t;
    }();
    return tex;
}

RefPtr<Sprite> Sprite::create()
{
    return makeRef<Sprite>();
}

RefPtr<Sprite> Sprite::create(const std::string& fileName)
{
    RefPtr<Sprite> s(new (std::nothrow) Sprite());
    if (!s || !s->initWithFile(fileName)) return {};
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& fileName, const Rect& rect)
{
    RefPtr<Sprite> s = create(fileName);
    if (s) s->setTextureRect(rect);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    RefPtr<Sprite> s(new (std::nothrow) Sprite());
    if (!s || !s->initWithSpriteFrameName(frameName)) return {};
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    RefPtr<Sprite> s(new (std::nothrow) Sprite());
    if (!s || !s->initWithSpriteFrame(frame)) return {};
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture)
{
    if (!texture) return {};
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated)
{
    RefPtr<Sprite> s(new (std::nothrow) Sprite());
    if (!s || !s->initWithTexture(texture, rect, rotated)) return {};
    return s;
}

bool Sprite::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& fileName)
{
    RefPtr<Texture> tex = TextureCache::getInstance().addImage(fileName);
    if (!tex) tex = placeholderTexture();
    if (!initWithTexture(tex, Rect(Vec2(), tex->getContentSize()), false)) return false;
    picture_ = fileName;
    return true;
}

// Fails only when init() does: an unknown name still yields a sprite, showing the placeholder.
bool Sprite::initWithSpriteFrameName(const std::string& frameName)
{
    if (!init()) return false;
    setSpriteFrame(frameName);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!init()) return false;
    if (frame)
        setSpriteFrame(frame);
    else
        showPlaceholder("(no frame)");
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated)
{
    if (!init() || !texture) return false;
    texture_ = texture;
    texture->prefetch();
    rect_ = rect;
    rotated_ = rotated;
    picture_ = texture->getName();
    // rect is the extent as stored, so a turned picture swaps its sides: a 20 x 40 rect gives 40 x
    // 20 content.
    showWhole(rotated ? Size(rect.size.height, rect.size.width) : rect.size);
    return true;
}

void Sprite::showPlaceholder(const std::string& name)
{
    Log::missingAsset(name);
    // With the old frame kept, a later setTextureRect would cut from that frame instead of the
    // placeholder.
    frame_ = nullptr;
    texture_ = placeholderTexture();
    rotated_ = false;
    rect_ = texture_ ? Rect(Vec2(), texture_->getContentSize()) : Rect();
    picture_ = name;
    showWhole(rect_.size);
}

void Sprite::showWhole(Size shown)
{
    quad_ = Rect(Vec2(), shown);
    windowSize_ = shown;
    setContentSize(shown);
}

// Needs frame_ and rotated_ set beforehand. The content takes the whole window's size, so trimmed
// borders inside it still take up room.
void Sprite::showFramePart(const Rect& window)
{
    // The overlap of the window with the stored part, in the picture's coordinates.
    const Rect& trim = frame_->getTrimRect();
    const float x0 = std::max(window.getMinX(), trim.getMinX());
    const float y0 = std::max(window.getMinY(), trim.getMinY());
    // Clamping to x0 gives a window that misses the stored part a width of 0, not a negative one;
    // draw skips such a quad.
    const float x1 = std::max(x0, std::min(window.getMaxX(), trim.getMaxX()));
    const float y1 = std::max(y0, std::min(window.getMaxY(), trim.getMaxY()));
    const Rect part(x0, y0, x1 - x0, y1 - y0);
    const float px = part.origin.x - trim.origin.x, py = part.origin.y - trim.origin.y;
    const Rect& f = frame_->getRect();
    // Example: a frame stored at (100, 50), 20 wide and 40 high, holds a 40 x 20 picture part. For
    // px 5, py 2 and a 10 x 8 part, x is 100 + 20 - 2 - 8 = 110 and y is 50 + 5 = 55, with stored
    // size 8 x 10.
    if (rotated_) {
        // The frame is stored turned clockwise: picture rows become stored columns from the right.
        const float storedW = f.size.width;
        rect_ = Rect(f.origin.x + storedW - py - part.size.height, f.origin.y + px, part.size.height,
                     part.size.width);
    } else {
        rect_ = Rect(f.origin.x + px, f.origin.y + py, part.size.width, part.size.height);
    }
    // Local coordinates have y up, the picture's y down.
    quad_ = Rect(part.origin.x - window.origin.x, window.getMaxY() - part.getMaxY(), part.size.width,
                 part.size.height);
    windowSize_ = window.size;
    setContentSize(window.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return;
    frame_ = frame;
    texture_ = frame->getTexture();
    if (texture_) texture_->prefetch();
    rotated_ = frame->isRotated();
    if (!frame->getName().empty()) picture_ = frame->getName();
    showFramePart(Rect(Vec2(), frame->getOriginalSize()));
}

void Sprite::setSpriteFrame(const std::string& frameName)
{
    if (SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName)) {
        setSpriteFrame(f);
        // Set last, because the call above may have put the frame's own name here.
        picture_ = frameName;
    } else {
        showPlaceholder(frameName);
    }
}

RefPtr<SpriteFrame> Sprite::getSpriteFrame() const
{
    if (frame_) return frame_;
    if (!texture_) return {};
    return SpriteFrame::create(texture_.get(), rect_, rotated_, picture_);
}

void Sprite::setTexture(Texture* texture)
{
    texture_ = texture;
    // rect_, quad_ and the content size stay as they were, but without a frame a later
    // setTextureRect counts in texels of the texture.
    frame_ = nullptr;
    if (texture) {
        texture->prefetch();
        picture_ = texture->getName();
    }
}

void Sprite::setTexture(const std::string& fileName)
{
    RefPtr<Texture> tex = TextureCache::getInstance().addImage(fileName);
    setTexture(tex ? tex.get() : placeholderTexture().get());
    picture_ = fileName;
}

void Sprite::setTextureRect(const Rect& rect)
{
    if (frame_) {
        showFramePart(rect);
    } else {
        rect_ = rect;
        rotated_ = false;
        showWhole(rect.size);
    }
}

void Sprite::draw(DrawList& list, const AffineTransform& nodeToWorld)
{
    if (!texture_) return;
    const uint8_t alpha = getDisplayedOpacity();
    if (alpha == 0) return;
    if (quad_.size.width <= 0 || quad_.size.height <= 0) return; // nothing of the picture is shown
    // Keeps the divisions below away from zero.
    if (windowSize_.width <= 0 || windowSize_.height <= 0) return;
    // The stored texels' place in the content rectangle, scaled with a content
    // size set after the picture; mirroring mirrors the place too.
    Rect q = quad_;
    // Example: quad_ spans x 10 to 30 of a window 100 wide and the content is now 200 wide; the
    // fractions 0.1 and 0.3 give 20 to 60. Flipped in x, it starts at 200 - 60 = 140.
    if (size_ != windowSize_) {
        // By fractions of the window, so that edges on the window's edges stay exact.
        const float x0 = quad_.getMinX() / windowSize_.width, x1 = quad_.getMaxX() / windowSize_.width;
        const float y0 = quad_.getMinY() / windowSize_.height, y1 = quad_.getMaxY() / windowSize_.height;
        q = Rect(size_.width * x0, size_.height * y0, size_.width * x1 - size_.width * x0,
                 size_.height * y1 - size_.height * y0);
    }
    if (flipX_) q.origin.x = size_.width - q.getMaxX();
    if (flipY_) q.origin.y = size_.height - q.getMaxY();
    list.addQuad(texture_, rect_, nodeToWorld, q, Color4B(getDisplayedColor(), alpha), flipX_, flipY_,
                 additive_, rotated_);
}

// Goes depth first, parent before children. A texture shared by several sprites is passed once for
// each, and fn must not add or remove children, since the live child list is being walked.
void forEachSpriteTexture(Node* root, const std::function<void(Texture&)>& fn)
{
    if (!root) return;
    if (auto* sprite = dynamic_cast<Sprite*>(root))
        if (Texture* tex = sprite->getTexture()) fn(*tex);
    for (const RefPtr<Node>& child : root->getChildren())
        forEachSpriteTexture(child.get(), fn);
}

} // namespace engine

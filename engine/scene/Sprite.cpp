#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

RefPtr<Texture> Sprite::placeholderTexture()
{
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
    rect_ = rect;
    rotated_ = rotated;
    picture_ = texture->getName();
    setContentSize(rotated ? Size(rect.size.height, rect.size.width) : rect.size);
    return true;
}

void Sprite::showPlaceholder(const std::string& name)
{
    Log::missingAsset(name);
    frame_ = nullptr;
    texture_ = placeholderTexture();
    rotated_ = false;
    rect_ = texture_ ? Rect(Vec2(), texture_->getContentSize()) : Rect();
    picture_ = name;
    setContentSize(rect_.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return;
    frame_ = frame;
    texture_ = frame->getTexture();
    rect_ = frame->getRect();
    rotated_ = frame->isRotated();
    if (!frame->getName().empty()) picture_ = frame->getName();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName)
{
    if (SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName)) {
        setSpriteFrame(f);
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
    frame_ = nullptr;
    if (texture) picture_ = texture->getName();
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
        const Rect& f = frame_->getRect();
        if (rotated_) {
            // The frame is stored turned clockwise: picture rows become stored columns from the right.
            const float pictureH = f.size.width;
            rect_ = Rect(f.origin.x + pictureH - rect.origin.y - rect.size.height, f.origin.y + rect.origin.x,
                         rect.size.height, rect.size.width);
        } else {
            rect_ = Rect(f.origin + rect.origin, rect.size);
        }
    } else {
        rect_ = rect;
        rotated_ = false;
    }
    setContentSize(rect.size);
}

void Sprite::draw(DrawList& list, const AffineTransform& nodeToWorld)
{
    if (!texture_) return;
    const uint8_t alpha = getDisplayedOpacity();
    if (alpha == 0) return;
    list.addQuad(texture_, rect_, nodeToWorld, size_, Color4B(getDisplayedColor(), alpha), flipX_, flipY_,
                 additive_, rotated_);
}

} // namespace engine

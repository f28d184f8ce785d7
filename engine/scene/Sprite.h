// A picture: a rectangle of a texture, drawn as one quad, anchored at its
// centre by default. Made from a picture file (through the texture cache),
// from an atlas frame name or frame, or from a texture. A frame name that
// no loaded atlas has gives the magenta placeholder and one log line.
// Tree dumps show the frame or file name it was made from.
#pragma once

#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {

class Sprite : public Node {
public:
    static RefPtr<Sprite> create(); // no picture; draws nothing
    static RefPtr<Sprite> create(const std::string& fileName);
    static RefPtr<Sprite> create(const std::string& fileName, const Rect& rect);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static RefPtr<Sprite> createWithTexture(Texture* texture);
    static RefPtr<Sprite> createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);

    bool init() override;
    bool initWithFile(const std::string& fileName);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);

    std::string getDescription() const override { return "Sprite"; }
    std::string getDumpPicture() const override { return picture_; }

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // The frame shown; for a sprite made from a file or texture, a frame of
    // its texture and rectangle.
    RefPtr<SpriteFrame> getSpriteFrame() const;

    // Keeps the current texture rectangle.
    void setTexture(Texture* texture);
    void setTexture(const std::string& fileName);
    Texture* getTexture() const { return texture_.get(); }

    // Shows only part of the picture; the content size becomes the rectangle's
    // size. On a sprite made from an atlas frame the rectangle is in the
    // coordinates of the whole picture (origin at its top-left, as if it were
    // not trimmed) and what of it the frame stores is drawn at its place;
    // otherwise the rectangle is in texels of the texture.
    void setTextureRect(const Rect& rect);
    // The texels drawn (as stored; turned when rotated).
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    void setFlippedX(bool on) { flipX_ = on; }
    void setFlippedY(bool on) { flipY_ = on; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlendAdditive(bool on) { additive_ = on; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

    // The shared 64 x 64 magenta checker.
    static RefPtr<Texture> placeholderTexture();

private:
    void showPlaceholder(const std::string& name);
    // Shows `shown` texels of rect_ filling the content rectangle.
    void showWhole(Size shown);
    // Shows the part `window` of the frame's whole picture.
    void showFramePart(const Rect& window);

    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_; // set when the picture is an atlas frame
    Rect rect_;
    bool rotated_ = false;
    // The texels of rect_ land on quad_ (local coordinates, y up) of a content
    // rectangle of windowSize_; a content size set later scales both alike.
    Rect quad_;
    Size windowSize_;
    bool flipX_ = false, flipY_ = false;
    bool additive_ = false;
    std::string picture_;
};

// Calls `fn` with the texture of every sprite under `root`, hidden ones too.
void forEachSpriteTexture(Node* root, const std::function<void(Texture&)>& fn);

} // namespace engine

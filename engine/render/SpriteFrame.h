// A named rectangle of a texture: one picture inside an atlas. A trimmed
// frame stores only the part of the picture that has visible pixels; it
// keeps the size of the whole picture and where the stored part lies in it,
// so sprites lay it out as if the whole picture were there.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

#include <string>

namespace engine {

class SpriteFrame : public Ref {
public:
    // rect: texel rectangle, origin top-left; rotated frames are stored
    // turned 90 degrees clockwise in the atlas.
    static RefPtr<SpriteFrame> create(Texture* tex, const Rect& rect, bool rotated = false,
                                      const std::string& name = {});
    // A trimmed frame: trimRect is the stored part within the whole picture
    // (origin top-left, rotation undone; its size is the rect's, rotation
    // undone) and originalSize the whole picture's size.
    static RefPtr<SpriteFrame> createTrimmed(Texture* tex, const Rect& rect, bool rotated,
                                             const Rect& trimRect, Size originalSize,
                                             const std::string& name = {});
    bool init(Texture* tex, const Rect& rect, bool rotated, const std::string& name);
    bool init(Texture* tex, const Rect& rect, bool rotated, const Rect& trimRect, Size originalSize,
              const std::string& name);
    bool init() { return true; }

    Texture* getTexture() const { return texture_.get(); }
    // The stored texels.
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    // Size of the whole picture as shown (rotation undone, trimming undone).
    Size getOriginalSize() const { return originalSize_; }
    // Where the stored texels lie in the whole picture, origin top-left.
    const Rect& getTrimRect() const { return trimRect_; }
    bool isTrimmed() const;
    const std::string& getName() const { return name_; }

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Rect trimRect_;
    Size originalSize_;
    std::string name_;
};

} // namespace engine

// A named rectangle of a texture: one picture inside an atlas.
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
    bool init(Texture* tex, const Rect& rect, bool rotated, const std::string& name);
    bool init() { return true; }

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    // Size of the picture as shown (rotation undone).
    Size getOriginalSize() const;
    const std::string& getName() const { return name_; }

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    std::string name_;
};

} // namespace engine

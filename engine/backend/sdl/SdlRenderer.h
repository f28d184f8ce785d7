// Draws the frame's draw list through an SDL renderer (GPU when the machine
// has one, SDL's software renderer otherwise). Quads become two triangles of
// SDL_RenderGeometry, batched while the texture and blending stay the same;
// clip rectangles become SDL clip rectangles. A texture is uploaded once per
// version of its pixels and kept on the texture itself; a picture that can
// be read again from its file gives up its upload when asked, after a while
// undrawn (a screen under the one shown), and comes back from the loader
// thread when it is shown again.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class SdlRenderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws the list; `designToOutput` maps design coordinates to output
    // pixels and `area` is the part of the output the frame covers (nothing
    // is drawn outside it).
    void draw(const DrawList& list, const AffineTransform& designToOutput, const SDL_Rect& area);

    // Gives up the uploads of pictures of at least `minBytes` that can come
    // back from their files, were not drawn in the last `idleFrames` draws
    // and that `keep` does not keep; the number given up.
    size_t releaseIdle(uint64_t idleFrames, size_t minBytes, const std::function<bool(const Texture&)>& keep);

private:
    struct Upload;
    SDL_Texture* upload(Texture& texture);
    // A quad of the texture is in the frame (drawn or not).
    void used(const Texture& texture);
    void flush();
    void setClip(const SDL_Rect& rect);

    SDL_Renderer* renderer_;
    // Uploads made by this renderer are destroyed only while it lives.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<SDL_Vertex> vertices_;
    SDL_Texture* batchTexture_ = nullptr;
    bool batchAdditive_ = false;
    bool loggedUploadFailure_ = false;
    uint64_t frame_ = 0;
    std::vector<std::weak_ptr<Upload>> uploads_;
};

} // namespace engine

/*
 * Turns a draw list into batched SDL_RenderGeometry calls and manages the GPU copies of the
 * textures it meets. draw() walks the commands, fetches each visible quad's texture through
 * upload() and gathers vertices that share a texture and a blend mode; flush() hands them to SDL
 * whenever one of these or the clip changes. The texture owns its upload through backendHandle,
 * while the renderer keeps only weak references, which releaseIdle() goes through. The frame_
 * counter, raised once per draw(), stamps uploads so that idle ones can be told apart.
 */
#include "engine/backend/sdl/SdlRenderer.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// What a texture's backendHandle holds for this renderer.
struct SdlRenderer::Upload {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    // Expires with the renderer's alive_ token. It also tells this renderer's uploads from those
    // another one made.
    std::weak_ptr<int> owner;
    // A plain pointer, followed only after the upload could be locked: the texture's own handle is
    // what keeps an upload alive.
    Texture* source = nullptr; // the texture holding this upload
    // The value of frame_ when a quad last used the texture, so it never runs ahead of the
    // counter.
    uint64_t lastDrawn = 0;
    ~Upload()
    {
        // After the renderer is gone SDL has already freed its textures.
        if (texture && !owner.expired()) SDL_DestroyTexture(texture);
    }
};

namespace {

// Rectangles that don't overlap give one without area at a's corner. Clips nested inside such a
// clip stay empty as well.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b)
{
    SDL_Rect out;
    if (!SDL_IntersectRect(&a, &b, &out)) out = {a.x, a.y, 0, 0};
    return out;
}

} // namespace

// The SDL renderer is borrowed: nothing in this class destroys it.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

// Dropping alive_ makes each upload's owner expire, so textures that outlive this object leave
// their SDL texture to SDL, which frees it along with the SDL renderer.
SdlRenderer::~SdlRenderer() = default;

// Returns the SDL texture with the current pixels, or null when the quad can't be drawn in this
// frame. draw() then skips the quad, and the next draw() that meets it tries again.
SDL_Texture* SdlRenderer::upload(Texture& texture)
{
    auto* existing = static_cast<Upload*>(texture.backendHandle.get());
    // An expired owner locks to null and never equals alive_, so an upload left by an earlier
    // renderer counts as foreign and is replaced below.
    const bool ours = existing && existing->owner.lock() == alive_;
    if (ours) existing->lastDrawn = frame_;
    if (ours && texture.backendVersion == texture.getVersion()) return existing->texture;
    if (texture.pixelsPending()) return nullptr; // drawn once its pixels have come from the loader
    // Pixels not here (never asked for, or let go) come from the loader too,
    // never decoded on this thread.
    if (!texture.hasPixels() && texture.prefetch()) return nullptr;

    const Image& image = texture.getImage();
    if (image.empty()) return nullptr;
    // New pixels of the same size go into the existing SDL texture; another size needs a new one.
    // The pitch is in bytes, four per pixel: a row 100 pixels wide takes 400.
    if (ours && existing->width == image.width && existing->height == image.height) {
        SDL_UpdateTexture(existing->texture, nullptr, image.rgba.data(), image.width * 4);
        texture.backendVersion = texture.getVersion();
        return existing->texture;
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         image.width, image.height);
    if (!tex) {
        // Logged once per renderer, since a failing texture is tried again on every draw that
        // shows it.
        if (!loggedUploadFailure_)
            Log::error("sdl", std::string("cannot upload a texture: ") + SDL_GetError());
        loggedUploadFailure_ = true;
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, image.rgba.data(), image.width * 4);
    // The GPU holds the pixels now; a picture file is read again if a
    // screenshot needs it.
    if (texture.canReleasePixels()) texture.releasePixels();
    auto handle = std::make_shared<Upload>();
    handle->texture = tex;
    handle->width = image.width;
    handle->height = image.height;
    handle->owner = alive_;
    handle->source = &texture;
    handle->lastDrawn = frame_;
    // Kept here as a weak reference, so the list doesn't prolong an upload's life. Entries whose
    // texture has gone stay until releaseIdle() rebuilds the list.
    uploads_.push_back(handle);
    texture.backendHandle = handle;
    texture.backendVersion = texture.getVersion();
    return tex;
}

// Refreshes the stamp without uploading anything; a texture with no upload, or a foreign one, is
// left alone.
void SdlRenderer::used(const Texture& texture)
{
    auto* existing = static_cast<Upload*>(texture.backendHandle.get());
    if (existing && existing->owner.lock() == alive_) existing->lastDrawn = frame_;
}

// Rebuilds uploads_ from the entries that survive, which also drops the dead ones. An empty `keep`
// protects nothing.
size_t SdlRenderer::releaseIdle(uint64_t idleFrames, size_t minBytes,
                                const std::function<bool(const Texture&)>& keep)
{
    size_t released = 0;
    std::vector<std::weak_ptr<Upload>> live;
    for (const std::weak_ptr<Upload>& weak : uploads_) {
        std::shared_ptr<Upload> u = weak.lock();
        if (!u) continue; // its texture is gone
        Texture& tex = *u->source;
        // The unsigned difference can't wrap, as no stamp exceeds frame_. With frame_ at 500 and a
        // last use at 380, the upload is idle for an idleFrames of 120 but not of 121.
        const bool idle = frame_ - u->lastDrawn >= idleFrames;
        // Four bytes per pixel: 1024 x 1024 makes 4194304. Widening each side first keeps the
        // product from overflowing an int.
        const bool big = size_t(u->width) * size_t(u->height) * 4 >= minBytes;
        // Only a picture the loader thread can bring back: nothing is decoded here.
        if (idle && big && tex.canPrefetch() && tex.backendHandle == u && !(keep && keep(tex))) {
            tex.backendHandle.reset(); // the last owner but `u`: destroyed below
            ++released;
            continue;
        }
        live.push_back(weak);
    }
    uploads_ = std::move(live);
    return released;
}

// Draws the gathered vertices with the current batch state, so it has to run before batchTexture_,
// batchAdditive_ or the clip changes. A textured batch takes its blend mode from the texture, an
// untextured one from the renderer.
void SdlRenderer::flush()
{
    if (vertices_.empty()) return;
    const SDL_BlendMode mode = batchAdditive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (batchTexture_)
        SDL_SetTextureBlendMode(batchTexture_, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       nullptr, 0);
    vertices_.clear();
}

// Quads already gathered belong to the old clip, so they are drawn before the new one is set.
void SdlRenderer::setClip(const SDL_Rect& rect)
{
    flush();
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::draw(const DrawList& list, const AffineTransform& toOutput, const SDL_Rect& area)
{
    ++frame_;
    // The frame's area stays at the bottom of the stack, so each pushed clip is cut to it and a
    // surplus pop can't remove it.
    std::vector<SDL_Rect> clips{area};
    setClip(area);
    for (const DrawCommand& cmd : list.commands()) {
        switch (cmd.kind) {
        case DrawCommand::Kind::PushClip: {
            // Rounded outwards to whole pixels so that a partly covered pixel isn't cut off: 10.4
            // to 20.2 becomes 10 to 21, a width of 11.
            const Rect r = toOutput.applyToRect(cmd.clip);
            SDL_Rect px{static_cast<int>(std::floor(r.getMinX())), static_cast<int>(std::floor(r.getMinY())),
                        0, 0};
            px.w = static_cast<int>(std::ceil(r.getMaxX())) - px.x;
            px.h = static_cast<int>(std::ceil(r.getMaxY())) - px.y;
            clips.push_back(intersect(clips.back(), px));
            setClip(clips.back());
            break;
        }
        case DrawCommand::Kind::PopClip:
            if (clips.size() > 1) clips.pop_back();
            setClip(clips.back());
            break;
        case DrawCommand::Kind::Quad: {
            if (cmd.color.a == 0 && !cmd.additive) {
                if (cmd.texture) used(*cmd.texture); // about to fade in, say: kept like a drawn one
                break;
            }
            SDL_Texture* tex = nullptr;
            float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
            if (cmd.texture) {
                tex = upload(*cmd.texture);
                if (!tex) break;
                const float tw = static_cast<float>(cmd.texture->getPixelsWide());
                const float th = static_cast<float>(cmd.texture->getPixelsHigh());
                // Source pixels become fractions of the texture: columns 64 to 128 of a 256 pixel
                // wide texture give u from 0.25 to 0.5.
                u0 = cmd.source.getMinX() / tw;
                u1 = cmd.source.getMaxX() / tw;
                v0 = cmd.source.getMinY() / th;
                v1 = cmd.source.getMaxY() / th;
            }
            if (tex != batchTexture_ || cmd.additive != batchAdditive_) {
                flush();
                batchTexture_ = tex;
                batchAdditive_ = cmd.additive;
            }
            const SDL_Color c{cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a};
            // Corner 2 carries the texel top-left, 3 the top-right, 0 the
            // bottom-left and 1 the bottom-right.
            const float uv[4][2] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
            SDL_Vertex v[4];
            for (int i = 0; i < 4; ++i) {
                const Vec2 p = toOutput.apply(cmd.corner[i]);
                v[i] = SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{uv[i][0], uv[i][1]}};
            }
            // Two triangles sharing the edge between corners 3 and 0. No index list is passed to
            // SDL, so each quad adds six vertices.
            for (int i : {2, 3, 0, 3, 1, 0})
                vertices_.push_back(v[i]);
            break;
        }
        }
    }
    flush();
    // No texture pointer is carried over to the next draw, since releaseIdle() may destroy the
    // texture in between.
    batchTexture_ = nullptr;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

} // namespace engine

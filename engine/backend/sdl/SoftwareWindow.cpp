/*
 * Composites the frame on the CPU into the window's surface, or into a staging buffer that is
 * converted when the surface has another pixel layout. bind() fetches the surface and points the
 * renderer at it; draw() repaints the damaged rectangles and notes them in sent_, and present()
 * passes those to the screen. open() comes first, and each draw() is followed by present(). While
 * stale_ is set, the next draw repaints the whole window, bars included.
 */
#include "engine/backend/sdl/SoftwareWindow.h"

namespace engine {

bool SoftwareWindow::open(SDL_Window* window, std::string& whyNot)
{
    window_ = window;
    renderer_.setReleaseSourcePixels(true);
    // The plain surface of the windowing system: without this SDL would put
    // a renderer (the CPU-bound OpenGL we are avoiding) behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!bind()) {
        whyNot = SDL_GetError();
        return false;
    }
    return true;
}

bool SoftwareWindow::bind()
{
    surface_ = SDL_GetWindowSurface(window_);
    if (!surface_) return false;
    const Uint32 f = surface_->format->format;
    // Drawing straight into the surface needs 32-bit pixels in this order and rows that are a
    // whole number of them long.
    direct_ = (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888) && surface_->pitch % 4 == 0;
    if (direct_) {
        staging_.clear();
        renderer_.setExternalTarget(surface_->pixels, surface_->w, surface_->h, surface_->pitch);
    } else {
        staging_.assign(size_t(surface_->w) * surface_->h, 0);
        renderer_.setExternalTarget(staging_.data(), surface_->w, surface_->h, surface_->w * 4);
    }
    // The new target holds none of the earlier picture, so nothing may be taken as already drawn.
    damage_.invalidate();
    return true;
}

void SoftwareWindow::outputSize(int& w, int& h) const
{
    SDL_GetWindowSizeInPixels(window_, &w, &h);
}

void SoftwareWindow::draw(const DrawList& list, const AffineTransform& toOutput, const SDL_Rect& area)
{
    sent_.clear();
    if (stale_) {
        if (!bind()) return;
    } else if (SDL_GetWindowSurface(window_) != surface_ && !bind()) {
        return;
    }
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    std::vector<PixelRect> rects;
    if (stale_) {
        // The bars, then the whole frame.
        renderer_.setViewport({0, 0, surface_->w, surface_->h});
        renderer_.clear({24, 24, 28, 255});
        damage_.invalidate();
        // The whole window is sent, not just the frame's damage, or the freshly painted bars would
        // not reach the screen.
        rects.push_back({0, 0, surface_->w, surface_->h});
    }
    // From position and size to edges: x 100 with width 600 becomes 100 to 700, then cut to the
    // surface.
    renderer_.setViewport(PixelRect{area.x, area.y, area.x + area.w, area.y + area.h}.intersect(
        {0, 0, surface_->w, surface_->h}));
    renderer_.setDesignToPixel(toOutput);
    const std::vector<PixelRect> damage = damage_.update(list.commands(), renderer_);
    lastDamage_ = 0;
    for (const PixelRect& r : damage)
        lastDamage_ += r.area();
    layers_.draw(renderer_, list.commands(), damage_, damage, {0, 0, 0, 255});
    if (!damage.empty() && !stale_) rects = damage;
    stale_ = false;
    if (!direct_ && !rects.empty()) {
        // Edges {10, 20, 30, 25} convert 20 x 5 pixels; in a staging buffer 800 wide they start at
        // index 20 * 800 + 10 = 16010.
        for (const PixelRect& r : rects)
            SDL_ConvertPixels(r.x1 - r.x0, r.y1 - r.y0, SDL_PIXELFORMAT_ARGB8888,
                              staging_.data() + size_t(r.y0) * surface_->w + r.x0, surface_->w * 4,
                              surface_->format->format,
                              static_cast<uint8_t*>(surface_->pixels) + size_t(r.y0) * surface_->pitch +
                                  size_t(r.x0) * surface_->format->BytesPerPixel,
                              surface_->pitch);
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    for (const PixelRect& r : rects)
        sent_.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
}

void SoftwareWindow::present()
{
    if (sent_.empty()) return; // nothing changed: nothing drawn, nothing sent
    SDL_UpdateWindowSurfaceRects(window_, sent_.data(), int(sent_.size()));
    sent_.clear();
}

} // namespace engine

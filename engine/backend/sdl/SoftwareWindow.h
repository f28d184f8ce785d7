// The window's software path: the frame is composited straight into the
// window surface at the window's own size (no copy, no scaling pass), and
// only what changed is drawn and sent to the screen, each damaged rectangle
// started from the kept picture of the frame's still bottom (LayerCache).
// The bars beside the frame are painted once per size.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/DrawList.h"
#include "engine/render/LayerCache.h"
#include "engine/render/PixmanRenderer.h"

#include <SDL.h>

#include <vector>

namespace engine {

class SoftwareWindow {
public:
    // False (and SDL's reason in `whyNot`) when the window has no surface to draw into.
    bool open(SDL_Window* window, std::string& whyNot);
    // The window was resized or uncovered: everything is drawn again.
    void invalidate() { stale_ = true; }
    // Draws the frame's list; `area` is where the frame sits in the window.
    void draw(const DrawList& list, const AffineTransform& designToOutput, const SDL_Rect& area);
    // Sends what the last draw changed to the screen (nothing when nothing did).
    void present();
    void outputSize(int& w, int& h) const;
    // Pixels drawn in the last frame (0 when nothing changed).
    long long lastDamage() const { return lastDamage_; }

private:
    bool bind();

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool direct_ = false;           // the surface has the compositor's layout
    std::vector<uint32_t> staging_; // otherwise drawn here and converted
    std::vector<SDL_Rect> sent_;    // what the last draw changed, for present()
    PixmanRenderer renderer_;
    DamageTracker damage_;
    LayerCache layers_;
    bool stale_ = true;
    long long lastDamage_ = 0;
};

} // namespace engine

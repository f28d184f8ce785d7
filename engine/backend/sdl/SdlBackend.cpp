#include "engine/backend/sdl/SdlBackend.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerDevice.h"
#include "engine/backend/FrameStats.h"
#include "engine/backend/GLView.h"
#include "engine/backend/RunOptions.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/RendererChoice.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SoftwareWindow.h"
#include "engine/backend/sdl/X11Guard.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageIO.h"
#include "engine/render/PixmanRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/text/Label.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <thread>
#include <unordered_set>

namespace engine {

namespace {
constexpr int kShakeOffset = 8;                   // pixels the window jumps while vibrating
constexpr int kPictureMmapThreshold = 256 * 1024; // bytes; see start()
// A big picture no node of the shown screen holds (the title's, under the
// main screen) gives up its upload once it has not been drawn for this many
// frames (looked at once a second); the screen a fade covers gives up its
// own from the fade's middle on, before the new screen's come.
constexpr uint64_t kIdleUploadFrames = 10;
constexpr size_t kIdleUploadMinBytes = 256 * 1024;

// A variable set to the empty string counts as unset.
bool isSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL falls back on these when it finds no display: a window nobody sees.
bool isInvisibleDriver(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}
} // namespace

SdlBackend::SdlBackend(Size frameSize) : frameSize_(frameSize) {}

// Taken down in reverse order of use: the drawer works on the renderer, the renderer on the
// window, and both need SDL's video still running. The guard is settled while the display is open
// and uninstalled only after it has closed. Each part is tested, since start() can fail halfway.
SdlBackend::~SdlBackend()
{
    drawer_.reset();
    softwareWindow_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (x11Guard_) X11Guard::settle();
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (x11Guard_) X11Guard::uninstall();
}

bool SdlBackend::hasDisplay()
{
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER");
}

std::vector<SDL_Rect> SdlBackend::barsBeside(const SDL_Rect& frame, int w, int h)
{
    // Left and right the whole height, above and below the frame's width.
    const int x0 = std::clamp(frame.x, 0, w), x1 = std::clamp(frame.x + frame.w, x0, w);
    const int y0 = std::clamp(frame.y, 0, h), y1 = std::clamp(frame.y + frame.h, y0, h);
    const SDL_Rect all[] = {
        {0, 0, x0, h}, {x1, 0, w - x1, h}, {x0, 0, x1 - x0, y0}, {x0, y1, x1 - x0, h - y1}};
    std::vector<SDL_Rect> bars;
    for (const SDL_Rect& r : all)
        if (r.w > 0 && r.h > 0) bars.push_back(r);
    return bars;
}

bool SdlBackend::start(Application& app)
{
    if (!hasDisplay()) {
        Log::error("sdl", "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        noDisplay_ = true;
        return false;
    }
    // Pictures are big buffers made on the loader threads and freed on this
    // one: a fixed threshold keeps every one of them in its own mapping, given
    // back when freed, instead of letting the allocator's moving threshold
    // park them in per-thread heaps that never shrink.
    mallopt(M_MMAP_THRESHOLD, kPictureMmapThreshold);
    if (RunOptions::frameStats())
        stats_ = std::make_unique<FrameStats>(Director::getInstance()->getAnimationInterval());
    // A click on the window while another has the focus is a tap like any
    // other, not only a way back into the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Asked apart, before the display opens here (see RendererChoice).
    const std::string forced = RunOptions::renderer();
    RendererProbe probe;
    const bool probed = forced.empty() && RendererChoice::probeApart(probe);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error("sdl", std::string("cannot open the display: ") + SDL_GetError());
        noDisplay_ = true;
        return false;
    }
    sdlVideo_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (isInvisibleDriver(driver) && !isSet("SDL_VIDEODRIVER")) {
        Log::error("sdl", std::string("no display could be opened (only the ") + driver + " driver works)");
        noDisplay_ = true;
        return false;
    }

    // Fit the phone frame on the screen, leaving room for the desktop's panels.
    float fit = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        fit = std::min({1.0f, 0.92f * usable.w / frameSize_.width, 0.92f * usable.h / frameSize_.height});
    const int w = std::max(1, static_cast<int>(std::lround(frameSize_.width * fit)));
    const int h = std::max(1, static_cast<int>(std::lround(frameSize_.height * fit)));
    window_ = SDL_CreateWindow("Ambrevale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::error("sdl", std::string("cannot open the window: ") + SDL_GetError());
        return false;
    }
    x11Guard_ = X11Guard::install(window_, [this] { lifecycle_.background(); });
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_RendererInfo info{};
    const bool tryGpu =
        forced == "gpu" ||
        (forced.empty() && (!probed || RendererChoice::choose("", probe).kind == RendererChoice::Kind::Gpu));
    if (tryGpu) {
        probe = RendererChoice::probeWindow(window_);
        if (probe.created)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) probe = {};
    }
    const RendererChoice choice = RendererChoice::choose(forced, probe);
    if (choice.kind == RendererChoice::Kind::Software) {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        auto window = std::make_unique<SoftwareWindow>();
        std::string whyNot;
        if (window->open(window_, whyNot)) {
            Log::info("sdl", "drawing in software into the window: " + choice.reason);
            softwareWindow_ = std::move(window);
            software_ = true;
        } else {
            Log::info("sdl", "no window surface (" + whyNot + "), drawing through SDL's software renderer");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
    } else {
        Log::info("sdl", "drawing on the GPU: " + choice.reason);
    }
    if (!softwareWindow_) {
        if (!renderer_) {
            Log::error("sdl", std::string("cannot draw into the window: ") + SDL_GetError());
            return false;
        }
        if (SDL_GetRendererInfo(renderer_, &info) == 0) {
            software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
            vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            Log::info("sdl", std::string("renderer: ") + info.name);
        }
        drawer_ = std::make_unique<SdlRenderer>(renderer_);
    }
    // Only now: a GPU renderer may have made the window anew, without its hints.
    const int minH = std::min(h, kMinWindowHeight);
    const int minW = std::max(1, static_cast<int>(std::lround(minH * frameSize_.width / frameSize_.height)));
    SDL_SetWindowMinimumSize(window_, std::min(w, minW), minH);
    layout();

    // Screens are built without waiting for their pictures: the pixels (and
    // the compositor's copy) are made on a loader thread while the screen's
    // transition runs, and a picture is drawn from the frame they are there.
    TextureCache::getInstance().setDecodeAhead(
        true,
        softwareWindow_ ? TextureCache::Prepare(&PixmanRenderer::prepareTexels) : TextureCache::Prepare());
    if (!lifecycle_.launch(app, frameSize_, std::make_unique<SdlMixerDevice>())) return false;
    if (auto* view = GLView::current()) SDL_SetWindowTitle(window_, view->getTitle().c_str());
    return true;
}

// Fits the whole frame into the output and centres it, leaving bars on two sides. A 1080 by 1920
// frame in a 1920 by 1080 output gets scale 0.5625, a width of 607.5 and offsetX_ 656. The surface
// is invalidated because what was drawn under the old layout no longer fits.
void SdlBackend::layout()
{
    if (softwareWindow_) {
        softwareWindow_->outputSize(outputW_, outputH_);
        softwareWindow_->invalidate();
    } else {
        SDL_GetRendererOutputSize(renderer_, &outputW_, &outputH_);
    }
    scale_ = std::min(outputW_ / frameSize_.width, outputH_ / frameSize_.height);
    offsetX_ = std::floor((outputW_ - frameSize_.width * scale_) / 2);
    offsetY_ = std::floor((outputH_ - frameSize_.height * scale_) / 2);
}

// Turns a mouse event into touch 0 in design coordinates. In a 540 by 960 window with an output of
// 1080 by 1920 and scale 1, a click at 270, 480 becomes frame pixel 540, 960, which the director
// converts.
void SdlBackend::mouse(int phase, int windowX, int windowY)
{
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    // These are divisors below; a window without a size yields no touch.
    if (winW <= 0 || winH <= 0 || scale_ <= 0) return;
    // Window points to output pixels (they differ on high-density screens),
    // then to frame pixels.
    const float ox = windowX * static_cast<float>(outputW_) / winW;
    const float oy = windowY * static_cast<float>(outputH_) / winH;
    const Vec2 framePixel((ox - offsetX_) / scale_, (oy - offsetY_) / scale_);
    auto* director = Director::getInstance();
    auto* dispatcher = director->getEventDispatcher();
    const Vec2 design = director->convertToGL(framePixel);
    const TouchPhase p = static_cast<TouchPhase>(phase);
    // A press on the bars starts nothing. Once a touch has begun inside, its moves and its release
    // go through even outside the frame, so the game always sees it end.
    if (p == TouchPhase::Began) {
        const bool inside = framePixel.x >= 0 && framePixel.y >= 0 && framePixel.x <= frameSize_.width &&
                            framePixel.y <= frameSize_.height;
        if (!inside) return;
        mouseDown_ = true;
    } else if (!mouseDown_) {
        return;
    }
    if (p == TouchPhase::Ended || p == TouchPhase::Cancelled) mouseDown_ = false;
    dispatcher->dispatchTouch(p, 0, design);
}

void SdlBackend::handleEvent(const SDL_Event& e)
{
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            lifecycle_.background();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The touch is ended before the game is frozen, since the release may go to another
            // window. The cancel carries the window's corner, not the pointer's last place.
            if (mouseDown_) mouse(static_cast<int>(TouchPhase::Cancelled), 0, 0);
            lifecycle_.background();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: minimised_ = false; [[fallthrough]];
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Focus can arrive while the window is still minimised; the game then stays in the
            // background until it is restored or shown.
            if (!minimised_) lifecycle_.foreground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: layout(); break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (softwareWindow_) softwareWindow_->invalidate();
            break;
        default: break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
            mouse(static_cast<int>(TouchPhase::Began), e.button.x, e.button.y);
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_) mouse(static_cast<int>(TouchPhase::Moved), e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
            mouse(static_cast<int>(TouchPhase::Ended), e.button.x, e.button.y);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key counts as one press.
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode k = e.key.keysym.sym;
        const bool altEnter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
        if (k == SDLK_F11 || altEnter) {
            if (down) toggleFullscreen();
        } else if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) {
            dispatcher->dispatchKey(KeyCode::BACK, down);
        } else if (k == SDLK_s && down && dispatcher->isAccelerometerEnabled()) {
            const double t = Clock::instance().monotonic();
            // Out and back like HeadlessBackend::shake(), both readings with the same time stamp.
            dispatcher->dispatchAcceleration(HeadlessBackend::kShakeG, 0, 0, t);
            dispatcher->dispatchAcceleration(-HeadlessBackend::kShakeG, 0, 0, t);
        }
        break;
    }
    default: break;
    }
}

bool SdlBackend::setWindowIcon(const std::string& picture)
{
    if (!window_) return false;
    std::string why;
    const auto image = ImageIO::load(picture, &why);
    if (!image || image->empty()) {
        Log::warn("sdl", "no window icon: " + picture + (why.empty() ? "" : " (" + why + ")"));
        return false;
    }
    // The surface borrows the image's pixels, four bytes each, so image must outlive it. SDL keeps
    // its own copy of the icon, which is why the surface can be freed right after.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image->rgba.data()), image->width,
                                           image->height, 32, image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        Log::warn("sdl", std::string("no window icon: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    hasIcon_ = true;
    return true;
}

bool SdlBackend::isFullscreen() const
{
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

// The layout is renewed at once, without waiting for the size event, and also when the switch
// failed.
void SdlBackend::toggleFullscreen()
{
    if (!window_) return;
    // The desktop's own mode: no mode switch, the frame is scaled to fit.
    if (SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::warn("sdl", std::string("cannot switch fullscreen: ") + SDL_GetError());
    layout();
}

void SdlBackend::shakeWindow(int milliseconds)
{
    if (!window_ || milliseconds <= 0) return;
    // The resting place is taken only when no shake is running. Read during one, it would be a
    // displaced position, and the window would creep sideways with each overlapping call. A new
    // call replaces the end time, at most two seconds ahead.
    if (!shaking_) SDL_GetWindowPosition(window_, &shakeBaseX_, &shakeBaseY_);
    shaking_ = true;
    shakeEndMs_ = SDL_GetTicks64() + static_cast<uint64_t>(std::min(milliseconds, 2000));
}

void SdlBackend::updateShake()
{
    if (!shaking_) return;
    if (SDL_GetTicks64() >= shakeEndMs_) {
        SDL_SetWindowPosition(window_, shakeBaseX_, shakeBaseY_);
        shaking_ = false;
        return;
    }
    // Odd steps go right and even ones left, each measured from the resting place, so the jumps
    // never add up.
    const int dx = (++shakeStep_ % 2) ? kShakeOffset : -kShakeOffset;
    SDL_SetWindowPosition(window_, shakeBaseX_ + dx, shakeBaseY_);
}

void SdlBackend::drawFrame()
{
    auto* director = Director::getInstance();
    // Labels rasterise at the window's pixels per design point (they draw
    // again only when it changes, as the window is resized).
    const Size visible = director->getVisibleSize();
    if (visible.height > 0) Label::setOutputScale(frameSize_.height / visible.height * scale_);
    if (softwareWindow_) {
        drawSoftwareFrame();
        return;
    }
    const SDL_Rect area{static_cast<int>(offsetX_), static_cast<int>(offsetY_),
                        static_cast<int>(std::lround(frameSize_.width * scale_)),
                        static_cast<int>(std::lround(frameSize_.height * scale_))};
    // The frame's black is the clear, and only the bars beside the frame are
    // filled: a pass over every pixel of a large window costs a renderer that
    // draws on the processor (llvmpipe) as much as a picture would.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const std::vector<SDL_Rect> bars = barsBeside(area, outputW_, outputH_);
    SDL_SetRenderDrawColor(renderer_, 24, 24, 28, 255);
    if (!bars.empty()) SDL_RenderFillRects(renderer_, bars.data(), int(bars.size()));
    // The driver lets go of textures given up only at its next draw: with
    // the backdrop drawn first their memory is free before the new
    // screen's pictures are uploaded.
    if (releasedUploads_) SDL_RenderFlush(renderer_);
    releasedUploads_ = false;

    DrawList list;
    director->drawScene(list);
    // Design points (origin bottom-left) to output pixels (origin top-left).
    AffineTransform toOutput;
    toOutput.a = frameSize_.width / visible.width * scale_;
    toOutput.d = -frameSize_.height / visible.height * scale_;
    toOutput.tx = offsetX_;
    toOutput.ty = offsetY_ + frameSize_.height * scale_;
    drawer_->draw(list, toOutput, area);
    if (stats_) stats_->presentBegin(FrameStats::now());
    SDL_RenderPresent(renderer_);
    ++framesDrawn_;
}

void SdlBackend::releaseIdleUploads(Node* scene, uint64_t idleFrames)
{
    auto* director = Director::getInstance();
    std::unordered_set<const Texture*> shown;
    auto hold = [&](Texture& tex) { shown.insert(&tex); };
    forEachSpriteTexture(scene, hold);
    for (const RefPtr<Node>& overlay : director->getOverlays())
        forEachSpriteTexture(overlay.get(), hold);
    if (drawer_->releaseIdle(idleFrames, kIdleUploadMinBytes,
                             [&](const Texture& tex) { return shown.count(&tex) != 0; }) > 0)
        releasedUploads_ = true;
}

void SdlBackend::drawSoftwareFrame()
{
    auto* director = Director::getInstance();
    const SDL_Rect area{static_cast<int>(offsetX_), static_cast<int>(offsetY_),
                        static_cast<int>(std::lround(frameSize_.width * scale_)),
                        static_cast<int>(std::lround(frameSize_.height * scale_))};
    DrawList list;
    director->drawScene(list);
    const Size visible = director->getVisibleSize();
    AffineTransform toOutput;
    toOutput.a = frameSize_.width / visible.width * scale_;
    toOutput.d = -frameSize_.height / visible.height * scale_;
    toOutput.tx = offsetX_;
    toOutput.ty = offsetY_ + frameSize_.height * scale_;
    softwareWindow_->draw(list, toOutput, area);
    if (stats_) stats_->presentBegin(FrameStats::now());
    softwareWindow_->present();
    ++framesDrawn_;
}

// Returns 1 when start() did not launch the game, otherwise 0 after the loop. The counter is read
// afresh so that loading time does not enter the first frame's dt.
int SdlBackend::run()
{
    if (!lifecycle_.isLaunched()) return 1;
    lastCounter_ = SDL_GetPerformanceCounter();
    while (step()) {
    }
    if (stats_)
        for (const std::string& line : stats_->summary())
            Log::info("frames", line);
    // Closing the window or the game ending: the game saves as it does when
    // the phone leaves it.
    lifecycle_.background();
    // The director ends only after the background handler has run, and the audio after the
    // director.
    auto* director = Director::getInstance();
    director->end();
    AudioEngine::end();
    return 0;
}

bool SdlBackend::step()
{
    if (!lifecycle_.isLaunched()) return false;
    auto* director = Director::getInstance();
    // In the background the game is frozen and hidden: drawing it again
    // would only burn the player's processor.
    if (lifecycle_.isInBackground()) SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handleEvent(e);
    if (quit_ || director->isEnded() || (x11Guard_ && X11Guard::windowLost())) return false;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t now = SDL_GetPerformanceCounter();
    if (lifecycle_.isInBackground()) {
        if (shaking_) { // a vibration is not worth waking up for
            SDL_SetWindowPosition(window_, shakeBaseX_, shakeBaseY_);
            shaking_ = false;
        }
        lastCounter_ = now;
        nextDue_ = 0;
        if (stats_) stats_->frameEnd(0, false);
        return true;
    }

    if (lastCounter_ == 0) lastCounter_ = now;
    const double dt =
        std::min(static_cast<double>(now - lastCounter_) / freq, double(Director::kMaxFrameTime));
    lastCounter_ = now;
    const uint64_t drawnBefore = framesDrawn_;
    if (stats_) stats_->frameBegin(FrameStats::now());
    if (frameHook_) frameHook_();
    AudioEngine::update();
    director->mainLoop(static_cast<float>(dt));
    updateShake();
    if (drawer_) {
        // From a fade's middle on only the incoming screen is drawn: the
        // pictures only the covered one holds give up their uploads before
        // the new screen's are made.
        auto* fade = dynamic_cast<TransitionFade*>(director->getRunningScene());
        if (!fade) fadeTurned_ = nullptr; // a later fade may sit where this one was
        if (fade && fade->getProgress() >= 0.5f && fadeTurned_ != fade) {
            fadeTurned_ = fade;
            releaseIdleUploads(fade->getInScene(), 0);
        }
    }
    if (stats_) stats_->drawBegin(FrameStats::now());
    if (!minimised_) drawFrame();
    // Once a second the pictures no screen holds any more are let go, and
    // on the GPU the uploads of those only screens under the shown one hold.
    if (++frames_ % 60 == 0) {
        TextureCache::getInstance().removeUnusedTextures();
        if (drawer_ && !director->isInTransition())
            releaseIdleUploads(director->getRunningScene(), kIdleUploadFrames);
    }
    if (stats_) stats_->frameEnd(FrameStats::now(), framesDrawn_ != drawnBefore);

    // Without vsync (software drawing) hold the frame rate the game asked
    // for: each frame is due one interval after the one before, so that the
    // sleep's rounding neither adds up nor brings frames early. A frame a
    // whole interval late starts the count anew instead of rushing after it.
    if (!vsync_ || minimised_) {
        const auto period = static_cast<uint64_t>(director->getAnimationInterval() * freq);
        nextDue_ = nextDue_ != 0 && now < nextDue_ + period ? nextDue_ + period : now + period;
        const uint64_t after = SDL_GetPerformanceCounter();
        if (nextDue_ > after)
            std::this_thread::sleep_for(std::chrono::duration<double>(double(nextDue_ - after) / freq));
    }
    return true;
}

} // namespace engine

// Runs the game in a desktop window that stands in for a phone: the frame
// (1080 x 1920 unless told otherwise) is scaled to fit the screen, and the
// window may be resized (the frame keeps its shape, with bars beside it).
// The mouse is finger 0 (the click that brings the window back counts too),
// Escape and Backspace are the Back key, S shakes the phone (while the game
// listens to the accelerometer), F11 and Alt+Enter switch fullscreen. The
// window keeps a legible least size. Minimising the window or leaving it
// sends the game to the background, where nothing is drawn and the loop
// sleeps until the window system wakes it; coming back brings it to the
// foreground. Closing the window, or the window system destroying it, runs
// the background path (the save) before the end.
// Time is the real clock; a frame longer than 0.1 s counts as 0.1 s.
// When the run asks for frame figures (RunOptions::frameStats), every frame
// is timed and the figures are logged when the loop ends.
#pragma once

#include "engine/backend/AppLifecycle.h"
#include "engine/base/Geometry.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Application;
class FrameStats;
class Node;
class SdlRenderer;
class SoftwareWindow;

class SdlBackend {
public:
    explicit SdlBackend(Size frameSize = Size(1080, 1920));
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // The window is never made smaller than this many pixels high (nor
    // narrower than the frame's shape gives), unless the screen is smaller.
    static constexpr int kMinWindowHeight = 640;
    // How long the background loop sleeps at most between looks at the clock.
    static constexpr int kBackgroundWaitMs = 250;

    // Opens the window, the renderer and the sound output, then calls the
    // launch handler. False (logged) when any of it fails; noDisplay() tells
    // when there was nothing to show a window on.
    bool start(Application& app);
    bool noDisplay() const { return noDisplay_; }
    // Whether a window can be shown at all: a display named by DISPLAY or
    // WAYLAND_DISPLAY, or a video driver asked for by SDL_VIDEODRIVER.
    static bool hasDisplay();
    // The bars beside the frame at `frame` in an output of w x h pixels: the
    // rest of the output, in at most four rectangles (none when the frame
    // fills it).
    static std::vector<SDL_Rect> barsBeside(const SDL_Rect& frame, int w, int h);
    // The frame loop, until the window is closed or the game ends. Returns
    // the program's exit status.
    int run();
    // One pass of the loop: the waiting events, then a frame, or in the
    // background a sleep until an event (at most kBackgroundWaitMs) and no
    // frame. False when the loop is to stop.
    bool step();

    // Called once a frame before the game's frame (the app shows due
    // notifications from here).
    void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }
    // Shakes the window for a moment (the phone vibrating).
    void shakeWindow(int milliseconds);
    bool isSoftwareRenderer() const { return software_; }

    // The window's icon, from a picture of the game (an asset name).
    bool setWindowIcon(const std::string& picture);
    bool hasWindowIcon() const { return hasIcon_; }
    void toggleFullscreen();
    bool isFullscreen() const;
    SDL_Window* window() const { return window_; }
    // Frames drawn into the window so far.
    uint64_t framesDrawn() const { return framesDrawn_; }
    // The frame figures, when the run records them.
    const FrameStats* frameStats() const { return stats_.get(); }

private:
    void handleEvent(const SDL_Event& e);
    void mouse(int phase, int windowX, int windowY);
    void layout();
    void drawFrame();
    void drawSoftwareFrame();
    // The GPU path: uploads of big pictures no node of `shown` (nor the
    // overlays) holds, undrawn for `idleFrames`.
    void releaseIdleUploads(Node* shown, uint64_t idleFrames);
    void updateShake();

    Size frameSize_;
    AppLifecycle lifecycle_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
    std::unique_ptr<SoftwareWindow> softwareWindow_; // the software path, instead of the renderer
    bool software_ = false;
    bool vsync_ = false;
    bool sdlVideo_ = false;
    bool quit_ = false;
    bool minimised_ = false;
    bool mouseDown_ = false;
    bool noDisplay_ = false;
    bool hasIcon_ = false;
    bool x11Guard_ = false;
    uint64_t framesDrawn_ = 0;
    uint64_t lastCounter_ = 0;
    uint64_t nextDue_ = 0; // when the next frame is due without vsync (performance counter), 0: none yet
    uint64_t frames_ = 0;
    const void* fadeTurned_ = nullptr; // the fade whose covered screen gave up its pictures
    bool releasedUploads_ = false;     // since the last frame drawn

    // Where the frame sits in the output, in output pixels.
    float scale_ = 1;
    float offsetX_ = 0, offsetY_ = 0;
    int outputW_ = 0, outputH_ = 0;

    uint64_t shakeEndMs_ = 0;
    int shakeBaseX_ = 0, shakeBaseY_ = 0;
    bool shaking_ = false;
    uint64_t shakeStep_ = 0;

    std::function<void()> frameHook_;
    std::unique_ptr<FrameStats> stats_; // only when asked for
};

} // namespace engine

// Runs the game in a desktop window that stands in for a phone: the frame
// (1080 x 1920 unless told otherwise) is scaled to fit the screen, and the
// window may be resized (the frame keeps its shape, with bars beside it).
// The mouse is finger 0, Escape and Backspace are the Back key, S shakes the
// phone (while the game listens to the accelerometer). Minimising the window
// or leaving it sends the game to the background, coming back brings it to
// the foreground, and closing it runs the background path before the end.
// Time is the real clock; a frame longer than 0.1 s counts as 0.1 s.
#pragma once

#include "engine/backend/AppLifecycle.h"
#include "engine/base/Geometry.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Application;
class SdlRenderer;
class SoftwareWindow;

class SdlBackend {
public:
    explicit SdlBackend(Size frameSize = Size(1080, 1920));
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window, the renderer and the sound output, then calls the
    // launch handler. False (logged) when any of it fails.
    bool start(Application& app);
    // The frame loop, until the window is closed or the game ends. Returns
    // the program's exit status.
    int run();

    // Called once a frame before the game's frame (the app shows due
    // notifications from here).
    void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }
    // Shakes the window for a moment (the phone vibrating).
    void shakeWindow(int milliseconds);
    bool isSoftwareRenderer() const { return software_; }

private:
    void handleEvent(const SDL_Event& e);
    void mouse(int phase, int windowX, int windowY);
    void layout();
    void drawFrame();
    void drawSoftwareFrame();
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
    uint64_t frames_ = 0;

    // Where the frame sits in the output, in output pixels.
    float scale_ = 1;
    float offsetX_ = 0, offsetY_ = 0;
    int outputW_ = 0, outputH_ = 0;

    uint64_t shakeEndMs_ = 0;
    int shakeBaseX_ = 0, shakeBaseY_ = 0;
    bool shaking_ = false;
    uint64_t shakeStep_ = 0;

    std::function<void()> frameHook_;
};

} // namespace engine

// Which way the window draws: through SDL's GPU renderer, or with our own
// compositor into the window surface. The GPU renderer is used when SDL made
// an accelerated one that is not a software rasteriser in disguise (Mesa's
// llvmpipe, softpipe or swrast behind OpenGL draw on the CPU, and much more
// slowly than the compositor with damage tracking). --renderer forces either.
// The reason goes to the log with the choice.
#pragma once

#include <string>

namespace engine {

struct RendererProbe {
    bool created = false;     // SDL made an accelerated renderer at all
    bool accelerated = false; // it reports hardware acceleration
    std::string name;         // SDL's name for it ("opengl", "opengles2", ...)
    std::string glRenderer;   // OpenGL's renderer string, when it is an OpenGL one
};

struct RendererChoice {
    enum class Kind { Gpu, Software };
    Kind kind = Kind::Software;
    std::string reason;

    // `forced`: "gpu", "software" or empty.
    static RendererChoice choose(const std::string& forced, const RendererProbe& probe);
    // OpenGL drawn on the CPU.
    static bool isSoftwareRasteriser(const std::string& glRenderer);

    // What SDL's accelerated renderer would be, asked of `window` (which
    // gets the renderer's context for a moment).
    static RendererProbe probeWindow(void* sdlWindow);
    // The same asked in a short-lived child process with a hidden window of
    // its own, so that a CPU-bound OpenGL driver (tens of megabytes) is never
    // loaded into the game when the answer is "software". Must run before
    // this process opens the display. False when it could not be asked.
    static bool probeApart(RendererProbe& out);
};

} // namespace engine

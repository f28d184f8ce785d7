/*
 * Finds out what SDL's accelerated renderer really is and turns that into a choice with a reason.
 * probeWindow() asks a given window, probeApart() runs the same question in a forked child and
 * reads the answer back through a pipe as text lines, and choose() weighs the result against a
 * forced setting. choose() touches neither SDL nor the window, so it can be called on any probe,
 * even an empty one.
 */
#include "engine/backend/sdl/RendererChoice.h"

#include <SDL.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace engine {

bool RendererChoice::isSoftwareRasteriser(const std::string& glRenderer)
{
    std::string lower = glRenderer;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(cpu) != std::string::npos) return true;
    return false;
}

// The order of the tests matters: a forced setting wins over the probe, so "gpu" accepts even
// llvmpipe as long as a renderer was created. Unforced, a probe named "opengl" with an llvmpipe
// string passes the first two tests and is turned down by the third.
RendererChoice RendererChoice::choose(const std::string& forced, const RendererProbe& probe)
{
    const std::string what = probe.name + (probe.glRenderer.empty() ? "" : " on " + probe.glRenderer);
    if (forced == "software") return {Kind::Software, "software drawing asked for (--renderer software)"};
    if (forced == "gpu") {
        if (probe.created) return {Kind::Gpu, "GPU drawing asked for (--renderer gpu): " + what};
        return {Kind::Software, "GPU drawing asked for, but SDL has no GPU renderer here"};
    }
    if (!probe.created) return {Kind::Software, "no GPU renderer"};
    if (!probe.accelerated)
        return {Kind::Software, "the only renderer is a software one (" + probe.name + ")"};
    if (isSoftwareRasteriser(probe.glRenderer))
        return {Kind::Software, "OpenGL draws on the CPU here (" + probe.glRenderer + ")"};
    return {Kind::Gpu, "accelerated: " + what};
}

RendererProbe RendererChoice::probeWindow(void* sdlWindow)
{
    RendererProbe probe;
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    // A window can have only one renderer, so this one is destroyed on every path before
    // returning, leaving the window free for the caller's own.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) {
        if (renderer) SDL_DestroyRenderer(renderer);
        return probe;
    }
    probe.created = true;
    probe.accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    probe.name = info.name;
    // A prefix test, so "opengl" and "opengles2" both get here; for other renderers glRenderer
    // stays empty.
    if (probe.name.rfind("opengl", 0) == 0) {
        // The renderer's context is current: OpenGL names what draws for it.
        using GetString = const unsigned char* (*)(unsigned int);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned int kGlRenderer = 0x1F01;
        const unsigned char* s = getString ? getString(kGlRenderer) : nullptr;
        if (s) probe.glRenderer = reinterpret_cast<const char*>(s);
    }
    SDL_DestroyRenderer(renderer);
    return probe;
}

bool RendererChoice::probeApart(RendererProbe& out)
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        std::string answer = "none\n";
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
            if (w) {
                const RendererProbe p = probeWindow(w);
                // Four lines in a fixed order, flags as 1 or 0; an empty name still takes its
                // line, so the parent can read by position.
                answer = std::to_string(p.created) + "\n" + std::to_string(p.accelerated) + "\n" + p.name +
                         "\n" + p.glRenderer + "\n";
            }
        }
        const ssize_t written = write(fds[1], answer.data(), answer.size());
        (void)written;
        _exit(0); // no exit handlers: they belong to the parent
    }
    // The parent must give up its write end, or read() would never see the end of the data once
    // the child exits.
    close(fds[1]);
    std::string text;
    char buf[256];
    // A driver that hangs must not hold the game: three seconds at most.
    for (int waited = 0; waited < 3000;) {
        pollfd pfd{fds[0], POLLIN, 0};
        const int r = poll(&pfd, 1, 100);
        if (r == 0) {
            // Only empty waits count, thirty of 100 ms each; the end of the pipe leaves the loop
            // at once.
            waited += 100;
            continue;
        }
        if (r < 0) break;
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, size_t(n));
    }
    close(fds[0]);
    int status = 0;
    // A child still running is killed, then waited for so that no zombie stays behind.
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    std::istringstream in(text);
    std::string created, accelerated;
    // "none" is an answer: true, with out left as it was. No text at all, as after a crash in the
    // driver, gives false.
    if (!std::getline(in, created) || created == "none") return !text.empty();
    std::getline(in, accelerated);
    std::getline(in, out.name);
    std::getline(in, out.glRenderer);
    out.created = created == "1";
    out.accelerated = accelerated == "1";
    return true;
}

} // namespace engine

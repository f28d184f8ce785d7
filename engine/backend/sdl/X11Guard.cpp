#include "engine/backend/sdl/X11Guard.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace engine {

namespace {

constexpr const char* kTag = "sdl";

struct State {
    bool installed = false;
    Display* display = nullptr;
    std::atomic<bool> lost{false};
    X11Guard::LastWords lastWords;
};

State& state()
{
    static State s;
    return s;
}

int onProtocolError(Display* display, XErrorEvent* error)
{
    // Only the first is worth a line: once the window is gone every call
    // SDL makes on it fails the same way until the loop stops.
    if (!state().lost.exchange(true)) {
        char text[256] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        Log::error(kTag, std::string("the window system refused a request (") + text +
                             "); the window is lost, saving and quitting");
    }
    return 0;
}

int onConnectionLost(Display*)
{
    state().lost = true;
    Log::error(kTag, "the connection to the display was lost; saving and quitting");
    if (auto words = std::exchange(state().lastWords, {})) words();
    std::fflush(nullptr);
    // Xlib ends the program when this returns; nothing of SDL may run again.
    std::_Exit(0);
}

} // namespace

bool X11Guard::install(SDL_Window* window, LastWords lastWords)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    State& s = state();
    s.display = info.info.x11.display;
    s.lastWords = std::move(lastWords);
    s.lost = false;
    s.installed = true;
    XSetErrorHandler(onProtocolError);
    XSetIOErrorHandler(onConnectionLost);
    return true;
}

void X11Guard::settle()
{
    State& s = state();
    if (s.installed && s.display) XSync(s.display, False);
}

void X11Guard::uninstall()
{
    State& s = state();
    if (!s.installed) return;
    XSetErrorHandler(nullptr);
    XSetIOErrorHandler(nullptr);
    s.installed = false;
    s.display = nullptr;
    s.lastWords = {};
}

bool X11Guard::isInstalled()
{
    return state().installed;
}

bool X11Guard::windowLost()
{
    return state().lost;
}

} // namespace engine

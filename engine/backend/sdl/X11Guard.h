// Keeps the X window system from ending the game without a save. Xlib's own
// handlers print and exit at once on any protocol error (another program
// destroying the game's window, for one) and on a lost connection (the
// server gone, the client killed). While the guard is installed a protocol
// error only marks the window lost, so the frame loop stops and the game
// leaves through its background path as when the window is closed. A lost
// connection cannot be lived through, so the last words (the save) are said
// there, before the exit.
#pragma once

#include <functional>

struct SDL_Window;

namespace engine {

class X11Guard {
public:
    using LastWords = std::function<void()>;

    // Takes over Xlib's error handlers for the display of `window`, when it
    // is shown by SDL's X11 driver (false, and nothing done, otherwise).
    static bool install(SDL_Window* window, LastWords lastWords);
    // Hears out the errors still on their way (those of destroying a window
    // that was already gone); call before SDL closes the display, which
    // puts Xlib's own handlers back first.
    static void settle();
    // Gives Xlib its own handlers back (after SDL closed the display).
    static void uninstall();
    static bool isInstalled();
    // True once X reported an error: the window is gone or unusable.
    static bool windowLost();
};

} // namespace engine

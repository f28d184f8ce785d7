// The game's application object as the backends see it. The game derives
// one class from it and makes exactly one instance; the backend then calls,
// on the main thread:
//   launch()           once, after the frame size is known; false ends the run
//   enterBackground()  when the window is minimised or loses focus (desktop),
//                      on the script's "background", and before the program
//                      ends (window closed, Back key, end of a script)
//   enterForeground()  when the window is restored or focused again, and on
//                      the script's "foreground"
//   initContextAttributes()  before launch; the game asks for the colour,
//                      depth and stencil bits it wants. The 2D backends draw
//                      without a GL context, so they only record the request.
#pragma once

namespace engine {

struct ContextAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
    bool operator==(const ContextAttributes&) const = default;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual bool launch() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    virtual void initContextAttributes() {}

    // The one instance (the newest alive), or null before it is made.
    static Application* getInstance();

    // What the game asked for in initContextAttributes().
    static void setContextAttributes(const ContextAttributes& attributes);
    static ContextAttributes getContextAttributes();
};

} // namespace engine

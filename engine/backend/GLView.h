// The surface the game is shown on: a window on the desktop, an off-screen
// frame headless. The backend makes one before it calls the launch handler,
// so the handler finds a view; a game that makes its own (when none exists)
// names the window by it. Its size in pixels is the director's frame size.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>

namespace engine {

class GLView : public Ref {
public:
    static RefPtr<GLView> create(const std::string& title);
    bool init(const std::string& title);

    // The view the backend shows, or null.
    static GLView* current();
    static void setCurrent(GLView* view);

    const std::string& getTitle() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    Size getFrameSize() const;

private:
    std::string title_;
};

} // namespace engine

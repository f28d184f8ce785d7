// What every backend does with the application: sets the frame size, installs
// the sound device and the view, records the context attributes and calls the
// launch handler; from then on it hands the application the phone's
// background and foreground in turn. A repeated background (or foreground) is
// ignored, as the phone never sends two.
#pragma once

#include "engine/base/Geometry.h"

#include <memory>

namespace engine {

class Application;
class AudioDevice;

class AppLifecycle {
public:
    // False (logged) when the application refused to launch.
    bool launch(Application& app, Size frameSize, std::unique_ptr<AudioDevice> device);
    bool isLaunched() const { return app_ != nullptr; }

    void background();
    void foreground();
    bool isInBackground() const { return background_; }

private:
    Application* app_ = nullptr;
    bool background_ = false;
};

} // namespace engine

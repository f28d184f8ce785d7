/*
 * Starts the application and passes background and foreground changes on to it. The frame size and
 * the sound device are set before the application's launch runs, so it can use them. app_ is kept
 * only on success, and until then background and foreground do nothing.
 */
#include "engine/backend/AppLifecycle.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/Application.h"
#include "engine/backend/GLView.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

bool AppLifecycle::launch(Application& app, Size frameSize, std::unique_ptr<AudioDevice> device)
{
    Director::getInstance()->setFrameSize(frameSize.width, frameSize.height);
    AudioEngine::setDevice(std::move(device));
    if (!GLView::current()) {
        auto view = GLView::create("Ambrevale");
        GLView::setCurrent(view.get());
    }
    app.initContextAttributes();
    if (!app.launch()) {
        Log::error("backend", "the application refused to launch");
        return false;
    }
    app_ = &app;
    return true;
}

void AppLifecycle::background()
{
    if (!app_ || background_) return;
    // The flag changes before the handler runs, so a nested call is ignored.
    background_ = true;
    app_->enterBackground();
}

void AppLifecycle::foreground()
{
    if (!app_ || !background_) return;
    background_ = false;
    app_->enterForeground();
}

} // namespace engine

#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Clock.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageIO.h"
#include "engine/render/PixmanRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

#include <cmath>
#include <memory>

namespace engine {

HeadlessBackend::~HeadlessBackend() = default;

HeadlessBackend::HeadlessBackend(Size frameSize) : frameSize_(frameSize) {}

bool HeadlessBackend::start(Application& app)
{
    // Nothing is drawn unless a screenshot asks: pictures are decoded then.
    TextureCache::getInstance().setDecodeOnDemand(true);
    return lifecycle_.launch(app, frameSize_, std::make_unique<RecordingAudioDevice>());
}

void HeadlessBackend::runFrame()
{
    Clock::instance().advance(kFrameTime);
    AudioEngine::update();
    Director::getInstance()->mainLoop(static_cast<float>(kFrameTime));
    ++frames_;
    // Once a second the pictures no screen holds any more are let go.
    if (frames_ % 60 == 0) TextureCache::getInstance().removeUnusedTextures();
}

void HeadlessBackend::runFrames(int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        runFrame();
}

void HeadlessBackend::runSeconds(double seconds)
{
    if (seconds > 0) runFrames(std::llround(seconds / kFrameTime));
}

void HeadlessBackend::background()
{
    lifecycle_.background();
}

void HeadlessBackend::foreground()
{
    lifecycle_.foreground();
}

void HeadlessBackend::touch(TouchPhase phase, Vec2 designPoint, int id)
{
    Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, designPoint);
}

void HeadlessBackend::key(int keyCode)
{
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKey(keyCode, true);
    dispatcher->dispatchKey(keyCode, false);
}

void HeadlessBackend::acceleration(double x, double y, double z)
{
    Director::getInstance()->getEventDispatcher()->dispatchAcceleration(x, y, z,
                                                                        Clock::instance().monotonic());
}

void HeadlessBackend::shake()
{
    // Out and back, as a hand shakes a phone.
    acceleration(kShakeG, 0, 0);
    acceleration(-kShakeG, 0, 0);
}

Image HeadlessBackend::capture() const
{
    auto* director = Director::getInstance();
    DrawList list;
    director->drawScene(list);
    const int w = std::max(1, static_cast<int>(std::lround(frameSize_.width)));
    const int h = std::max(1, static_cast<int>(std::lround(frameSize_.height)));
    // The compositor the window uses without a GPU: the same picture, a few
    // times faster. Kept from shot to shot, with its frame buffer.
    if (!shooter_) {
        shooter_ = std::make_unique<PixmanRenderer>();
        // Its premultiplied copies serve from then on; picture files are read
        // again should anything want the straight pixels.
        shooter_->setReleaseSourcePixels(true);
    }
    shooter_->setTarget(w, h, director->getVisibleSize());
    shooter_->clear({0, 0, 0, 255});
    shooter_->render(list);
    return shooter_->toImage();
}

bool HeadlessBackend::saveScreenshot(const std::string& path) const
{
    return ImageIO::savePNG(capture(), path);
}

void HeadlessBackend::shutdown()
{
    if (!lifecycle_.isLaunched() || shutDown_) return;
    shutDown_ = true;
    background();
    Director::getInstance()->end();
}

RecordingAudioDevice* HeadlessBackend::recordingDevice()
{
    return dynamic_cast<RecordingAudioDevice*>(AudioEngine::getDevice());
}

} // namespace engine

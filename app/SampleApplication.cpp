/*
 * Starts the sample scene at a design size picked from the screen's shape, and pauses or resumes
 * the frame loop and sound together as the program leaves and returns.
 */
#include "app/SampleApplication.h"

#include "app/SampleScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"

namespace app {

using namespace engine;

bool SampleApplication::launch()
{
    auto* director = Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    // The game's resolution: 1002 wide, taller on long phones.
    const Size frame = director->getFrameSize();
    // A 1080x2400 screen has the ratio 0.45 and gets 1630; 1080x1920 has 0.5625 and gets 1336.
    const float height = frame.width / frame.height < 0.5f ? 1630 : 1336;
    director->setDesignResolutionSize(1002, height, ResolutionPolicy::FIXED_HEIGHT);
    auto scene = SampleScene::create();
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void SampleApplication::enterBackground()
{
    ++backgrounds_;
    Director::getInstance()->stopAnimation();
    AudioEngine::pauseAll();
}

void SampleApplication::enterForeground()
{
    ++foregrounds_;
    Director::getInstance()->startAnimation();
    AudioEngine::resumeAll();
}

void SampleApplication::initContextAttributes()
{
    Application::setContextAttributes(ContextAttributes{});
}

} // namespace app

#include "game/story/DatabookLayer.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTint.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/InitScene.h"
#include "game/frame/TextFormat.h"
#include "game/frame/TransScenes.h"
#include "game/story/ForkController.h"
#include "game/story/StoryController.h"
#include "game/toolkit/MMUI.h"

namespace {

constexpr const char* kLogTag = "databook";
constexpr const char* kReturnKey = "databookReturn";

} // namespace

DatabookLayer::DatabookLayer() = default;
DatabookLayer::~DatabookLayer() = default;

bool DatabookLayer::init()
{
    return engine::Layer::init();
}

bool DatabookLayer::init(int type, int a, int b)
{
    dataType = static_cast<DATA_TYPE>(type);
    initBackLayer(dataType, a, b);
    switch (dataType) {
    case DATA_TYPE_FORK: showFork(); break;
    case DATA_TYPE_END:
        initImage(b);
        showStory(dataType, a, b);
        break;
    case DATA_TYPE_OP:
    case DATA_TYPE_STAGE: showStory(dataType, a, b); break;
    default:
        // Nothing to play: go back rather than leave an empty scene.
        engine::Log::warn(kLogTag, "unknown replay type " + std::to_string(type));
        transMainScene();
        break;
    }
    return true;
}

void DatabookLayer::initBackLayer(DATA_TYPE, int, int)
{
    // The story player brings its own background.
}

void DatabookLayer::initImage(int ending)
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    auto image =
        MMUI::createSprite(TextFormat::fill(IMG_ENDING, ending), engine::Vec2(vs.width / 2, vs.height / 2));
    if (!image) return;
    image->setOpacity(0);
    addChild(image, Z_IMAGE, TAG_IMAGE);
}

void DatabookLayer::showStory(DATA_TYPE type, int a, int b)
{
    engine::RefPtr<StoryController> story = engine::makeRef<StoryController>();
    if (!story || !story->init(type, a, b)) {
        transMainScene();
        return;
    }
    story->closeCallback = [this](int result) { callbackCloseStory(result); };
    addChild(story, Z_PLAYER, TAG_PLAYER);
    // The player picks the music of the scene.
    story->startShow();
}

// The branching scene's replay: the branching player plays its talk to the
// last line with a close button and asks no question. A player that cannot
// be built sends the replay straight back.
void DatabookLayer::showFork()
{
    // The branching player brings no music of its own.
    if (AudioEngineMN* sound = InitScene::sound()) sound->stopBgm();
    engine::RefPtr<ForkController> fork = engine::makeRef<ForkController>();
    if (!fork) {
        callbackCloseStory(DATA_TYPE_FORK);
        return;
    }
    fork->isReplay = true;
    fork->closeCallback = [this](int result) { callbackCloseStory(result); };
    addChild(fork, Z_PLAYER, TAG_PLAYER);
    fork->fadeinChara();
}

void DatabookLayer::callbackCloseStory(int result)
{
    if (result == DATA_TYPE_END) {
        fadeInImage();
        return;
    }
    transMainScene();
}

void DatabookLayer::fadeInImage()
{
    engine::Node* image = getChildByTag(TAG_IMAGE);
    if (!image) {
        transMainScene();
        return;
    }
    image->runAction(engine::Sequence::create(engine::FadeIn::create(SEC_IMAGE_FADE_IN),
                                              engine::DelayTime::create(SEC_IMAGE_HOLD),
                                              engine::CallFunc::create([this] { transMainScene(); })));
}

void DatabookLayer::transMainScene()
{
    if (isReturning) return;
    isReturning = true;
    // Checked every frame from the next one: the move is refused while a fade
    // runs, and asked for while this scene is still being pushed it would pop
    // the main screen instead of this scene.
    schedule([this](float dt) { returnWhenIdle(dt); }, kReturnKey);
}

void DatabookLayer::returnWhenIdle(float)
{
    engine::Director* director = engine::Director::getInstance();
    const engine::Node* top = this;
    while (top->getParent())
        top = top->getParent();
    if (director->isInTransition() || director->getRunningScene() != top) return;
    unschedule(kReturnKey);
    InitScene* root = InitScene::sharedInstance();
    if (root && root->transScenes) root->transScenes->toMainSceneFromMemory();
}

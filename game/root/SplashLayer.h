// The partner splash picture. In its first-scene form it is the whole first
// scene and hands over to the root scene as soon as that scene has entered;
// in its overlay form it stays in the root scene under the loading dots and
// the title.
#pragma once

#include "engine/scene/Layer.h"

#include <string>

class SplashLayer : public engine::Layer {
public:
    static constexpr const char* IMG_SPLASH = "splash_davrosk.png";
    static constexpr int TAG_SPLASH = 10;
    static constexpr int Z_SPLASH = 1;
    // The timed variant of the hand-over.
    static constexpr float TIME_STANDUP = 1.0f;

    SplashLayer();
    ~SplashLayer() override;
    bool init() override;
    // firstScene: the layer is the first scene's content and moves on to the root scene.
    bool init(bool firstScene);
    std::string getDescription() const override { return "SplashLayer"; }

    void initSplash();
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void toStandup();
    void standup(float dt);
    void endSplash();

    bool isFirstScene() const { return firstScene; }

private:
    bool firstScene = false;
};

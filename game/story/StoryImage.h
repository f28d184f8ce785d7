// The event-picture layer: one numbered story picture ("story_imageNN.png")
// at one of three placements. On the main screen it shows the stage's
// picture when the special food is used, with a particle burst and the
// picture's jingle, and hides it again 2 s later; the story and branching
// players show a picture per line; the evolution popup fades the new
// stage's picture in. The layer keeps its last picture, shown or hidden,
// until its owner goes away.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <string>

class StoryImage : public engine::Layer {
public:
    // 0 main screen, 1 story and branching players, 2 evolution popup.
    using Type = int;
    static constexpr Type TYPE_MAIN = 0;
    static constexpr Type TYPE_STORY = 1;
    static constexpr Type TYPE_EVOLUTION = 2;

    static constexpr int TAG_IMAGE = 10;
    static constexpr int Z_IMAGE = 1;
    static constexpr float TIME_MAIN_HIDE = 2.0f;

    StoryImage();
    ~StoryImage() override;
    bool init() override;
    bool init(Type t);
    std::string getDescription() const override { return "StoryImage"; }

    // Shows picture n (made once per number); on the main screen also the
    // burst, the jingle and the hide 2 s later.
    void show(int n);
    void hide();
    void hideTimer(float dt);
    // o from 0 to 255.
    void setImageOpacity(float o);
    void startImageFadeIn(float t);
    void setImage(int n);
    void setSE();
    // The burst alone; nothing calls it.
    void showEffect();

    // Where the picture stands and how large, for this layer's placement.
    engine::Vec2 imagePosition() const;
    float imageScale() const;
    engine::Sprite* getImage() const;

    int imageNo = 0;
    Type type = TYPE_MAIN;
    std::string seName;
};

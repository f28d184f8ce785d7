// The replay scene of the collection book: it holds this layer alone, is
// pushed over the main screen and pops back to it. It plays one bought
// entry (the opening, a stage story or an ending with its picture) with the
// story player and then returns; the main screen below, with the book still
// open on it, restarts its music.
//
// A replay records nothing: no seen, bought or new flag changes and no
// reward. The return runs once, and waits for the fade that brought the
// scene in, so that it never pops the screen underneath.
#pragma once

#include "engine/scene/Layer.h"

#include <string>

class DatabookLayer : public engine::Layer {
public:
    // What a replay request plays.
    enum DATA_TYPE : int { DATA_TYPE_OP = 0, DATA_TYPE_STAGE = 1, DATA_TYPE_END = 2, DATA_TYPE_FORK = 3 };

    // Children of the layer.
    static constexpr int TAG_IMAGE = 0;
    static constexpr int Z_IMAGE = 30;
    static constexpr int TAG_PLAYER = 1;
    static constexpr int Z_PLAYER = 40;

    // The ending picture after an ending's last line.
    static constexpr const char* IMG_ENDING = "end_%02d.png";
    static constexpr float SEC_IMAGE_FADE_IN = 3.0f;
    static constexpr float SEC_IMAGE_HOLD = 3.0f;

    DatabookLayer();
    ~DatabookLayer() override;
    bool init() override;
    // Plays one entry: type and the two request values (stage and story
    // number, or 0 and the ending number).
    bool init(int type, int a, int b);
    std::string getDescription() const override { return "DatabookLayer"; }

    void initBackLayer(DATA_TYPE type, int a, int b);
    void initImage(int ending);
    void showStory(DATA_TYPE type, int a, int b);
    void showFork();
    void callbackCloseStory(int result);
    void fadeInImage();
    // Back to the main screen, once.
    void transMainScene();

    DATA_TYPE dataType = DATA_TYPE_OP;
    bool isReturning = false;

private:
    void returnWhenIdle(float dt);
};

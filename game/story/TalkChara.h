// A speaker figure at one fixed place beside a talk window: a body with a
// face over it, no dress variants, no greying and no hiding. No screen of
// the game uses it at present.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <string>

class TalkChara : public engine::Layer {
public:
    static constexpr int TAG_BODY = 0;
    static constexpr int Z_BODY = 1;
    static constexpr int TAG_FACE = 1;
    static constexpr int Z_FACE = 1;
    static constexpr float X_BODY = 63.0f;   // from the middle of the screen
    static constexpr float Y_BODY = -273.0f; // from the middle, on ordinary frames
    static constexpr float Y_FACE = 120.0f;  // in the body picture
    // Frames narrower than this (width / height) stand the figure on the bottom edge.
    static constexpr float TALL_FRAME_RATIO = 0.5f;

    TalkChara();
    ~TalkChara() override;
    bool init() override;
    std::string getDescription() const override { return "TalkChara"; }

    void setChara(const std::string& body, const std::string& face);
    void setBody(const std::string& body);
    void setFace(const std::string& face);

    engine::Sprite* getBody() const;
    engine::Sprite* getFace() const;

    std::string bodyName;
    std::string faceName;
};

// One speaker of a story: a body picture with a face laid over it, standing
// at the left, right or centre slot. The heroine is drawn in the dress she
// wears; a speaker who is not talking is greyed; the body name "0" hides
// the figure. The figure cascades opacity, so its player's fades reach both
// pictures.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

class StoryChara : public engine::Layer {
public:
    // The slot: 0 right, 1 left, 2 centre.
    using PosType = int;
    static constexpr PosType POS_RIGHT = 0;
    static constexpr PosType POS_LEFT = 1;
    static constexpr PosType POS_CENTER = 2;

    static constexpr int TAG_BODY = 0;
    static constexpr int Z_BODY = 1;
    static constexpr int TAG_FACE = 1;
    static constexpr int Z_FACE = 1;
    static constexpr float X_SIDE = 187.5f;  // from the middle of the screen
    static constexpr float Y_BODY = -367.0f; // from the middle, before the adjustment
    // The body name that hides the figure.
    static constexpr const char* BODY_NONE = "0";
    static constexpr engine::Color3B COLOR_ACTIVE{255, 255, 255};
    static constexpr engine::Color3B COLOR_INACTIVE{100, 100, 100};

    StoryChara();
    ~StoryChara() override;
    bool init() override;
    bool init(PosType pos);
    std::string getDescription() const override { return "StoryChara"; }

    void setChara(const std::string& body, const std::string& face, bool active);
    void setBody(const std::string& body, bool active);
    void setFace(const std::string& face, bool active);
    void setCharaVisible(bool on);

    // The parts of text between separators: an empty part counts, a
    // separator at the very end adds none, an empty text has none.
    static std::vector<std::string> splitText(const std::string& text, char separator);
    // The body picture for a body name, in the dress its character wears now.
    static std::string getBodyImageName(const std::string& body);

    engine::Vec2 bodyPosition() const;
    engine::Sprite* getBody() const;
    engine::Sprite* getFace() const;

    PosType posType = POS_LEFT;
    std::string bodyName;
    std::string faceName;
};

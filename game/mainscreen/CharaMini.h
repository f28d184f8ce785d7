// The heroine's figure in the middle of the main screen: the body, head,
// hair and face pictures of her current stage, two idle loops that keep her
// alive (a face that changes now and then, a head that sways now and then)
// and her answer to petting: the head squashes and stretches, she speaks, a
// sparkle rises and the stored petting counter goes up by one.
//
// The loops are engine actions: the face loop runs on the body, the sway on
// the head (and the hair beside it). A touch ends the sway until the main
// screen starts the game again; the face loop goes on through touches.
//
// The speech balloon with its attention marker, the voiced lines and the
// blinking body are built in but switched off by the game's constants.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

class CharaMini : public engine::Layer {
public:
    static constexpr int TAG_BODY = 0;
    static constexpr int TAG_HEAD = 1;
    static constexpr int TAG_HAIR = 2;
    static constexpr int TAG_FACE = 3;
    static constexpr int TAG_SERIF = 6;
    static constexpr int TAG_ATTENTION = 7;
    static constexpr int TAG_SERIF_LABEL = 1;
    static constexpr int Z_BODY = 2;
    static constexpr int Z_HEAD = 10;
    static constexpr int Z_HAIR = -1;
    static constexpr int Z_FACE = 20;
    static constexpr int Z_SERIF = 50;
    static constexpr int Z_ATTENTION = 60;

    // Stage-table kinds of her pictures and of her number of faces.
    static constexpr int KIND_BODY = 2;
    static constexpr int KIND_HEAD = 3;
    static constexpr int KIND_HAIR = 4;
    static constexpr int KIND_FACE = 5;
    static constexpr int KIND_FACE_NUM = 6;

    // The hit area is the body widened to this much of its width.
    static constexpr float TAP_WIDTH_RATE = 1.5f;

    // Idle timing, in seconds (ranges are drawn anew each round).
    static constexpr float FACE_NORMAL_MIN = 5.0f;
    static constexpr float FACE_NORMAL_MAX = 10.0f;
    static constexpr float FACE_RANDOM_MIN = 3.0f;
    static constexpr float FACE_RANDOM_MAX = 5.0f;
    static constexpr float SHAKE_DELAY_MIN = 2.0f;
    static constexpr float SHAKE_DELAY_MAX = 4.0f;
    static constexpr int SHAKE_REPEAT_MIN = 1;
    static constexpr int SHAKE_REPEAT_MAX = 3;
    static constexpr float SHAKE_ANGLE = 5.0f;
    static constexpr float SHAKE_SIDE_SEC = 0.5f;
    static constexpr float SHAKE_SWING_SEC = 1.0f;
    // The squash: each step lasts this long and sets the head's y scale.
    static constexpr float POYON_STEP_SEC = 0.1f;
    static constexpr float POYON_SCALE_Y[6] = {0.9f, 1.05f, 1.0f, 0.95f, 1.02f, 1.0f};

    // The balloon (switched off): how long a line stays up and the guard between lines.
    static constexpr float SERIF_SHOW_SEC = 2.5f;
    static constexpr float SERIF_GUARD_SEC = 1.0f;
    static constexpr float BODY_BLINK_INTERVAL = 5.0f;
    static constexpr float BODY_BLINK_SEC = 0.2f;

    CharaMini();
    ~CharaMini() override;
    bool init() override;
    bool init(int stage);
    std::string getDescription() const override { return "CharaMini"; }

    void startAction();
    void stopAction();
    void show();
    void hide();
    void evolusion(int stage);
    void updateChara();

    // A touch-began point in design coordinates; true when she took it.
    bool tapBegin(engine::Vec2 point);
    bool isTap(engine::Vec2 point);
    void tapMove(engine::Vec2 point);
    void tapEnd(engine::Vec2 point);
    void cancelTap();
    void checkTap();
    void setTapEnabled(bool on);

    void setBody();
    void setHead();
    void setHair();
    void setFace();
    // Face n of the stage ("<face>_n.png").
    void replaceFace(int n);

    void stopAllCharaActions();
    void stopFaceAction();
    void stopHeadAction();

    // Face loop: face 1 for a while, then another face for a while.
    void setNormalFaceTemp();
    void setRandomFaceTemp();
    void setFaceTemp(int face, float seconds);
    // Sway loop: a pause, then one to three swings of the head.
    void setRandomShakeHeadDelay();
    void setRandomShakeHead();
    void randomAction(float dt);
    void startPoyonHead();

    // The balloon and its attention marker (switched off).
    void checkAttention();
    void setAttention();
    void removeAttention();
    void setSerifBalloon();
    void setSerif(bool speak);
    void hideSerif();
    void playVoice(int line);
    void uncacheVoice();
    void startBodyAnimation();

    void initCustomEvent();
    void removeCustomEvent();

    engine::Sprite* getBody() const;
    engine::Sprite* getHead() const;
    engine::Sprite* getHair() const;
    engine::Sprite* getFace() const;
    // The hit area in this layer's coordinates.
    engine::Rect getTapRect() const;

    int stage = 1;
    bool isTapEnabled = false;
    bool isAttention = false;
    bool isSerifBusy = false;
    int voiceId = -1;
    std::vector<std::vector<std::string>> serifList;

private:
    // The stage's picture of a kind, with ".png" or "_n.png" appended.
    std::string pictureName(int kind) const;
    std::string faceName(int n) const;
    std::string numberedName(int kind, int n) const;
    // Line n of the current stage, voiced.
    std::string voiceName(int line) const;
    // Makes the sprite under parent, or swaps the picture of the one there.
    engine::Sprite* placePart(engine::Node* parent, int tag, int z, const std::string& name,
                              const engine::Vec2& pos, const engine::Vec2& anchor);
};

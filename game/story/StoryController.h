// The story player: a full-screen modal layer that plays one scene (the
// opening, a stage story or an ending) line by line. Each line names who
// speaks, which figures stand left and right, an optional event picture and
// one text; the player steps with the talk window's arrows, may jump to the
// last line with skip when the scene was seen before, and closes from the
// last line. A line whose text is the effect tag is a white flash that leads
// on to the next line by itself.
//
// The player decides nothing about progression and records nothing: its
// owner hears the close (with the scene's type) and decides what follows.
// Closing is one-shot: after it every button is ignored, also during the
// 0.7 s an ending stays on screen.
#pragma once

#include "game/frame/ParamLoader.h"
#include "game/story/StoryTextOwner.h"
#include "game/toolkit/MMBaseLayer.h"

#include "engine/scene/Sprite.h"

#include <functional>
#include <string>
#include <vector>

class StoryChara;
class StoryImage;
class StoryText;

// Receives the type of the scene that was closed.
using StoryCloseCallback = std::function<void(int)>;

class StoryController : public MMBaseLayer, public StoryTextOwner {
public:
    // 0 the opening, 1 a stage story, 2 an ending.
    using Type = int;
    static constexpr Type TYPE_OP = 0;
    static constexpr Type TYPE_STAGE = 1;
    static constexpr Type TYPE_END = 2;

    // Children of the player.
    static constexpr int TAG_BACK = 0;
    static constexpr int Z_BACK = 1;
    static constexpr int TAG_CHARA_BASE = 1;
    static constexpr int Z_CHARA_BASE = 10;
    static constexpr int TAG_CHARA_LEFT = 2; // in the speaker layer
    static constexpr int TAG_CHARA_RIGHT = 3;
    static constexpr int Z_CHARA_BACK = 10; // the figure behind
    static constexpr int Z_CHARA_FRONT = 20;
    static constexpr int TAG_STORY_TEXT = 4;
    static constexpr int Z_STORY_TEXT = 20;
    static constexpr int TAG_STORY_IMAGE = 5;
    static constexpr int Z_STORY_IMAGE = 5;
    static constexpr int TAG_EFFECT = 6;
    static constexpr int Z_EFFECT = 100;

    // Stage-table kinds of a stage story's music and background.
    static constexpr int KIND_BGM = 14;
    static constexpr int KIND_BACK = 15;

    // Timings, in seconds.
    static constexpr float SEC_CHARA_WAIT = 0.2f;
    static constexpr float SEC_CHARA_FADE = 0.7f;
    static constexpr float SEC_EFFECT_WAIT = 0.7f;
    static constexpr float SEC_EFFECT_FADE_IN = 0.7f;
    static constexpr float SEC_EFFECT_HOLD = 1.0f;
    static constexpr float SEC_EFFECT_FADE_OUT = 0.7f;
    static constexpr float SEC_END_REMOVE = 0.7f;

    static constexpr const char* TXT_DATA_ERROR_TITLE = "データエラー";
    static constexpr const char* TXT_DATA_ERROR =
        "セリフデータにてキャラ指定とテキストのセリフ数があってない、要確認";

    StoryController();
    ~StoryController() override;
    bool init() override;
    bool init(Type t, int stage, int number);
    std::string getDescription() const override { return "StoryController"; }

    // Starts the music and fades the first line's figures in; the first
    // line follows 0.9 s later.
    void startShow();

    void btnLeftTapped() override;
    void btnRightTapped() override;
    void btnSkipTapped() override;
    void btnCloseTapped() override;

    void initParam();
    void initBackLayer();
    void initCharaBase();
    void initStoryText();
    void initChara();
    // The figures of the current line.
    void setChara();
    void checkStoryTextSkipMenu();
    // Shows the current line; back is set when the player stepped backwards.
    void checkStoryTextNext(bool back);
    // The buttons for the current line.
    void setStoryTextMenu();
    // Fills the window; true when the current line is an effect line.
    bool setStoryText();
    void checkShowStoryImage();
    void setStoryImage(int n);
    void setStoryImageHide();
    void fadeinChara();
    void fadeInEffect();
    void startEffect();
    void evolutionParticle();
    void playVoice();
    void stopVoice();
    void clearVoiceChache();
    std::string getVoiceFile(int k) const;

    std::string getBackImageName() const;
    std::string getBgmName() const;
    // Whether the buttons act now: not after the close, not while a flash
    // has yet to bring up its next line.
    bool isMenuActive() const { return !isClosed && !isEffectWaiting; }

    StoryText* getStoryText() const;
    StoryChara* getChara(int tag) const;
    StoryImage* getStoryImage() const;
    engine::Node* getCharaBase() const;

    StoryCloseCallback closeCallback;

    Type type = TYPE_OP;
    int stageNo = 0;
    int storyNo = 0;
    int nowLine = 0;
    int lineNum = 0;
    std::vector<ParamLoader::KEY_STORY_CHARA> charaParam;
    std::vector<std::string> storyText;
    int voiceId = -1;
    bool isSkip = false;
    bool isClosed = false;
    bool isEffectWaiting = false;

private:
    // Sets the current line and its figures and picture, then shows it.
    void moveLine(int line, bool back);
    void markDebug(int step);
};

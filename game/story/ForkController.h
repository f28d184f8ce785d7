// The branching player: after the last normal stage the heroine talks with
// the player, one speaker in the centre, and then asks which road she should
// take. The question popup offers one answer per extra stage (answers whose
// ending was seen carry a stamp), a confirmation popup makes sure, and the
// confirmed answer k is reported to the owner as the extra stage
// STAGE_NORMAL + k. The collection book's replay shows the same talk with a
// close button on its last line instead of the question, and reports 3.
//
// The player stores nothing. Its report is one-shot: once it has answered
// (or closed) every further press is ignored, so the owner's progression
// never runs twice.
#pragma once

#include "game/frame/ParamLoader.h"
#include "game/story/StoryTextOwner.h"
#include "game/toolkit/MMBaseLayer.h"

#include <functional>
#include <string>
#include <vector>

class ForkQAPop;
class StoryChara;
class StoryImage;
class StoryText;

// Receives the extra stage chosen (STAGE_NORMAL + k), or 3 when a replay closed.
using ForkResultCallback = std::function<void(int)>;

class ForkController : public MMBaseLayer, public StoryTextOwner {
public:
    // Children of the player.
    static constexpr int TAG_BACK = 0;
    static constexpr int Z_BACK = 1;
    static constexpr int TAG_CHARA_BASE = 1;
    static constexpr int Z_CHARA_BASE = 10;
    static constexpr int TAG_CHARA = 2; // in the speaker layer
    static constexpr int Z_CHARA = 10;
    static constexpr int TAG_STORY_TEXT = 3;
    static constexpr int Z_STORY_TEXT = 20;
    static constexpr int TAG_STORY_IMAGE = 4;
    static constexpr int Z_STORY_IMAGE = 5;
    static constexpr int TAG_QA_POP = 5;
    static constexpr int Z_POP = 50;

    // What a closed replay reports.
    static constexpr int RESULT_REPLAY_CLOSE = 3;

    static constexpr float SEC_CHARA_WAIT = 0.2f;
    static constexpr float SEC_CHARA_FADE = 0.7f;

    ForkController();
    ~ForkController() override;
    bool init() override;
    std::string getDescription() const override { return "ForkController"; }

    // Fades the speaker in; the first line follows 0.9 s later.
    void fadeinChara();

    void btnLeftTapped() override;
    void btnRightTapped() override;
    void btnSkipTapped() override;
    void btnCloseTapped() override;

    void showQAPop();
    void callbackQAPop(int answer);
    void showForkConfirmPopup(int answer);
    // 0 back to the question, k the answer confirmed.
    void callbackConfirmPopup(int value);

    void initBackLayer();
    void initCharaBase();
    void initStoryText();
    void getTalkInfo();
    void initChara();
    // The speaker of the current line.
    void setChara();
    // The question step of the last line; true when it opened the question.
    bool checkShowQAPop();
    // The buttons for the current line.
    void setStoryTextMenu();
    void hideStoryTextMenu();
    void setStoryText();
    void showStoryText();
    // The display steps of the current line, without its picture.
    void checkStoryTextNext();
    void checkShowStoryImage();
    void setStoryImage(int n);
    void setStoryImageHide();
    void playVoice();
    void stopVoice();
    void clearVoiceChache();
    std::string getVoiceFile(int k) const;

    StoryText* getStoryText() const;
    StoryChara* getChara() const;
    StoryImage* getStoryImage() const;
    engine::Node* getCharaBase() const;
    ForkQAPop* getQAPop() const;

    // Set by the replay scene before the player is shown.
    bool isReplay = false;
    ForkResultCallback closeCallback;

    std::vector<ParamLoader::KEY_FORK_TALK_PARAM> talkParam;
    std::vector<std::string> talkText;
    int nowLine = 0;
    int lineNum = 0;
    int voiceId = -1;
    // The question has been asked: the talk can no longer be stepped.
    bool isAsking = false;
    // The player has reported (answer confirmed or replay closed).
    bool isDecided = false;

private:
    void moveLine(int line);
    // Reports value once, then leaves the parent.
    void finish(int value);
};

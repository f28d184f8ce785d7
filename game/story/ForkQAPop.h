// The branching question: the question and one answer button per extra
// stage, the answers whose ending was already seen carrying a stamp. An
// answer is reported once, and the popup closes itself.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <functional>
#include <string>
#include <vector>

class ForkQAPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    static constexpr const char* IMG_STAMP = "story_stamp.png";

    // Children of the popup picture; answer k has the tag k + 1.
    static constexpr int TAG_QUESTION = 1;
    static constexpr int Z_QUESTION = 10;
    static constexpr int TAG_ANSWER_BASE = 1;
    static constexpr int Z_ANSWER = 1;
    // The stamp inside an answer button.
    static constexpr int TAG_STAMP = 5;
    static constexpr int Z_STAMP = 1;

    static constexpr float QUESTION_Y = 626.0f;
    static constexpr float QUESTION_W = 640.0f;
    static constexpr float QUESTION_H = 160.0f;
    // Where the answers stand: three 170 apart from 445 down, two 225 apart from 415.
    static constexpr float ANSWER_Y0 = 445.0f;
    static constexpr float ANSWER_STEP = 170.0f;
    static constexpr float ANSWER_Y0_TWO = 415.0f;
    static constexpr float ANSWER_STEP_TWO = 225.0f;
    static constexpr float STAMP_INSET = 50.0f; // from the button's right edge

    ForkQAPop();
    ~ForkQAPop() override;
    bool init() override;
    std::string getDescription() const override { return "ForkQAPop"; }

    void initQuestionText();
    void initAnswerMenu();
    // Shows the stamp of every answer whose ending was seen, hides the others.
    void showStamp();

    // The height of answer k (1..STAGE_EX).
    static float answerY(int k);
    engine::Button* getAnswerButton(int k) const;

    // Receives the answer (1..STAGE_EX); set by the branching player.
    std::function<void(int)> answerCallback;

private:
    void onAnswer(int k);

    std::vector<std::string> texts_;
};

// The confirmation of a branching answer: the answer, "is this your
// answer?", back and confirm. One press decides: back reports 0 and closes
// the popup; confirm reports the answer, and the branching player then goes
// away with this popup.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <functional>
#include <string>

class ForkConfirmPopup : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_s.png";

    // Children of the popup picture.
    static constexpr int TAG_CONFIRM = 1;
    static constexpr int TAG_BACK = 2;
    static constexpr int Z_BUTTON = 1;
    static constexpr int TAG_ANSWER = 3;
    static constexpr int TAG_QUESTION = 4;
    static constexpr int Z_TEXT = 10;

    static constexpr float ANSWER_Y = 250.0f;
    static constexpr float ANSWER_SIZE = 35.0f;
    static constexpr float QUESTION_Y = 190.0f;
    static constexpr float QUESTION_SIZE = 30.0f;
    static constexpr float BUTTON_Y = 85.0f;
    static constexpr float BUTTON_DX = 165.0f; // from the middle

    // Lines of the text table.
    static constexpr int TEXT_CONFIRM = 51;
    static constexpr int TEXT_BACK = 52;
    static constexpr int TEXT_QUESTION = 53;

    ForkConfirmPopup();
    ~ForkConfirmPopup() override;
    bool init() override;
    bool init(int k);
    std::string getDescription() const override { return "ForkConfirmPopup"; }

    void initPopup();
    void initText();
    void initMenu();

    engine::Button* getButton(int tag) const;

    int answer = 0;
    // 0 back to the question, the answer when confirmed.
    std::function<void(int)> confirmCallback;
    // A press has decided; further presses are ignored.
    bool isDecided = false;

private:
    void onPress(int tag);
};

// The confirmation after a collection-book entry was bought: "You unlocked
// ..." with the entry's name, the reward jingle and a close button that
// comes in after half a second. Its close tells the owner which entry it
// was (key and index, as the purchase named it), so the open book can break
// that entry's lock. It closes once, at the first tap, and it always closes.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <functional>
#include <string>

// Told at the close: the key and index of the bought entry.
using UnlockResultCallback = std::function<void(int, int)>;

class UnlockResultPop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    // The opened padlock over the entry's name.
    static constexpr const char* IMG_OVERLAY = "popup_m_unlock.png";

    // Children of the popup picture.
    static constexpr int Z_OVERLAY = 10;
    static constexpr int TAG_CLOSE = 1;
    static constexpr int Z_CLOSE = 40;
    static constexpr int TAG_TEXT = 2;
    static constexpr int Z_TEXT = 30;

    static constexpr float TEXT_Y = 570.0f;
    static constexpr float TEXT_SIZE = 35.0f;
    static constexpr float CLOSE_DELAY = 0.5f;
    // "You unlocked %s": the entry's name goes in.
    static constexpr int TEXT_RESULT = 27;
    static constexpr int STAGE_PARAM_JINGLE = 11;
    static constexpr int NATIVE_AD_PLACE = 0;

    bool init() override;
    void init(int key, int index);
    std::string getDescription() const override { return "UnlockResultPop"; }

    void initPopup();
    void initMenu();
    void initContents();
    void endShowPopup() override;
    void setMenuEnabled(bool on);
    void closePopupAndCallback();

    // Replaces the base's one-int close callback, which nobody sets here.
    UnlockResultCallback closeCallback;
    int key = 0;
    int index = 0;
};

// A modal question box with one to three buttons. Pressing a button plays
// the button sound, reports the button's result (1, 2 or 3) to the result
// callback, and closes the box at once (which reports 1 to closeCallback).
//
// Types 0 to 2 have built-in labels, 3 to 6 take the caller's, 7 is a single
// "OK". Types 0 to 3 lay two buttons side by side, 4 to 7 stack them. A type
// given fewer labels than buttons leaves the missing titles empty.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <functional>
#include <string>
#include <vector>

class MMMsgbox : public MMBasePopup {
public:
    using Type = int;
    static constexpr Type TYPE_JA_NO_YES = 0;
    static constexpr Type TYPE_NO_YES = 1;
    static constexpr Type TYPE_CANCEL_OK = 2;
    static constexpr Type TYPE_CUSTOM_2_HORIZONTAL = 3;
    static constexpr Type TYPE_CUSTOM_2_VERTICAL = 4;
    static constexpr Type TYPE_CUSTOM_3_VERTICAL = 5;
    static constexpr Type TYPE_CUSTOM_1 = 6;
    static constexpr Type TYPE_OK = 7;

    static constexpr int TAG_BOX = TAG_POPUP;
    static constexpr int Z_BOX = 300;
    static constexpr int TAG_MESSAGE = 3;
    static constexpr int TAG_TITLE = 5;
    static constexpr int Z_TEXT = 320;
    static constexpr int Z_BUTTON = 1;
    static constexpr float MESSAGE_WIDTH = 500.0f;
    static constexpr float BUTTON_FONT_SIZE = 30.0f;
    static constexpr engine::Color3B BUTTON_TITLE_COLOR{0, 102, 255};

    // The box and button arts: frames of the loaded atlases.
    static constexpr const char* FRAME_BOX = "mb_frame.png";
    static constexpr const char* FRAME_2W_LEFT = "mb_btn_2w_left.png";
    static constexpr const char* FRAME_2W_LEFT_OFF = "mb_btn_2w_left_off.png";
    static constexpr const char* FRAME_2W_RIGHT = "mb_btn_2w_right.png";
    static constexpr const char* FRAME_2W_RIGHT_OFF = "mb_btn_2w_right_off.png";
    static constexpr const char* FRAME_3W_FIRST = "mb_btn_3w_first.png";
    static constexpr const char* FRAME_3W_FIRST_OFF = "mb_btn_3w_first_off.png";
    static constexpr const char* FRAME_3W_OTHER = "mb_btn_3w_other.png";
    static constexpr const char* FRAME_3W_OTHER_OFF = "mb_btn_3w_other_off.png";

    // (sending node, result)
    using ResultCallback = std::function<void(engine::Node*, int)>;

    static engine::RefPtr<MMMsgbox> create(Type t, const std::string& title, const std::string& message);
    static engine::RefPtr<MMMsgbox> create(Type t, const std::string& title, const std::string& message,
                                           int highlighted, const std::vector<std::string>& labels);

    bool init() override;
    bool init(Type t, const std::string& title, const std::string& message);
    bool init(Type t, const std::string& title, const std::string& message, int highlighted,
              const std::vector<std::string>& labels);
    std::string getDescription() const override { return "MMMsgbox"; }

    void addTouchEventListener(ResultCallback callback);

    void initPop();
    void initMenu();
    void initMenuVertical(int n);
    void initMenuHorizontal();
    void initMsg();
    void initMsgNormal();

    engine::RefPtr<engine::Button> createButton(const engine::Vec2& pos, const std::string& normal,
                                                const std::string& pressed, const std::string& disabled,
                                                const std::string& title, bool bold);
    engine::RefPtr<engine::Button> createButton3w001(const engine::Vec2& pos, const std::string& title,
                                                     bool bold);
    engine::RefPtr<engine::Button> createButton3w002(const engine::Vec2& pos, const std::string& title,
                                                     bool bold);
    engine::RefPtr<engine::Button> createButton2w001(const engine::Vec2& pos, const std::string& title,
                                                     bool bold);
    engine::RefPtr<engine::Button> createButton2w002(const engine::Vec2& pos, const std::string& title,
                                                     bool bold);

    // What a press of button n (its result) does.
    void buttonTaped(int n);

    Type getType() const { return type_; }
    int getHighlighted() const { return highlighted_; }
    const std::vector<std::string>& getLabels() const { return labels_; }
    // The button with result n (1-based), or null.
    engine::Button* getButton(int n) const;

    float messageFontSize = 26.0f;
    float titleFontSize = 30.0f;

private:
    // The label of button n (1-based); empty when the caller gave too few.
    std::string labelOf(int n) const;
    void addButton(engine::RefPtr<engine::Button> button, int result);
    bool ensureBase();

    Type type_ = TYPE_JA_NO_YES;
    std::string title_;
    std::string message_;
    std::vector<std::string> labels_;
    int highlighted_ = 0;
    ResultCallback resultCallback_;
    bool baseReady_ = false;
    bool answered_ = false;
};

// The talk window at the bottom of the story and branching players: a frame
// with the speaker's name and the line, the left and right arrows, skip and
// close, and an under bar drawn over all of it. The window decides nothing:
// every press goes to its owner. Left, right and skip share one guard, so a
// second press of any of them within 0.2 s is dropped; close has none (its
// owner makes closing one-shot).
#pragma once

#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"

#include <string>

class StoryTextOwner;

class StoryText : public engine::Layer {
public:
    // Who owns the window: 1 the story player, 2 the branching player.
    using TYPE = int;
    static constexpr TYPE TYPE_STORY = 1;
    static constexpr TYPE TYPE_FORK = 2;

    static constexpr const char* IMG_FLAME = "pop_talk01.png";
    static constexpr const char* IMG_UNDER_BAR = "pop_talk02.png";
    static constexpr float Y_FLAME = -462.0f; // from the middle of the screen

    // Children of the window.
    static constexpr int TAG_FLAME = 0;
    static constexpr int Z_FLAME = 10;
    static constexpr int TAG_UNDER_BAR = 1;
    static constexpr int Z_UNDER_BAR = 15;
    // Children of the frame, in the frame picture's coordinates.
    static constexpr int TAG_TITLE = 2;
    static constexpr int Z_TITLE = 20;
    static constexpr int TAG_STORY = 3;
    static constexpr int Z_STORY = 1;
    static constexpr int TAG_LEFT = 4;
    static constexpr int TAG_RIGHT = 5;
    static constexpr int Z_ARROW = 1;
    static constexpr int TAG_SKIP = 6;
    static constexpr int TAG_CLOSE = 7;
    static constexpr int Z_MENU = -1;
    static constexpr int TAG_MOVIE = 8;

    static constexpr float TITLE_X = 68.0f;
    static constexpr float TITLE_Y = 307.0f;
    static constexpr float TITLE_SIZE = 30.0f;
    static constexpr float STORY_X = 354.0f;
    static constexpr float STORY_Y = 146.0f;
    static constexpr float STORY_WIDTH = 420.0f;
    static constexpr float STORY_HEIGHT = 224.0f;
    static constexpr float STORY_SIZE = 25.0f;
    static constexpr float ARROW_X = 35.0f; // from the frame's edge
    static constexpr float ARROW_Y = 170.0f;
    static constexpr float MENU_X = 74.0f; // from the frame's right edge
    static constexpr float MENU_Y = 384.0f;
    static constexpr float ARROW_MOVE = 5.0f;
    static constexpr float ARROW_MOVE_TIME = 0.4f;
    static constexpr int ACTION_TAG_ARROW = 100;
    static constexpr float SEC_TAP_GUARD = 0.2f;

    StoryText();
    ~StoryText() override;
    bool init() override;
    bool init(StoryTextOwner* owner, TYPE type);
    std::string getDescription() const override { return "StoryText"; }

    void setTitle(const std::string& text);
    void setStory(const std::string& text);
    void setMenuVisibleClose(bool on);
    void setMenuVisibleSkip(bool on);
    void setMenuVisibleArrow(bool left, bool right);
    void setMenuVisibleMovie(bool on);
    // Whether the four buttons take presses at all; the owner switches them
    // off once it has closed.
    void setMenuEnabled(bool on);
    void setFlameVisible(bool on);
    void setUnderBarVisibele(bool on);

    // The arrow with that tag bobs sideways for ever, to the right first or
    // to the left first.
    void setArrowAnimation(int tag, bool rightFirst);
    void startArrowAnimation();
    void stopArrowAnimation();

    void btnLeftTapped();
    void btnRightTapped();
    void btnSkipTapped();
    void btnCloseTapped();

    engine::Node* getFlame() const;
    engine::Button* getButton(int tag) const;
    engine::Label* getTitleLabel() const;
    engine::Label* getStoryLabel() const;

    StoryTextOwner* owner = nullptr; // the player the window belongs to; it outlives the window
    TYPE ownerType = TYPE_STORY;
    bool isTapEnabled = true; // the shared guard of left, right and skip

private:
    void initMenu();
    // Where the button with that tag stands in the frame.
    engine::Vec2 menuPlace(int tag) const;
    // Sparkle on press; on release the guarded (or, for close, unguarded) handler.
    void addMenuHandler(engine::Button* button, int tag);
    void onGuardedTap(void (StoryText::*handler)());
    engine::Label* makeLabel(int tag, const std::string& text);
};

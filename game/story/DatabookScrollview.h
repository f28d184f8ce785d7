// The list of the collection book: one row for the opening, one per stage
// with its stories side by side, one for the branching scene and one per
// ending, in a vertical scroll view. An entry the player has not reached is
// a disabled button; a reached one that is not bought carries a lock; a new
// one carries a badge until it is first replayed.
//
// A tap reads the game state as it is at that moment: a bought entry asks
// the main screen for its replay, any other reached one for the medal
// purchase. One tap is taken per half second, so a quick second tap on
// another entry sends nothing. After a purchase the lock breaks piece by
// piece.
#pragma once

#include "game/story/DatabookLayer.h"

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include <string>
#include <vector>

class GameDM;

class DatabookScrollview : public engine::Layer {
public:
    // The scroll view in the list layer.
    static constexpr int TAG_SCROLL = 30;
    static constexpr int Z_SCROLL = 10;
    static constexpr float SCROLL_W = 734.0f;
    static constexpr float SCROLL_H = 1120.0f;
    static constexpr float SCROLL_X = 367.0f;
    static constexpr float SCROLL_Y = 1138.0f;
    static constexpr float ROW_H = 116.0f;
    static constexpr float LARGE_X = 367.0f;

    // Entry buttons in the scroll view.
    static constexpr int TAG_OP = 100;
    static constexpr int TAG_END = 200;
    static constexpr int TAG_FORK = 300;
    static constexpr int TAG_STAGE = 400;
    static constexpr int Z_ENTRY = 1;

    // Children of an entry button.
    static constexpr int TAG_NEW = 500;
    static constexpr int Z_NEW = 1;
    static constexpr int TAG_LOCK = 600; // 600..604, the small lock uses 601
    static constexpr int LOCK_PIECES = 5;
    static constexpr int TAG_LOCK_LABEL = 605;
    static constexpr int Z_LOCK = 1;
    static constexpr int Z_LOCK_FRONT = 2; // the second piece of the large lock
    static constexpr int Z_LOCK_LABEL = 3;
    static constexpr float LOCK_SCALE = 0.75f;
    static constexpr float LOCK_LABEL_SIZE_LARGE = 30.0f;
    static constexpr float LOCK_LABEL_SIZE_SMALL = 16.0f;
    // The lock label stays off the entry's name, which sits in the middle of
    // the button: on a large entry it follows the lock picture at the left
    // end, on a small one it takes the right end, the lock the left.
    static constexpr float LOCK_LABEL_LARGE_GAP = 42.0f; // from the lock's centre to the label's left end
    static constexpr float LOCK_LABEL_SMALL_RIGHT =
        50.0f; // from the button's right edge to the label's centre
    static constexpr int TEXT_LOCK = 22;
    static constexpr int TEXT_OP = 55;
    static constexpr int TEXT_FORK = 56;
    static constexpr int TEXT_END = 57; // + ending

    static constexpr const char* IMG_NEW = "new.png";
    static constexpr const char* IMG_LOCK = "mai_ui_lock_%02d.png";

    // Timings, in seconds.
    static constexpr float SEC_TAP_GUARD = 0.5f;
    static constexpr float SEC_LOCK_FIRST = 0.01f;
    static constexpr float SEC_LOCK_STEP = 0.1f;
    static constexpr float SEC_LOCK_FALL = 0.3f;
    static constexpr float LOCK_FALL = 120.0f;

    // One entry of the book and the two requests its tap can send.
    struct Entry {
        int tag = 0;
        DatabookLayer::DATA_TYPE type = DatabookLayer::DATA_TYPE_OP;
        int stage = 0;  // 1..STAGE_ALL for a stage story
        int number = 0; // story (0-based) or ending (0-based)
        bool large = true;
        // "ce_TransDatabookScene" [type, a, b] once bought.
        std::vector<int> replayRequest() const;
        // "ce_PopUnlockOpen" [0, key, index] while not bought.
        std::vector<int> unlockRequest() const;
    };
    // Every entry, in list order: the opening, the stage stories, the
    // branching scene, the endings.
    static std::vector<Entry> entries();
    // The entry a button tag names; false when none does.
    static bool entryForTag(int tag, Entry& out);
    static bool isReached(const GameDM& dm, const Entry& e);
    static bool isBought(const GameDM& dm, const Entry& e);
    static bool isNew(const GameDM& dm, const Entry& e);

    DatabookScrollview();
    ~DatabookScrollview() override;
    bool init() override;
    std::string getDescription() const override { return "DatabookScrollview"; }

    void initScroll();
    void checkShowNew();
    void checkShowLock();

    void setNew(int tag);
    // Badge only; the new flag stays.
    void removeNew(int tag);
    void removeOPNew();
    void removeStageNew(int stage, int story);
    void removeForkNew();
    void removeENDNew(int ending);
    void setLockLarge(int tag);
    void setLockSmall(int tag);

    void transDatabookScene(int type, int a, int b);
    void showUnlockPop(int key, int index);

    // After a purchase of (key, index): the entry's lock breaks.
    void unlockStory(int key, int index);
    void startUnlockAnimeLarge(int tag);
    void startUnlockAnimeSmall(int tag);

    engine::ScrollView* getScroll() const;
    engine::Button* getEntryButton(int tag) const;

    bool isTapEnabled = true;
    engine::Vec2 lockLargePos{70, 50};
    engine::Vec2 lockSmallPos;

private:
    void addEntry(const Entry& e, float y);
    void entryTapped(int tag);
    void clearNew(const Entry& e);
    // The tint back to white and the label gone once the pieces have fallen.
    void endUnlockAnime(int tag);
};

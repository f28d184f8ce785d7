// The collection book: a popup on the main screen with its title, the held
// medals and the list of every scene of the game. It stays open under the
// replay scene and under the purchase popups; after a purchase it updates
// the medals and breaks the bought entry's lock. Its close refreshes the
// menu badges and lets the main screen resume with its interstitial chance
// (result 2).
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <string>

class DatabookScrollview;

class DatabookPopup : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_l.png";
    static constexpr const char* IMG_MEDAL_FRAME = "frame_medal.png";

    // Children of the popup picture.
    static constexpr int TAG_TITLE = 1;
    static constexpr int Z_TITLE = 10;
    static constexpr int TAG_MEDAL_FRAME = 2;
    static constexpr int TAG_MEDAL_LABEL = 3;
    static constexpr int Z_MEDAL = 1;
    static constexpr int TAG_LIST = 4;
    static constexpr int Z_LIST = 20;
    static constexpr int Z_CLOSE = 1;

    static constexpr float TITLE_Y = 1250.0f;
    static constexpr float TITLE_SIZE = 40.0f;
    static constexpr float MEDAL_X = 582.0f;
    static constexpr float MEDAL_Y = 1180.0f;
    static constexpr float MEDAL_LABEL_X = 184.0f;
    static constexpr float MEDAL_LABEL_W = 135.0f;
    static constexpr float MEDAL_LABEL_H = 35.0f;
    static constexpr float MEDAL_LABEL_SIZE = 30.0f;
    static constexpr int TEXT_TITLE = 54;
    // What the close reports: the main screen resumes with its interstitial chance.
    static constexpr int CLOSE_RESULT = 2;

    bool init() override;
    std::string getDescription() const override { return "DatabookPopup"; }

    void initPopup();
    void initTitle();
    void initMedalCount();
    void initMenu();
    void initScroll();

    void updateMedalCount();
    // A purchase of (key, index) has ended: medals and the entry's lock.
    void unlockStory(int key, int index);

    DatabookScrollview* getScrollview() const;
};

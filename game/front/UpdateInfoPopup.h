// The maker's other apps: a heading, a line of text and three banners, each
// opening the store page of one app outside the game (the popup stays open).
// The close button closes it with 2.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include <string>

class UpdateInfoPopup : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_l.png";
    static constexpr int TAG_CLOSE = 0;
    // Banner n has tag n.
    static constexpr int TAG_BANNER_1 = 1;
    static constexpr int BANNER_COUNT = 3;
    static constexpr int TAG_HEADING = 4;
    static constexpr int TAG_BODY = 5;
    static constexpr int Z_CHILD = 1;
    static constexpr int TEXT_HEADING = 92;
    static constexpr int TEXT_BODY = 93;
    static constexpr float BANNER_Y_1 = 524.0f;
    static constexpr float BANNER_STEP = 190.0f;
    static constexpr float HEADING_Y = 990.0f;
    static constexpr float BODY_Y = 682.0f;
    static constexpr float TEXT_W = 630.0f;
    static constexpr float HEADING_H = 150.0f;
    static constexpr float BODY_H = 90.0f;
    static constexpr float FONT_SIZE_HEADING = 31.0f;
    static constexpr float FONT_SIZE_BODY = 26.0f;
    static constexpr int RESULT_CLOSE = 2;

    // The store page of banner n; any other number gives the first.
    static const char* bannerUrl(int n);

    bool init() override;
    std::string getDescription() const override { return "UpdateInfoPopup"; }

    void initPopup();
    void initMenu();
    void initContents();
    void transStore(int n);
};

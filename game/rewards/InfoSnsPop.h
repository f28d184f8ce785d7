// The share twin of the info visitor's offer: the same visitor, balloon and
// countdown, with a share button in place of the video. The visitor offers
// it only when its offers are shares rather than videos, which this game
// never sets; it is kept complete so that switch works.
#pragma once

#include "engine/event/CustomListenerGroup.h"
#include "game/rewards/OfferResultCallback.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>

class InfoSnsPop : public MMBasePopup {
public:
    // Children of the popup picture.
    static constexpr int TAG_CHARA = 0;
    static constexpr int TAG_BALLOON = 1;
    static constexpr int TAG_SHARE = 3;
    static constexpr int TAG_CLOSE = 4;
    static constexpr int TAG_COUNT_PLATE = 5;
    // Children of the balloon and of the countdown plate.
    static constexpr int TAG_BALLOON_TEXT = 2;
    static constexpr int TAG_BALLOON_GEM = 8;
    static constexpr int TAG_COUNT_TENS = 6;
    static constexpr int TAG_COUNT_UNITS = 7;
    static constexpr int Z_SHARE = 1;
    static constexpr int Z_CLOSE = 30;
    static constexpr int Z_CONTENTS = 10;

    static constexpr int TEXT_BALLOON = 70;
    // The kind of post: the visitor's share.
    static constexpr int POST_KIND = 0;

    InfoSnsPop();
    ~InfoSnsPop() override;
    bool init() override;
    void init(int figure);
    std::string getDescription() const override { return "InfoSnsPop"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initPopup();
    void initMenu();
    void initContents();
    void initCounter();

    void showCount(int seconds);
    void showCountEvent(engine::EventCustom* event);
    void forceClosePopup();

    int getFigure() const { return figure; }

    OfferResultCallback resultCallback;

private:
    engine::Node* pictureChild(int tag) const;
    void report(bool acted);

    int figure = 1;
    engine::CustomListenerGroup listeners_;
};

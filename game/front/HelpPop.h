// The game's help as a full-screen pager over the main screen: four pages,
// each a picture with a block of text, turned by a swipe or by the arrow
// buttons, with guide dots below and a close button on the last page.
// The main screen opens it from the menu and, once, by itself on the very
// first play; the close callback tells which of the two it was.
//
// The pager closes once: a second press of the close button (a double tap
// in one frame) neither calls the callback again nor removes anything.
#pragma once

#include "game/frame/GameConst.h"
#include "game/toolkit/MMBaseLayer.h"

#include <array>
#include <functional>
#include <string>

namespace engine {
class Button;
}
class MMPageView;

class HelpPop : public MMBaseLayer {
public:
    // Told whether the pager opened by itself on the first play.
    using CloseCallback = std::function<void(bool firstTime)>;

    static constexpr int TAG_BACK_LAYER = 0;
    static constexpr int Z_BACK_LAYER = 1;
    static constexpr int TAG_LEFT = 1;
    static constexpr int TAG_RIGHT = 2;
    static constexpr int TAG_CLOSE = 3;
    static constexpr int Z_BUTTON = 50;
    static constexpr int TAG_PAGE_VIEW = 4;
    static constexpr int Z_PAGE_VIEW = 10;
    static constexpr int Z_PAGE_IMAGE = 1;
    static constexpr int Z_PAGE_GUIDE = 30;

    // Page i shows picture "help_%02d.png" of entry + 1 and help text entry:
    // the fourth picture and text are left out of the pager.
    static constexpr std::array<int, MAX_HELP_PAGE> PAGE_ENTRY = {0, 1, 2, 4};

    static constexpr float SCROLL_THRESHOLD = 160.0f;
    // Places from the centre of the visible area.
    static constexpr float ARROW_X = 326.0f;
    static constexpr float CLOSE_X = 335.0f;
    static constexpr float CLOSE_Y = 580.0f;
    static constexpr float GUIDE_Y = -568.0f;
    static constexpr float GUIDE_SPACING = 60.0f;
    // The text block in the page picture's space.
    static constexpr float TEXT_X = 360.0f;
    static constexpr float TEXT_Y = 210.0f;
    static constexpr float TEXT_W = 680.0f;
    static constexpr float TEXT_H = 320.0f;
    // Latin scripts run longer than the CJK ones, so they get the smaller size.
    static constexpr float FONT_SIZE_LATIN = 24.0f;
    static constexpr float FONT_SIZE_OTHER = 28.0f;
    // The word the first page's text is filled with.
    static constexpr int TEXT_FIRST_PAGE_WORD = 3;
    // The arrows' bob: this far each way, this long each half.
    static constexpr float ARROW_BOB_DISTANCE = 5.0f;
    static constexpr float ARROW_BOB_TIME = 0.4f;

    HelpPop();
    ~HelpPop() override;

    bool init() override;
    void init(bool firstTime);
    std::string getDescription() const override { return "HelpPop"; }

    void initBackLayer();
    void initPageView();
    void initMenu();

    void setBtnVisible(bool show);
    void setArrowAnimation(int tag, bool right);
    void startArrowAnimation();
    void stopArrowAnimation();

    void pageviewCallBackEnd(engine::Ref* sender, int type);
    void pageviewCallBackMoving(engine::Ref* sender, int type);

    // The help text size for the language in force.
    static float fontSizeFor(LOCALIZE_LANG lang);
    // The picture of page i.
    static std::string pageImageName(int i);

    int pageCount = MAX_HELP_PAGE;
    int currentPage = 0;
    bool buttonsShown = false;
    bool firstTime = false;
    CloseCallback closeCallback;

private:
    engine::Button* button(int tag) const;
    MMPageView* pageView() const;
    void hideButtons();
    void turnPage(int delta);
    void closePager();

    bool closed_ = false;
};

// The holder of the special-food refill on the main screen: it opens the
// refill popup when the stock is empty, settles a refill paid with gems or
// with a watched video, and owns the rest period of the video offer.
//
// The controller, not the popup, hears the refill video's answer: it lives
// as long as the screen, so a video watched to the end refills the stock
// even when the popup was closed before the answer came. One answer is
// taken per video shown; a repeated or unasked answer is ignored.
#pragma once

#include "engine/event/CustomListenerGroup.h"

#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Layer.h"

#include <string>
#include <vector>

class ExpLRecoverPop;
class ExpLRecoverTimer;

class ExpLRecoverController : public engine::Layer {
public:
    static constexpr int TAG_POP = 0, Z_POP = 10;
    static constexpr int TAG_END_POP = 1, Z_END_POP = 10;
    static constexpr int TAG_TIMER = 2, Z_TIMER = 1;
    // From a watched video to the item-received popup.
    static constexpr float SEC_END_POP_DELAY = 0.3f;
    // How the refill was paid, for the item-received popup.
    static constexpr int KIND_ITEM = 0;
    static constexpr int KIND_MOVIE = 1;

    ExpLRecoverController();
    ~ExpLRecoverController() override;
    bool init() override;
    std::string getDescription() const override { return "ExpLRecoverController"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initExpLRecoverTimer();

    // Opens the refill popup when the stock is empty; false (and nothing
    // else) when there is food left.
    bool checkShowExpLRecoverPopup(engine::EventCustom* event = nullptr);
    void showExpLRecoverPopup(engine::EventCustom* event = nullptr);
    void closePopupGeneral(int result);
    void setExpLRecoverAllFromItem(engine::EventCustom* event);
    void setExpLRecoverAllFromMovie(engine::EventCustom* event);
    void showEndExpLRecoverPopup(int kind);
    void setExpLRecoverPopMovieTime(int seconds);
    void setExpLRecoverPopMovieEnabled();
    void setExpLRecoverTimer();

    // The popup has asked for a video; its answer is awaited.
    void startMovie();
    void movieComplete(bool watched);

    ExpLRecoverPop* getPopup() const;
    ExpLRecoverTimer* getTimer() const;
    // The refill popup or its item-received popup is open and not closing.
    bool isPopupOpen() const;

    // The video is offered (its rest period is over).
    bool movieEnabled = false;
    // A refill video is showing and its answer has not come.
    bool moviePending = false;

private:
    engine::CustomListenerGroup listeners_;
};

// The petting result after an ending: how many times the player has petted
// the heroine in all, and a share of that number that pays 3 gems.
//
// A share pays once per popup, whatever the host sends: the share button
// stays off from the press until the post's result (a failed post turns it
// on again), a posted result is paid and saved at once and then switches
// the button off for good, and a second, late or missing answer pays
// nothing more. Closing the item popup that follows the payment closes
// this popup too.
#pragma once

#include "game/toolkit/MMBasePopup.h"

#include "engine/event/CustomListenerGroup.h"

#include <string>

namespace engine {
class EventCustom;
}

class NadeNadePop : public MMBasePopup {
public:
    static constexpr const char* IMG_POPUP = "popup_m.png";
    static constexpr const char* IMG_SHARE = "sns99.png";

    // Children of the popup picture.
    static constexpr int TAG_IMAGE = 0;
    static constexpr int Z_IMAGE = 10;
    static constexpr int TAG_TITLE = 1;
    static constexpr int TAG_COUNT = 2;
    static constexpr int TAG_NOTE = 4;
    static constexpr int Z_TEXT = 30;
    static constexpr int TAG_CLOSE = 5;
    static constexpr int TAG_SHARE = 6;
    static constexpr int Z_MENU = 20;
    // Child of the popup itself.
    static constexpr int TAG_GET_POP = 7;
    static constexpr int Z_GET_POP = 50;

    static constexpr float IMAGE_Y = 367.0f;
    static constexpr float IMAGE_SCALE = 0.6f;
    static constexpr float TITLE_X = 139.0f;
    static constexpr float TITLE_Y = 674.0f;
    static constexpr float TITLE_SIZE = 30.0f;
    static constexpr float COUNT_Y = 624.0f;
    static constexpr float COUNT_SIZE = 40.0f;
    static constexpr float NOTE_Y = 50.0f;
    static constexpr float NOTE_SIZE = 28.0f;
    static constexpr float SHARE_Y = 132.0f;
    static constexpr float SEC_GET_POP = 0.2f;

    // Lines of the text table.
    static constexpr int TEXT_NAME = 0;
    static constexpr int TEXT_TITLE = 47;
    static constexpr int TEXT_COUNT = 48;
    static constexpr int TEXT_NOTE = 49;

    // The post kind that carries the petting count.
    static constexpr int POST_KIND_PETTING = 1;

    NadeNadePop();
    ~NadeNadePop() override;
    bool init() override;
    std::string getDescription() const override { return "NadeNadePop"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initPopup();
    void initImage();
    void initMenu();
    void initText();

    // The title and the count line for a petting count.
    static std::string titleText();
    static std::string countText(int count);

    void onShare();
    void callbackTwitter(engine::EventCustom* event);
    void callbackTwitter(bool posted);
    void showGetPop();
    void closeGetPop(int result);
    // The share button's state.
    void setMenuEnabled(bool on);
    engine::Button* getShareButton() const;

    // No post is waiting: a press may start one.
    bool isShareReady = true;
    // The share has been paid; nothing more is paid by this popup.
    bool isPaid = false;
    int tapCount = 0;

private:
    engine::CustomListenerGroup listeners_;
};

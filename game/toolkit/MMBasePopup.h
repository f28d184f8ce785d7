// The base of every popup. A popup is a layer its owner adds on top of a
// screen: a full-screen backdrop (tag 300) holds the popup picture (tag
// 301), and the subclass builds its texts and buttons on the picture. The
// base gives modal touch swallowing, the show animations, the animated close
// that hands an int result to the owner's closeCallback, the immediate close
// and the animated entrance of a close button.
//
// A popup closes once: the first startClosePopup, endClosePopupPre,
// closePopup or touchEnd close wins, later ones are ignored, and from that
// moment the buttons on the picture no longer take touches and the show
// does not start again, so an owner's callback never runs twice. The popup
// is kept alive while its callback runs, so the owner may open the next
// popup from it.
#pragma once

#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

#include <functional>
#include <string>

// Receives the close result; its meaning belongs to the popup's owner.
using PopupCloseCallback = std::function<void(int)>;

class MMBasePopup : public engine::Layer {
public:
    // 1 is modal (touches swallowed); any other value registers no listener.
    using ModalType = int;
    // 0 scale up, 1 drop in from the top, 2 slide in from the right, 3 fade
    // in, 4 appear at once.
    using ShowType = int;

    static constexpr ModalType MODAL_TYPE_MODAL = 1;
    static constexpr ShowType SHOW_TYPE_SCALE = 0;
    static constexpr ShowType SHOW_TYPE_TOP = 1;
    static constexpr ShowType SHOW_TYPE_RIGHT = 2;
    static constexpr ShowType SHOW_TYPE_FADE = 3;
    static constexpr ShowType SHOW_TYPE_NORMAL = 4;

    static constexpr int TAG_BACK_LAYER = 300;
    static constexpr int TAG_POPUP = 301;
    static constexpr int TAG_CLOSE_BUTTON = 302;
    static constexpr int Z_BACK_LAYER = 1;
    static constexpr int Z_POPUP = 1;
    static constexpr int Z_CLOSE_BUTTON = 100;

    // The shrink of the animated close.
    static constexpr float CLOSE_DURATION = 0.2f;
    static constexpr float CLOSE_SCALE = 0.1f;
    // The scale-up show: from 0.1 to the peak, then to the final scale, each step this long.
    static constexpr float SHOW_SCALE_START = 0.1f;
    static constexpr float SHOW_SCALE_STEP = 0.2f;

    // Tag of the running show animation on the picture.
    static constexpr int ACTION_TAG_SHOW = 3010;

    MMBasePopup();
    ~MMBasePopup() override;

    bool init() override;
    // The layer's init, then the modal type; 1 makes the popup modal.
    bool init(ModalType t);

    virtual ModalType getModalType() const { return modalType; }
    virtual void setModalType(ModalType t) { modalType = t; }
    virtual ShowType getShowType() const { return showType; }
    virtual void setShowType(ShowType t) { showType = t; }

    // Swallows every touch that reaches the popup layer. Calling it again
    // replaces the listener made before.
    void setModal();
    void removeModal();

    // The backdrop: a colour layer of the visible size, hidden until shown.
    engine::LayerColor* setBackLayerColor(const engine::Color4B& c);
    engine::Sprite* setBackLayerImage(const std::string& file);
    // The popup picture on the backdrop, placed for show type t; y other
    // than 0 puts it at that height. Hidden until shown.
    engine::Sprite* setPopup(const std::string& name, bool fromFrame, ShowType t, float y);
    engine::Sprite* getPopup() const;

    void startShowPopup();
    // Runs at the end of every show animation.
    virtual void endShowPopup() {}
    // Backdrop and picture at once, at scale 1, without endShowPopup.
    void showPopup();
    void hidePopup();

    // The animated close: the picture shrinks, then the popup hides, reports
    // result to closeCallback and removes itself.
    void startClosePopup(int result);
    // The close without the shrink.
    void endClosePopupPre(int result);
    virtual void endClosePopup();
    // Immediate close: hides, reports 1, removes itself (endClosePopup is not called).
    void closePopup();
    // Whether a close has started; buttons of subclasses ignore presses then.
    bool isClosing() const { return closing; }

    // A close button on the picture (z 100, tag 302) that closes with 0.
    engine::Button* setCloseButton(const engine::Vec2& pos, const std::string& normal,
                                   const std::string& pressed);
    engine::Button* getCloseButton() const;
    // The popups' usual close button (MMUI::createButtonPopClose) on the
    // picture, at its top-right corner or at pos: a release, unless a close
    // has begun, plays the button sound and closes with result, or runs
    // onPress instead. Null when the popup has no picture.
    engine::Button* addCloseButton(int result, int z, int tag);
    engine::Button* addCloseButton(const engine::Vec2& pos, int result, int z, int tag);
    engine::Button* addCloseButton(std::function<void()> onPress, int z, int tag);
    // A picture file laid over the popup's picture at its bottom-left corner
    // (the popup's title and decoration). Null when the popup has no picture.
    engine::Sprite* addPopupOverlay(const std::string& name, int z);
    // The close button flies in after delay: the default one, or the
    // picture's child with tag when useDefaultTag is false.
    void showCloseButtonAction(float delay, bool useDefaultTag, int tag);

    // Neither is called by the base: the popup has no listener of its own
    // for touches outside the picture. touchEnd closes with 1 when
    // isOutsideClose is set, so a popup that wants to close on an outside
    // touch sets the flag and calls it from a listener it registers itself.
    virtual void touchBegan(engine::Touch* touch);
    virtual void touchEnd(engine::Touch* touch);

    // Played when the animated close starts; empty plays nothing.
    std::string closeSound;
    PopupCloseCallback closeCallback;
    bool isOutsideClose = false;

protected:
    ModalType modalType = 0;
    ShowType showType = SHOW_TYPE_SCALE;
    engine::RefPtr<engine::EventListenerTouchOneByOne> modalListener;
    // Peak scale of show type 0, and duration of show types 1 to 3.
    float showParamA = 1.3f;
    // Final scale of show type 0.
    float showParamB = 1.0f;

private:
    engine::Button* attachCloseButton(engine::RefPtr<engine::Button> button, std::function<void()> onPress,
                                      int z, int tag);
    // Marks the popup closing and switches off the buttons on the picture;
    // false when a close had already started.
    bool beginClose();
    // Hides, reports result, then leaves the scene graph.
    void finishClose(int result, bool viaEndClosePopup);

    bool closing = false;
};

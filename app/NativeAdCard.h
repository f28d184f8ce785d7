// The desktop's stand-in native ad: a plain card drawn over the game in the
// rectangle the popup keeps for its ad, with an "Ad" badge, a title line and
// a button shape, so that the place reads as an ad and not as a hole. It
// takes no touches: the popup underneath works as it does on a phone, where
// the ad is a view of its own.
#pragma once

#include "app/ModalPanel.h"
#include "host/NativeAdPresenter.h"

namespace app {

class NativeAdCard : public host::NativeAdPresenter {
public:
    ~NativeAdCard() override;
    void present(const std::array<int, 4>& rect) override;
    void dismiss() override;

    bool isShowing() const { return panel_ && panel_->isOpen(); }
    // The card's place in design points (origin bottom-left), while shown.
    engine::Rect area() const { return area_; }

    // Frame pixels, y from the top, to design points, y from the bottom.
    static engine::Rect toDesign(const std::array<int, 4>& rect);

private:
    engine::RefPtr<ModalPanel> panel_;
    engine::Rect area_;
};

} // namespace app

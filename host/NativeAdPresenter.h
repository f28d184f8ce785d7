// What the desktop native-ad service needs from the app: something that
// draws a stand-in ad card in a rectangle of the frame and takes it down.
#pragma once

#include <array>

namespace host {

class NativeAdPresenter {
public:
    virtual ~NativeAdPresenter() = default;

    // rect: { x, y, width, height } in frame pixels, y from the top edge.
    // A second present moves the card.
    virtual void present(const std::array<int, 4>& rect) = 0;
    virtual void dismiss() = 0;
};

} // namespace host

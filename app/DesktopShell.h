// The desktop's side of the host services: installs the desktop services and
// gives them what they show through (the stand-in ads, the store confirm,
// reminders when due, the window shaking for a vibration, a notice when
// progress cannot be saved, and where a post was written).
#pragma once

#include "app/NativeAdCard.h"
#include "app/NotificationBanner.h"
#include "app/PurchaseConfirmOverlay.h"
#include "app/SaveFailureNotice.h"
#include "app/VideoAdOverlay.h"

#include <cstdint>
#include <memory>

namespace engine {
class SdlBackend;
}

namespace app {

class DesktopShell {
public:
    // Reminders are looked for this often (seconds).
    static constexpr int64_t kNotificationPoll = 1;

    void install(engine::SdlBackend& backend);
    // Once a frame: a failed save's notice and the reminders that have come due.
    void frame();

private:
    std::shared_ptr<VideoAdOverlay> ads_ = std::make_shared<VideoAdOverlay>();
    std::shared_ptr<NativeAdCard> nativeAd_ = std::make_shared<NativeAdCard>();
    std::shared_ptr<PurchaseConfirmOverlay> store_ = std::make_shared<PurchaseConfirmOverlay>();
    NotificationBanner banner_;
    SaveFailureNotice saveFailures_;
    int64_t nextPoll_ = 0;
};

} // namespace app

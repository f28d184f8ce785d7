// The desktop's side of the host services: installs the desktop services and
// gives them what they show through (the stand-in ads, the store confirm,
// reminders when due, the window shaking for a vibration).
#pragma once

#include "app/NativeAdCard.h"
#include "app/NotificationBanner.h"
#include "app/PurchaseConfirmOverlay.h"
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
    // Once a frame: shows the reminders that have come due.
    void frame();

private:
    std::shared_ptr<VideoAdOverlay> ads_ = std::make_shared<VideoAdOverlay>();
    std::shared_ptr<NativeAdCard> nativeAd_ = std::make_shared<NativeAdCard>();
    std::shared_ptr<PurchaseConfirmOverlay> store_ = std::make_shared<PurchaseConfirmOverlay>();
    NotificationBanner banner_;
    int64_t nextPoll_ = 0;
};

} // namespace app

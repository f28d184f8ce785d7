/*
 * Wires the shell's presenters and hooks into the desktop services and the backend once, after
 * which the backend's frame hook drives the reminder polling.
 */
#include "app/DesktopShell.h"

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Clock.h"
#include "host/Services.h"
#include "host/desktop/DesktopActivity.h"
#include "host/desktop/DesktopNativeAds.h"
#include "host/desktop/DesktopPurchasePlugin.h"
#include "host/desktop/DesktopVideoAds.h"

namespace app {

void DesktopShell::install(engine::SdlBackend& backend)
{
    const host::DesktopServices s = host::Services::useDesktop();
    if (s.videoAds) s.videoAds->setPresenter(ads_);
    if (s.nativeAds) s.nativeAds->setPresenter(nativeAd_);
    if (s.purchase) s.purchase->setPresenter(store_);
    if (s.activity) s.activity->setVibrateHook([&backend](int ms) { backend.shakeWindow(ms); });
    // The hook holds a bare pointer to this shell, so the shell must stay alive for as long as the
    // backend runs frames.
    backend.setFrameHook([this] { frame(); });
}

void DesktopShell::frame()
{
    const int64_t now = engine::Clock::instance().wallSecondsInt();
    // A clock moved back by the player must not hold the reminders up.
    if (now < nextPoll_ && nextPoll_ - now <= kNotificationPoll) return;
    // After a poll at 100 the next is due at 101; a clock set back to 50 leaves a gap of 51, more
    // than the interval, so it polls at once.
    nextPoll_ = now + kNotificationPoll;
    for (const auto& n : host::Services::notifications().popDue(now))
        banner_.show(n.text);
}

} // namespace app

// Where the game finds the host services. Each starts as its scripted
// implementation, so tests need no set-up; the desktop program installs the
// desktop ones with useDesktop() and wires their presenters and hooks.
// Ask for a service at each use rather than keeping the reference: setting
// a service destroys the one it replaces.
#pragma once

#include "host/Activity.h"
#include "host/LocalNotifications.h"
#include "host/NativeAds.h"
#include "host/PurchasePlugin.h"
#include "host/VideoAds.h"

#include <memory>

namespace host {

class DesktopActivity;
class DesktopNotifications;
class DesktopVideoAds;
class DesktopNativeAds;
class DesktopPurchasePlugin;

// The desktop services just installed, for the app to wire.
struct DesktopServices {
    DesktopActivity* activity = nullptr;
    DesktopNotifications* notifications = nullptr;
    DesktopVideoAds* videoAds = nullptr;
    DesktopNativeAds* nativeAds = nullptr;
    DesktopPurchasePlugin* purchase = nullptr;
};

class Services {
public:
    static Activity& activity();
    static LocalNotifications& notifications();
    static VideoAds& videoAds();
    static NativeAds& nativeAds();
    static PurchasePlugin& purchase();

    // An empty pointer puts back a fresh scripted service.
    static void setActivity(std::unique_ptr<Activity> service);
    static void setNotifications(std::unique_ptr<LocalNotifications> service);
    static void setVideoAds(std::unique_ptr<VideoAds> service);
    static void setNativeAds(std::unique_ptr<NativeAds> service);
    static void setPurchase(std::unique_ptr<PurchasePlugin> service);

    // Fresh scripted services for every slot (between tests and runs).
    static void useScripted();
    static DesktopServices useDesktop();
};

} // namespace host

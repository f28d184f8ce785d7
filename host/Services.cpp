/*
 * Holds one process-wide slot for each host service and hands out a reference to whatever sits in
 * it. A slot that is empty when asked, or is set to null, builds its scripted service, so a getter
 * has an object to return. useDesktop() fills all five slots and returns pointers of the concrete
 * types; the slots still own the objects, so such a pointer dangles once its slot is set again.
 */
#include "host/Services.h"

#include "host/desktop/DesktopActivity.h"
#include "host/desktop/DesktopNativeAds.h"
#include "host/desktop/DesktopNotifications.h"
#include "host/desktop/DesktopPurchasePlugin.h"
#include "host/desktop/DesktopVideoAds.h"
#include "host/scripted/ScriptedActivity.h"
#include "host/scripted/ScriptedNativeAds.h"
#include "host/scripted/ScriptedNotifications.h"
#include "host/scripted/ScriptedPurchasePlugin.h"
#include "host/scripted/ScriptedVideoAds.h"

namespace host {

namespace {

// Scripted must derive from Interface and be constructible without arguments, since both methods
// build it that way.
template <class Interface, class Scripted> struct Slot {
    std::unique_ptr<Interface> service;

    Interface& get()
    {
        // Built at the first request, so a slot that is given another service before anyone asks
        // does not construct a scripted one.
        if (!service) service = std::make_unique<Scripted>();
        return *service;
    }
    // The replacement is complete before the assignment destroys the old service, so for a moment
    // both are alive.
    void set(std::unique_ptr<Interface> s) { service = s ? std::move(s) : std::make_unique<Scripted>(); }
};

Slot<Activity, ScriptedActivity> activitySlot;
Slot<LocalNotifications, ScriptedNotifications> notificationSlot;
Slot<VideoAds, ScriptedVideoAds> videoSlot;
Slot<NativeAds, ScriptedNativeAds> nativeSlot;
Slot<PurchasePlugin, ScriptedPurchasePlugin> purchaseSlot;

// The raw pointer is read before the move, because the local one is empty afterwards. Returning T
// rather than the interface gives the caller the set-up methods that only the concrete class has.
template <class T, class S> T* install(S& slot)
{
    auto service = std::make_unique<T>();
    T* raw = service.get();
    slot.set(std::move(service));
    return raw;
}

} // namespace

Activity& Services::activity()
{
    return activitySlot.get();
}
LocalNotifications& Services::notifications()
{
    return notificationSlot.get();
}
VideoAds& Services::videoAds()
{
    return videoSlot.get();
}
NativeAds& Services::nativeAds()
{
    return nativeSlot.get();
}
PurchasePlugin& Services::purchase()
{
    return purchaseSlot.get();
}

void Services::setActivity(std::unique_ptr<Activity> s)
{
    activitySlot.set(std::move(s));
}
void Services::setNotifications(std::unique_ptr<LocalNotifications> s)
{
    notificationSlot.set(std::move(s));
}
void Services::setVideoAds(std::unique_ptr<VideoAds> s)
{
    videoSlot.set(std::move(s));
}
void Services::setNativeAds(std::unique_ptr<NativeAds> s)
{
    nativeSlot.set(std::move(s));
}
void Services::setPurchase(std::unique_ptr<PurchasePlugin> s)
{
    purchaseSlot.set(std::move(s));
}

void Services::useScripted()
{
    // Null makes the slot build its replacement now, not at the next request, so the old services
    // are gone when this returns.
    setActivity(nullptr);
    setNotifications(nullptr);
    setVideoAds(nullptr);
    setNativeAds(nullptr);
    setPurchase(nullptr);
}

DesktopServices Services::useDesktop()
{
    DesktopServices out;
    out.activity = install<DesktopActivity>(activitySlot);
    out.notifications = install<DesktopNotifications>(notificationSlot);
    out.videoAds = install<DesktopVideoAds>(videoSlot);
    out.nativeAds = install<DesktopNativeAds>(nativeSlot);
    out.purchase = install<DesktopPurchasePlugin>(purchaseSlot);
    return out;
}

} // namespace host

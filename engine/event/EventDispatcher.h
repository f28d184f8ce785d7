// Delivers custom events, touches, keys and accelerometer readings to the
// registered listeners. Owned by the director.
//
// Every dispatch runs over a snapshot of the listeners: one removed during
// the dispatch is not called, one added is not called before the next
// dispatch, and dispatching from inside a listener works.
// Listeners on a node are skipped while that node is not running, and are
// removed when the node is destroyed. While the director runs a transition
// no touch or key is delivered; custom events and readings still are.
// Touches and keys go to the listeners in this order: fixed priority < 0
// (lowest first), then scene-graph listeners in reverse drawing order of
// their nodes (overlays first, then the running scene; the newest sibling at
// the same z first, children drawn above their parent before it), then fixed
// priority >= 0.
#pragma once

#include "engine/base/Value.h"
#include "engine/event/EventListener.h"
#include "engine/event/EventListenerAcceleration.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class EventDispatcher {
public:
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // A fixed-priority (1) listener for the named custom event; the handle is
    // what removeEventListener takes.
    EventListenerCustom* addCustomEventListener(const std::string& name, EventListenerCustom::Callback cb);

    void removeEventListener(EventListener* listener);
    // Every listener of that name, whoever registered it.
    void removeCustomEventListeners(const std::string& name);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();

    void dispatchCustomEvent(const std::string& name, Value data = {});
    void dispatchEvent(EventCustom* event);

    // Input from the backends and the script runner.
    void dispatchTouch(TouchPhase phase, int id, Vec2 designPoint);
    void dispatchKey(int keyCode, bool pressed);
    void dispatchAcceleration(double x, double y, double z, double timestamp);

    // The backend sends readings only while this is on; readings that come
    // while it is off are dropped.
    void setAccelerometerEnabled(bool on) { accelerometer_ = on; }
    bool isAccelerometerEnabled() const { return accelerometer_; }

    size_t listenerCount() const { return listeners_.size(); }
    size_t listenerCount(EventListener::Type type) const;

private:
    void add(EventListener* listener);
    bool callable(const EventListener* l) const;
    // Listeners of one type in delivery order.
    std::vector<RefPtr<EventListener>> ordered(EventListener::Type type) const;
    // The same for the touch listeners that claimed finger `claimedBy`, of
    // those registered as `claimers` (a slide's moves reach only those, and
    // most have one, which needs no walk of the whole tree).
    std::vector<RefPtr<EventListener>> ordered(EventListener::Type type, int claimedBy,
                                               const std::vector<uint64_t>& claimers) const;
    // `candidates` (in registration order) in delivery order.
    std::vector<RefPtr<EventListener>> arranged(std::vector<RefPtr<EventListener>> candidates) const;

    std::vector<RefPtr<EventListener>> listeners_; // by registration order
    std::map<int, RefPtr<Touch>> touches_;
    // The registration numbers of the listeners that claimed each finger
    // down, so that its moves need not look at every listener.
    std::map<int, std::vector<uint64_t>> claimers_;
    uint64_t nextOrder_ = 0;
    bool accelerometer_ = false;
};

} // namespace engine

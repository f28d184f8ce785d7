// One-by-one touches. onTouchBegan answers whether the listener takes the
// touch; a listener that took it gets that touch's moves and its end or
// cancel. A swallowing listener that takes a touch hides it from the
// listeners after it.
#pragma once

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"

#include <functional>
#include <set>

namespace engine {

class EventListenerTouchOneByOne : public EventListener {
public:
    static RefPtr<EventListenerTouchOneByOne> create()
    {
        return RefPtr<EventListenerTouchOneByOne>(new (std::nothrow) EventListenerTouchOneByOne());
    }
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }
    bool hasClaimed(int touchId) const { return claimed_.count(touchId) != 0; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool swallow_ = false;
    std::set<int> claimed_;
};

} // namespace engine

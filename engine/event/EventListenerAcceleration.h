// Accelerometer readings (x, y, z in g, with a timestamp), delivered while
// the accelerometer is switched on.
#pragma once

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"

#include <functional>

namespace engine {

class EventListenerAcceleration : public EventListener {
public:
    using Callback = std::function<void(Acceleration*, Event*)>;
    static RefPtr<EventListenerAcceleration> create(Callback cb)
    {
        RefPtr<EventListenerAcceleration> l(new (std::nothrow) EventListenerAcceleration());
        if (l) l->onAcceleration = std::move(cb);
        return l;
    }
    Callback onAcceleration;

private:
    EventListenerAcceleration() : EventListener(Type::Acceleration) {}
};

} // namespace engine

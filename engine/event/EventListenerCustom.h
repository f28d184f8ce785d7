// Hears custom events of one name.
#pragma once

#include "engine/event/EventCustom.h"
#include "engine/event/EventListener.h"

#include <functional>
#include <string>

namespace engine {

// Pairs one event name with one callback. The name is set in create and has no setter, while
// onEvent stays public and can be replaced at any time.
class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;
    static RefPtr<EventListenerCustom> create(const std::string& name, Callback cb)
    {
        // A failed allocation yields an empty handle instead of throwing.
        RefPtr<EventListenerCustom> l(new (std::nothrow) EventListenerCustom());
        if (l) {
            l->name_ = name;
            l->onEvent = std::move(cb);
        }
        return l;
    }
    const std::string& getEventName() const { return name_; }
    Callback onEvent;

private:
    EventListenerCustom() : EventListener(Type::Custom) {}
    std::string name_;
};

} // namespace engine

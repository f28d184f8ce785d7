// Key presses and releases, by key code (KeyCode::BACK is the Back key).
#pragma once

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"

#include <functional>

namespace engine {

class EventListenerKeyboard : public EventListener {
public:
    static RefPtr<EventListenerKeyboard> create()
    {
        return RefPtr<EventListenerKeyboard>(new (std::nothrow) EventListenerKeyboard());
    }
    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

} // namespace engine

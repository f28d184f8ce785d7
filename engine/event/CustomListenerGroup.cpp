/*
 * Registers custom listeners with the director's dispatcher and keeps a counted handle to each, so
 * clear() can unregister exactly those; a registration that yields no listener is not recorded.
 */
#include "engine/event/CustomListenerGroup.h"

#include "engine/scene/Director.h"

namespace engine {

void CustomListenerGroup::add(const std::string& name, EventListenerCustom::Callback cb)
{
    if (auto* listener =
            Director::getInstance()->getEventDispatcher()->addCustomEventListener(name, std::move(cb)))
        listeners_.emplace_back(listener);
}

void CustomListenerGroup::clear()
{
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    for (auto& listener : listeners_)
        dispatcher->removeEventListener(listener.get());
    listeners_.clear();
}

} // namespace engine

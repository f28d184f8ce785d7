// The custom-event listeners one object registered, removed together by
// their own handles, never by name: another screen may already listen to
// the same names. The handles are held, so a removed listener's address is
// never taken for a new one's. Cleared when the group goes.
#pragma once

#include "engine/base/Ref.h"
#include "engine/event/EventListenerCustom.h"

#include <string>
#include <vector>

namespace engine {

class CustomListenerGroup {
public:
    CustomListenerGroup() = default;
    ~CustomListenerGroup() { clear(); }
    CustomListenerGroup(const CustomListenerGroup&) = delete;
    CustomListenerGroup& operator=(const CustomListenerGroup&) = delete;

    // Registers cb under name on the director's dispatcher.
    void add(const std::string& name, EventListenerCustom::Callback cb);
    // Removes every listener of the group.
    void clear();
    bool empty() const { return listeners_.empty(); }

private:
    std::vector<RefPtr<EventListenerCustom>> listeners_;
};

} // namespace engine

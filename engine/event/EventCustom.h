// A custom event: a name and a payload of none, bool, int or a list of ints
// (a Value holding a ValueVector of ints).
#pragma once

#include "engine/base/Value.h"
#include "engine/event/Event.h"

#include <string>

namespace engine {

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, Value data = {})
        : Event(Type::Custom), name_(std::move(name)), data_(std::move(data))
    {
    }
    const std::string& getEventName() const { return name_; }
    const Value& getUserData() const { return data_; }
    void setUserData(Value v) { data_ = std::move(v); }

private:
    std::string name_;
    Value data_;
};

} // namespace engine

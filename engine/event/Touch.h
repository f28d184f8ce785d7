// One finger on the screen, in design coordinates (origin bottom-left).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch : public Ref {
public:
    // All three points start equal, so the delta is zero until the first moveTo.
    Touch(int id, Vec2 p) : id_(id), start_(p), previous_(p), location_(p) {}
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Saves the old location before overwriting it: from (10, 10), moveTo (13, 14) gives a delta
    // of (3, 4).
    void moveTo(Vec2 p)
    {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_;
    Vec2 start_, previous_, location_;
};

} // namespace engine

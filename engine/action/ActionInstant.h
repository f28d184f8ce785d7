// Actions that happen at once: calls, showing and hiding, placing, and
// removing the node from its parent.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

#include <functional>

namespace engine {

class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    bool init() { return true; }
    bool init(std::function<void()> fn);
    void update(float t) override;

private:
    std::function<void()> fn_;
};

// A call that gets the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> fn);
    bool init() { return true; }
    bool init(std::function<void(Node*)> fn);
    void update(float t) override;

private:
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    bool init() { return true; }
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    bool init() { return true; }
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static RefPtr<Place> create(const Vec2& position);
    bool init() { return true; }
    bool init(const Vec2& position);
    void update(float t) override;

private:
    Vec2 position_;
};

// Removes the node from its parent, by default stopping its actions and schedules.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);
    bool init() { return true; }
    bool init(bool cleanup);
    void update(float t) override;

private:
    bool cleanup_ = true;
};

} // namespace engine

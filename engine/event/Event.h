// What a listener is handed: the kind of event, and a way to stop it from
// reaching the listeners after this one.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class Node;

class Event {
public:
    enum class Type { Touch, Keyboard, Acceleration, Custom };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (scene-graph listeners only).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

// Key codes as the keyboard listeners see them.
struct KeyCode {
    static constexpr int NONE = 0;
    static constexpr int BACK = 6; // Escape or Backspace on the desktop
    static constexpr int MENU = 15;
    static constexpr int ENTER = 35;
    static constexpr int SPACE = 59;
};

struct Acceleration {
    double x = 0, y = 0, z = 0; // in g
    double timestamp = 0;       // seconds
};

} // namespace engine

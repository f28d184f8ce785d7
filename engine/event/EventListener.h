// The base of every listener. A listener is registered with the dispatcher
// either on a node (scene-graph priority: heard while the node is running,
// in reverse drawing order) or with a fixed priority (lower numbers first;
// negative ones before the scene-graph listeners, others after them).
#pragma once

#include "engine/base/Ref.h"

#include <cstdint>

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { Custom, TouchOneByOne, Keyboard, Acceleration };

    Type getType() const { return type_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool init() { return true; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t order_ = 0; // registration order
};

} // namespace engine

// A full-screen container: the visible size, placed by its origin. It offers
// the four one-by-one touch handlers for subclasses that bind a listener to
// them (the layer registers none by itself).
#pragma once

#include "engine/event/Event.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static RefPtr<Layer> create();
    bool init() override;
    std::string getDescription() const override { return "Layer"; }

    virtual bool onTouchBegan(Touch* touch, Event* event) { return false; }
    virtual void onTouchMoved(Touch* touch, Event* event) {}
    virtual void onTouchEnded(Touch* touch, Event* event) {}
    virtual void onTouchCancelled(Touch* touch, Event* event) {}
};

} // namespace engine

// A node that clips what its children draw to its own content rectangle
// (its bounding box on screen), for scrolling areas.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class ClippingRect : public Node {
public:
    static RefPtr<ClippingRect> create(const Size& size);
    bool init() override { return Node::init(); }
    bool init(const Size& size);
    std::string getDescription() const override { return "ClippingRect"; }
    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }
    void visit(DrawList& list, const AffineTransform& parentToWorld) override;

private:
    bool clipping_ = true;
};

} // namespace engine

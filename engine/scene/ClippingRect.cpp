/*
 * Draws a node and its children between a clip push and its matching pop, or without a clip when
 * clipping is off.
 */
#include "engine/scene/ClippingRect.h"

#include "engine/render/DrawList.h"

namespace engine {

RefPtr<ClippingRect> ClippingRect::create(const Size& size)
{
    return makeRef<ClippingRect>(size);
}

bool ClippingRect::init(const Size& size)
{
    if (!Node::init()) return false;
    setContentSize(size);
    return true;
}

void ClippingRect::visit(DrawList& list, const AffineTransform& parentToWorld)
{
    if (!visible_) return;
    if (!clipping_) {
        Node::visit(list, parentToWorld);
        return;
    }
    // Only the clip needs the node's own transform; Node::visit() is given the parent's.
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    list.pushClip(world.applyToRect(Rect(0, 0, size_.width, size_.height)));
    Node::visit(list, parentToWorld);
    list.popClip();
}

} // namespace engine

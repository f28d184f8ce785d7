/*
 * Paints an optional flat background and, when clipping is on, brackets the base class's visit
 * with a clip rectangle.
 */
#include "engine/ui/Layout.h"

#include "engine/render/DrawList.h"

namespace engine {

RefPtr<Layout> Layout::create()
{
    return makeRef<Layout>();
}

bool Layout::init()
{
    return Widget::init();
}

Rect Layout::getWorldRect() const
{
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}

void Layout::visit(DrawList& list, const AffineTransform& parentToWorld)
{
    if (!visible_) return;
    if (!clipping_) {
        Widget::visit(list, parentToWorld);
        return;
    }
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    // The base visit below still gets parentToWorld, because world already has this node's own
    // transform in it.
    list.pushClip(world.applyToRect(Rect(0, 0, size_.width, size_.height)));
    Widget::visit(list, parentToWorld);
    list.popClip();
}

void Layout::draw(DrawList& list, const AffineTransform& nodeToWorld)
{
    if (bgType_ != BackGroundColorType::SOLID) return;
    const Color3B c = getDisplayedColor();
    // Opacities multiply as fractions of 255, rounded down: 110 under a displayed 128 gives 110 *
    // 128 / 255 = 55.
    const auto a = static_cast<uint8_t>(bgOpacity_ * getDisplayedOpacity() / 255);
    const Color3B tint(static_cast<uint8_t>(bgColor_.r * c.r / 255),
                       static_cast<uint8_t>(bgColor_.g * c.g / 255),
                       static_cast<uint8_t>(bgColor_.b * c.b / 255));
    list.addRect(nodeToWorld, Rect(0, 0, size_.width, size_.height), Color4B(tint, a));
}

} // namespace engine

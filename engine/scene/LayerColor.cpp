/*
 * Fills the layer's content rectangle with one flat colour. The given colour is split into the
 * node's colour and opacity, so that draw() can read both back with the parents' cascade applied.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"

namespace engine {

RefPtr<LayerColor> LayerColor::create(const Color4B& color)
{
    Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height)
{
    return makeRef<LayerColor>(color, width, height);
}

bool LayerColor::init(const Color4B& color, float width, float height)
{
    if (!Layer::init()) return false;
    setColor(color.rgb());
    setOpacity(color.a);
    // Replaces the visible size set by Layer::init(), so it has to come after that call.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(DrawList& list, const AffineTransform& nodeToWorld)
{
    const uint8_t alpha = getDisplayedOpacity();
    if (alpha == 0) return;
    list.addRect(nodeToWorld, Rect(0, 0, size_.width, size_.height), Color4B(getDisplayedColor(), alpha));
}

} // namespace engine

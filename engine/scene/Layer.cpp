/*
 * Builds a layer as a plain node fitted to the visible area.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Scene.h"

namespace engine {

RefPtr<Layer> Layer::create()
{
    return makeRef<Layer>();
}

bool Layer::init()
{
    if (!Node::init()) return false;
    fitToVisibleArea(*this);
    return true;
}

} // namespace engine

/*
 * Sets up a scene as a node fitted to the visible area.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

RefPtr<Scene> Scene::create()
{
    return makeRef<Scene>();
}

bool Scene::init()
{
    if (!Node::init()) return false;
    fitToVisibleArea(*this);
    return true;
}

void fitToVisibleArea(Node& node)
{
    node.setIgnoreAnchorPointForPosition(true);
    // Placement ignores this anchor, but it makes rotation and scale pivot on the centre.
    node.setAnchorPoint(Vec2(0.5f, 0.5f));
    node.setContentSize(Director::getInstance()->getVisibleSize());
}

} // namespace engine

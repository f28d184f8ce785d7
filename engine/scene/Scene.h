// The root of a screen. Its content size is the visible size and its
// position places its origin (the anchor is ignored for placement).
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static RefPtr<Scene> create();
    bool init() override;
    std::string getDescription() const override { return "Scene"; }
};

// Gives a full-screen container (a scene, a layer) the visible size, placed
// by its origin.
void fitToVisibleArea(Node& node);

} // namespace engine

// The scene graph as JSON, for scripts and tests: every node as
// {"class","tag","z","visible","x","y","w","h","sx","sy","rot","opacity",
//  "picture","text","children":[...]}, children in drawing order.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace app {

class TreeDump {
public:
    static nlohmann::json node(const engine::Node& node);
    // The director's scene stack, bottom first, so the running scene is last
    // (during a fade the transition comes last).
    static nlohmann::json sceneStack();
};

} // namespace app

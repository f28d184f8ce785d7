/*
 * Turns a node and everything under it into nested JSON by recursion, and does so for each scene
 * on the director's stack. It only reads: children are sorted in a separate list of pointers, so a
 * dump leaves the scene's own order alone. Hidden nodes are listed too.
 */
#include "app/TreeDump.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace app {

using nlohmann::json;

json TreeDump::node(const engine::Node& n)
{
    json j;
    j["class"] = n.getDescription();
    j["tag"] = n.getTag();
    j["z"] = n.getLocalZOrder();
    j["visible"] = n.isVisible();
    j["x"] = n.getPositionX();
    j["y"] = n.getPositionY();
    j["w"] = n.getContentSize().width;
    j["h"] = n.getContentSize().height;
    j["sx"] = n.getScaleX();
    j["sy"] = n.getScaleY();
    j["rot"] = n.getRotation();
    j["opacity"] = n.getOpacity();
    j["picture"] = n.getDumpPicture();
    j["text"] = n.getDumpText();

    // Drawing order without touching the node's own (lazily sorted) list.
    std::vector<const engine::Node*> kids;
    for (const auto& c : n.getChildren())
        kids.push_back(c.get());
    // Children with z 0, -10 and 0 that arrived 5th, 7th and 2nd come out as 7th, 2nd, 5th.
    std::stable_sort(kids.begin(), kids.end(), [](const engine::Node* a, const engine::Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    json children = json::array();
    for (const auto* c : kids)
        children.push_back(node(*c));
    j["children"] = std::move(children);
    return j;
}

// A running scene that is not on the stack is added at the end, and one found there is not listed
// twice. With no scene at all the result is [].
json TreeDump::sceneStack()
{
    auto* director = engine::Director::getInstance();
    json out = json::array();
    bool runningListed = false;
    for (const auto& s : director->getSceneStack()) {
        out.push_back(node(*s));
        runningListed = runningListed || s.get() == director->getRunningScene();
    }
    if (auto* running = director->getRunningScene(); running && !runningListed) out.push_back(node(*running));
    return out;
}

} // namespace app

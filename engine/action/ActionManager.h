// Runs every action of every node, one step a frame, in the order the nodes
// first got an action. Owned by the director.
//
// It holds the actions (retained) and only raw pointers to the nodes; while a
// node's actions step, the node is retained, so an action may remove its own
// node or that node's parent. Nodes unregister themselves when destroyed.
#pragma once

#include "engine/action/Action.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class ActionManager {
public:
    // Starts the action on the target. An action already running on the
    // target starts again from its beginning; one running on another node
    // leaves that node first. Actions of a paused target wait.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    // Drops the target's actions without stopping them (the node is being destroyed).
    void forgetTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    bool isRunning(const Action* action, const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<RefPtr<Action>> actions; // empty slots while stepping
        bool paused = false;
        bool dead = false;
    };
    Entry* find(const Node* target) const;
    void dropEntry(Entry* e, bool stopActions);
    // Empties the slot and stops the action that was in it.
    void stopSlot(RefPtr<Action>& slot);
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> index_;
    int updating_ = 0;
    bool dirty_ = false; // empty slots or dead entries to sweep
};

} // namespace engine

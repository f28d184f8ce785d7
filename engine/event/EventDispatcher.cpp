/*
 * Keeps every listener in one list in registration order and dispatches from separate vectors of
 * counted references, so callbacks may add or remove listeners meanwhile. Touch, key and
 * acceleration events take their order from ordered() and arranged(), while custom events are
 * matched by name and sorted by priority alone. A touch has to open with Began, which records each
 * claim twice: in the listener by finger id, and in claimers_ by registration number. Later phases
 * reach only those claimers.
 */
#include "engine/event/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Numbers nodes in drawing order: children below z 0, the node, the rest.
// Only the nodes in `wanted` (sorted) keep their number, in `index`; every
// node is still visited and has its children sorted, as drawing would.
void numberInDrawOrder(Node* node, const std::vector<const Node*>& wanted, std::vector<size_t>& index,
                       size_t& next)
{
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i], wanted, index, next);
    const auto it = std::lower_bound(wanted.begin(), wanted.end(), node);
    // index runs parallel to wanted. next also advances for nodes nobody asked about and is shared
    // by the whole walk, so the kept numbers stay comparable: a higher one is drawn later, on top.
    if (it != wanted.end() && *it == node) index[static_cast<size_t>(it - wanted.begin())] = next;
    ++next;
    for (; i < children.size(); ++i)
        numberInDrawOrder(children[i], wanted, index, next);
}

} // namespace

// Common end of both registration paths. order_ grows with each call and the listener goes to the
// back, so listeners_ stays sorted by order_. The binary search in ordered() depends on that;
// inserting anywhere else would break it.
void EventDispatcher::add(EventListener* listener)
{
    listener->registered_ = true;
    listener->order_ = ++nextOrder_;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node) return;
    if (listener->registered_) {
        Log::warn("event", "listener registered twice");
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority)
{
    if (!listener) return;
    if (listener->registered_) {
        Log::warn("event", "listener registered twice");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    add(listener);
}

// The returned pointer is kept alive by the registration alone, so a caller that needs it after
// removal must hold its own RefPtr. Gives null when the listener cannot be created.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             EventListenerCustom::Callback cb)
{
    auto l = EventListenerCustom::create(name, std::move(cb));
    if (!l) return nullptr;
    addEventListenerWithFixedPriority(l, 1);
    return l.get();
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener) return;
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->get() != listener) continue;
        // The erase may drop the last other reference, so this one keeps the listener valid while
        // its fields are reset. Clearing registered_ also makes a dispatch already under way skip
        // it.
        RefPtr<EventListener> keep = *it;
        listeners_.erase(it);
        keep->registered_ = false;
        keep->node_ = nullptr;
        return;
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& name)
{
    // Holding the removed listeners here delays their destruction until the function returns, when
    // listeners_ is consistent again; a destructor running inside erase_if could find the list
    // half moved.
    std::vector<RefPtr<EventListener>> gone;
    std::erase_if(listeners_, [&](const RefPtr<EventListener>& l) {
        if (l->getType() != EventListener::Type::Custom) return false;
        if (static_cast<EventListenerCustom*>(l.get())->getEventName() != name) return false;
        gone.push_back(l);
        return true;
    });
    for (auto& l : gone)
        l->registered_ = false;
}

// Goes by node and not by type, so custom listeners bound to the node are removed too.
void EventDispatcher::removeEventListenersForTarget(Node* node)
{
    if (!node) return;
    std::vector<RefPtr<EventListener>> gone;
    std::erase_if(listeners_, [&](const RefPtr<EventListener>& l) {
        if (l->node_ != node) return false;
        gone.push_back(l);
        return true;
    });
    for (auto& l : gone) {
        l->registered_ = false;
        l->node_ = nullptr;
    }
}

size_t EventDispatcher::listenerCount(EventListener::Type type) const
{
    return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                             [type](const auto& l) { return l->getType() == type; }));
}

void EventDispatcher::removeAllEventListeners()
{
    auto gone = std::move(listeners_);
    listeners_.clear();
    for (auto& l : gone) {
        l->registered_ = false;
        l->node_ = nullptr;
    }
    // With touches_ empty, moves and lifts of fingers still down are ignored until their next
    // Began.
    touches_.clear();
    claimers_.clear();
}

// Asked right before each callback and not while the list is built, because an earlier callback of
// the same dispatch may have removed or disabled the listener or stopped its node. Listeners
// without a node need only the two flags.
bool EventDispatcher::callable(const EventListener* l) const
{
    if (!l->registered_ || !l->enabled_) return false;
    return !l->node_ || l->node_->isRunning();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, Value data)
{
    // The event lives on this stack frame, so a listener must copy what it wants to keep and not
    // store the pointer.
    EventCustom event(name, std::move(data));
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(EventCustom* event)
{
    if (!event) return;
    // A listener added by a callback is not in the snapshot and first hears the next event; a
    // removed one is still in it but fails callable().
    std::vector<RefPtr<EventListener>> snapshot;
    for (auto& l : listeners_)
        if (l->getType() == EventListener::Type::Custom &&
            static_cast<EventListenerCustom*>(l.get())->getEventName() == event->getEventName())
            snapshot.push_back(l);
    // Stable, so equal priorities run in registration order.
    std::stable_sort(snapshot.begin(), snapshot.end(),
                     [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
                         return a->getFixedPriority() < b->getFixedPriority();
                     });
    for (auto& l : snapshot) {
        if (!callable(l)) continue;
        auto* custom = static_cast<EventListenerCustom*>(l.get());
        // Keeps the node alive while its callback runs, which may detach it. A node with a count
        // of zero must not be wrapped: the RefPtr would raise the count to one and, on release,
        // delete the node.
        RefPtr<Node> keep(custom->node_ && custom->node_->refCount() > 0 ? custom->node_ : nullptr);
        event->setCurrentTarget(custom->node_);
        // Calls a copy, so a callback that replaces onEvent or drops its listener does not destroy
        // the function being run.
        if (auto cb = custom->onEvent) cb(event);
        if (event->isStopped()) break;
    }
}

std::vector<RefPtr<EventListener>> EventDispatcher::ordered(EventListener::Type type) const
{
    std::vector<RefPtr<EventListener>> candidates;
    for (auto& l : listeners_)
        if (l->getType() == type) candidates.push_back(l);
    return arranged(std::move(candidates));
}

// type must be TouchOneByOne here, since matching listeners are cast to that class to read their
// claims.
std::vector<RefPtr<EventListener>> EventDispatcher::ordered(EventListener::Type type, int claimedBy,
                                                            const std::vector<uint64_t>& claimers) const
{
    // Only those that claimed it, found by their registration numbers (the
    // list is in that order) and taken in that order.
    std::vector<RefPtr<EventListener>> candidates;
    for (uint64_t order : claimers) {
        auto at = std::lower_bound(listeners_.begin(), listeners_.end(), order,
                                   [](const RefPtr<EventListener>& l, uint64_t o) { return l->order_ < o; });
        // A listener removed since it claimed is no longer found, and one registered again carries
        // a new number, so an old claim never reaches it.
        if (at == listeners_.end() || (*at)->order_ != order || (*at)->getType() != type) continue;
        if (static_cast<const EventListenerTouchOneByOne*>(at->get())->claimed_.count(claimedBy))
            candidates.push_back(*at);
    }
    // Claims were recorded in the order the listeners were called. Registration order is what the
    // stable sorts in arranged() need for ties, and sorting also brings duplicates together for
    // unique().
    std::sort(
        candidates.begin(), candidates.end(),
        [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) { return a->order_ < b->order_; });
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    if (candidates.size() == 1 && candidates.front()->node_) {
        // The usual slide: one node, which only has to be inside a drawn scene.
        const Node* top = candidates.front()->node_;
        while (top->getParent())
            top = top->getParent();
        if (!Director::getInstance()->isEventRoot(top)) candidates.clear();
        return candidates;
    }
    return arranged(std::move(candidates));
}

// Builds the calling order: negative fixed priorities, then node listeners from the topmost down,
// then fixed priorities from zero up. Fixed listeners at 3, -5 and 0 plus node A drawn below node
// B come out as -5, B, A, 0, 3.
std::vector<RefPtr<EventListener>>
EventDispatcher::arranged(std::vector<RefPtr<EventListener>> candidates) const
{
    std::vector<RefPtr<EventListener>> before, graph, after;
    for (auto& l : candidates) {
        if (l->node_)
            graph.push_back(l);
        else if (l->fixedPriority_ < 0)
            before.push_back(l);
        else
            after.push_back(l);
    }
    auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return a->fixedPriority_ < b->fixedPriority_;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);

    if (graph.size() == 1) {
        // One node: it only has to be inside a drawn scene.
        const Node* top = graph.front()->node_;
        while (top->getParent())
            top = top->getParent();
        if (!Director::getInstance()->isEventRoot(top)) graph.clear();
    } else if (!graph.empty()) {
        // Numbered for the listeners' nodes only: a touch is dispatched at
        // every move of a finger, over a tree of thousands of nodes.
        std::vector<const Node*> wanted;
        wanted.reserve(graph.size());
        for (auto& l : graph)
            wanted.push_back(l->node_);
        // Sorted by address only to allow binary search; several listeners may share a node, hence
        // the unique().
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        constexpr size_t kNotDrawn = static_cast<size_t>(-1);
        std::vector<size_t> index(wanted.size(), kNotDrawn);
        // One counter runs through all roots, so nodes of a later root get higher numbers and
        // their listeners are called earlier.
        size_t next = 0;
        for (Node* root : Director::getInstance()->getEventRoots())
            numberInDrawOrder(root, wanted, index, next);
        // Only valid for nodes in wanted, which holds the node of each listener in graph; the
        // search result is not checked.
        auto drawIndex = [&](const Node* n) {
            return index[static_cast<size_t>(std::lower_bound(wanted.begin(), wanted.end(), n) -
                                             wanted.begin())];
        };
        // Listeners of nodes outside the drawn scenes cannot be reached.
        std::erase_if(graph,
                      [&](const RefPtr<EventListener>& l) { return drawIndex(l->node_) == kNotDrawn; });
        std::sort(graph.begin(), graph.end(),
                  [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
                      size_t ia = drawIndex(a->node_), ib = drawIndex(b->node_);
                      // Descending, so a node numbered 9 comes before one numbered 4. On the same
                      // node the listener registered last goes first.
                      if (ia != ib) return ia > ib;
                      return a->order_ > b->order_;
                  });
    }
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 designPoint)
{
    // Read once for the whole call. During a transition the bookkeeping below still runs but no
    // callback does, so a finger put down then is claimed by nobody, even if it moves after the
    // transition ends.
    const bool blocked = Director::getInstance()->isInTransition();
    RefPtr<Touch> touch;
    if (phase == TouchPhase::Began) {
        touch = RefPtr<Touch>(new Touch(id, designPoint));
        touches_[id] = touch;
        // A claim can outlast its finger, because a lift skips listeners behind the one that ended
        // the loop and those whose node is no longer drawn. Ids are reused, so old claims on this
        // one are wiped before anybody can claim it again.
        for (auto& l : listeners_)
            if (l->getType() == EventListener::Type::TouchOneByOne)
                static_cast<EventListenerTouchOneByOne*>(l.get())->claimed_.erase(id);
        claimers_[id].clear();
    } else {
        auto it = touches_.find(id);
        // Without a recorded Began the finger is unknown, and the event is dropped.
        if (it == touches_.end()) return;
        touch = it->second;
        touch->moveTo(designPoint);
        if (phase != TouchPhase::Moved) touches_.erase(it);
    }
    // Who claimed the finger: kept while it moves, let go as it lifts.
    std::vector<uint64_t> lifted;
    const std::vector<uint64_t>* claimers = nullptr;
    if (phase != TouchPhase::Began) {
        if (auto c = claimers_.find(id); c != claimers_.end()) {
            if (phase == TouchPhase::Moved) {
                // Points into claimers_, which callbacks may change; it is read only by ordered()
                // below, before the first callback runs.
                claimers = &c->second;
            } else {
                // Moved into a local because the map entry is erased at once while ordered() still
                // has to read the numbers.
                lifted = std::move(c->second);
                claimers_.erase(c);
                claimers = &lifted;
            }
        }
    }

    static const std::vector<uint64_t> kNone;
    const auto listeners = phase == TouchPhase::Began ? ordered(EventListener::Type::TouchOneByOne)
                                                      : ordered(EventListener::Type::TouchOneByOne, id,
                                                                claimers ? *claimers : kNone);
    for (auto& l : listeners) {
        auto* t = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (phase != TouchPhase::Began && !t->claimed_.count(id)) continue;
        const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
        // Released before the checks below, so a disabled listener, or a lift during a transition,
        // does not leave the claim behind.
        if (ends) t->claimed_.erase(id);
        if (blocked || !callable(t)) continue;

        RefPtr<Node> keep(t->node_ && t->node_->refCount() > 0 ? t->node_ : nullptr);
        Event event(Event::Type::Touch);
        event.setCurrentTarget(t->node_);
        bool claimed = false;
        switch (phase) {
        case TouchPhase::Began:
            if (auto cb = t->onTouchBegan) claimed = cb(touch, &event);
            // The callback may have removed its own listener; a claim is recorded only while it is
            // still registered.
            if (claimed && t->registered_) {
                t->claimed_.insert(id);
                claimers_[id].push_back(t->order_);
            }
            break;
        case TouchPhase::Moved:
            if (auto cb = t->onTouchMoved) cb(touch, &event);
            break;
        case TouchPhase::Ended:
            if (auto cb = t->onTouchEnded) cb(touch, &event);
            break;
        case TouchPhase::Cancelled:
            if (auto cb = t->onTouchCancelled) cb(touch, &event);
            break;
        }
        if (event.isStopped()) break;
        // At Began, swallowing takes a claim: a listener that returns false lets the touch go on
        // to those below. In later phases each listener called is already a claimer, so swallow_
        // alone ends the loop. If A claims without swallowing and B below it claims and swallows,
        // both get the moves, and listeners under B get nothing.
        if (phase == TouchPhase::Began && claimed && t->swallow_) break;
        if (phase != TouchPhase::Began && t->swallow_) break;
    }
}

void EventDispatcher::dispatchKey(int keyCode, bool pressed)
{
    // Presses and releases are both dropped during a transition, not queued, so a key held into
    // one may produce no release.
    if (Director::getInstance()->isInTransition()) return;
    for (auto& l : ordered(EventListener::Type::Keyboard)) {
        if (!callable(l)) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        RefPtr<Node> keep(k->node_ && k->node_->refCount() > 0 ? k->node_ : nullptr);
        Event event(Event::Type::Keyboard);
        event.setCurrentTarget(k->node_);
        if (auto cb = pressed ? k->onKeyPressed : k->onKeyReleased) cb(keyCode, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchAcceleration(double x, double y, double z, double timestamp)
{
    // This switch is the only gate here: unlike touches and keys, acceleration is still delivered
    // during a transition.
    if (!accelerometer_) return;
    Acceleration acc{x, y, z, timestamp};
    for (auto& l : ordered(EventListener::Type::Acceleration)) {
        if (!callable(l)) continue;
        auto* a = static_cast<EventListenerAcceleration*>(l.get());
        RefPtr<Node> keep(a->node_ && a->node_->refCount() > 0 ? a->node_ : nullptr);
        Event event(Event::Type::Acceleration);
        event.setCurrentTarget(a->node_);
        // acc and event are locals, so both pointers are valid only during the call.
        if (auto cb = a->onAcceleration) cb(&acc, &event);
        if (event.isStopped()) break;
    }
}

} // namespace engine

// A fade through a colour from the running scene to another. For the first
// half the outgoing scene is drawn under the colour as it rises to full; for
// the second half the incoming scene is drawn as the colour clears. The
// incoming scene enters at the start (its actions run during the fade) and
// hears onEnterTransitionDidFinish at the end, when the outgoing one exits
// (and is released unless it stays on the stack).
// The director drives it: begin, advance each frame, finish.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Scene.h"

namespace engine {

class TransitionFade : public Scene {
public:
    static RefPtr<TransitionFade> create(float duration, Scene* scene,
                                         const Color3B& color = Color3B::black());
    bool init() override { return Scene::init(); }
    bool init(float duration, Scene* scene, const Color3B& color);
    std::string getDescription() const override { return "TransitionFade"; }

    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    // 0 at the start, 1 when done.
    float getProgress() const;

    // Director side.
    void begin(Scene* outgoing);
    // Returns true once the whole duration has passed.
    bool advance(float dt);
    // Ends the fade: the outgoing scene exits (cleaned up unless keepOutgoing)
    // and is let go, then the incoming scene hears that the transition finished.
    void finish(bool keepOutgoing);

    void visit(DrawList& list, const AffineTransform& parentToWorld) override;

private:
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float duration_ = 0;
    double elapsed_ = 0;
    Color3B color_;
};

} // namespace engine

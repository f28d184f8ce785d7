// Creates, places and removes the game's particle effects. An effect is a
// particle system made from its definition file and added to the caller's
// layer under a tag, so that it can be ended again by that tag.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Node.h"

#include <string>

class MMParticle {
public:
    // How long the marker of a one-shot effect whose file is missing stays.
    static constexpr float MISSING_ONCE_SEC = 1.0f;

    // A one-shot effect that removes itself when finished; null only when
    // there is no layer to add it to.
    static engine::ParticleSystem* showOnce(const std::string& name, engine::Node* layer,
                                            const engine::Vec2& pos, float scale, int z, int tag);
    // The same, left running until removed.
    static engine::ParticleSystem* showForever(const std::string& name, engine::Node* layer,
                                               const engine::Vec2& pos, float scale, int z, int tag);
    // Stops and removes the first particle system under tag in layer.
    static void removeParticle(engine::Node* layer, int tag);
    static void removeParticleAll(engine::Node* layer, int tag);
    static void changeParticleMaxCount(engine::Node* layer, int count, int tag);

    // The first particle system child of layer under tag, if any.
    static engine::ParticleSystem* findParticle(engine::Node* layer, int tag);

private:
    static engine::ParticleSystem* show(const std::string& name, engine::Node* layer, const engine::Vec2& pos,
                                        float scale, int z, int tag, bool once);
};

/*
 * Places particle systems in a layer and finds them again by tag. Both show variants go through
 * show, where the once flag decides whether the system removes itself, and the removal and count
 * methods go through findParticle. No list of effects is kept here: the layer's children are the
 * only record.
 */
#include "game/toolkit/MMParticle.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"

engine::ParticleSystem* MMParticle::show(const std::string& name, engine::Node* layer,
                                         const engine::Vec2& pos, float scale, int z, int tag, bool once)
{
    if (!layer) {
        engine::Log::warn("particle", "no layer for " + name);
        return nullptr;
    }
    auto system = engine::ParticleSystem::create(name);
    if (!system) return nullptr;
    system->setAutoRemoveOnFinish(once);
    system->resetSystem();
    system->setPosition(pos);
    system->setScale(scale);
    layer->addChild(system.get(), z, tag);
    if (once && system->isPlaceholder()) {
        // A missing file never finishes: take its marker away like a short effect.
        system->runAction(engine::Sequence::create(engine::DelayTime::create(MISSING_ONCE_SEC),
                                                   engine::RemoveSelf::create(true)));
    }
    // After return the layer's child list is what keeps the system alive. A pointer to a one-shot
    // effect must not be kept past its end, because the effect removes itself.
    return system.get();
}

engine::ParticleSystem* MMParticle::showOnce(const std::string& name, engine::Node* layer,
                                             const engine::Vec2& pos, float scale, int z, int tag)
{
    return show(name, layer, pos, scale, z, tag, true);
}

engine::ParticleSystem* MMParticle::showForever(const std::string& name, engine::Node* layer,
                                                const engine::Vec2& pos, float scale, int z, int tag)
{
    return show(name, layer, pos, scale, z, tag, false);
}

engine::ParticleSystem* MMParticle::findParticle(engine::Node* layer, int tag)
{
    if (!layer) return nullptr;
    for (const auto& child : layer->getChildren()) {
        // The tag alone is not enough: a node of another type may share it, so the search
        // continues until a particle system matches.
        if (child->getTag() != tag) continue;
        if (auto* system = dynamic_cast<engine::ParticleSystem*>(child.get())) return system;
    }
    return nullptr;
}

void MMParticle::removeParticle(engine::Node* layer, int tag)
{
    auto* system = findParticle(layer, tag);
    if (!system) return;
    // Emission is stopped while the system is still attached, before the layer drops its
    // reference.
    system->stopSystem();
    layer->removeChild(system, true);
}

void MMParticle::removeParticleAll(engine::Node* layer, int tag)
{
    // Each round takes away one match, so the loop ends when none is left. A null layer finds
    // nothing and ends it at once.
    while (findParticle(layer, tag))
        removeParticle(layer, tag);
}

void MMParticle::changeParticleMaxCount(engine::Node* layer, int count, int tag)
{
    // Changes only the first match; further systems under the same tag keep their limits.
    if (auto* system = findParticle(layer, tag)) system->setTotalParticles(count);
}

// Particle definitions: any property list gives a definition whose numbers
// are safe, and a system made from it runs a few seconds without a fault.
#include "engine/io/Plist.h"
#include "engine/particle/ParticleDefinition.h"
#include "engine/particle/ParticleSystem.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto root = engine::plist::parse(fuzz::text(data, size));
    if (!root || root->getType() != engine::Value::Type::Map) return 0;
    const auto def = engine::ParticleDefinition::fromValueMap(root->asValueMap());
    if (def.maxParticles < 0 || def.maxParticles > engine::ParticleDefinition::kMaxParticlesLimit)
        std::abort();
    if (!(def.lifespan.value >= engine::ParticleDefinition::kMinLifespan) || !std::isfinite(def.emissionRate))
        std::abort();
    engine::ParticleSystem::setRandomSeed(1);
    auto system = engine::ParticleSystem::createWithDefinition(def, "fuzz");
    if (!system) return 0;
    for (int i = 0; i < 20; ++i)
        system->update(0.1f);
    return 0;
}

// A particle emitter in the scene graph, made from a definition file (see
// docs/particle-format.md). It starts emitting when made and simulates in
// update(), so it waits like any schedule until it is added to a running
// scene. A finite system stops emitting after its duration; with auto-remove
// on, it removes itself (with cleanup) once it is no longer emitting and its
// last particle has died.
//
// Runs are deterministic: each system draws from its own random stream,
// picked by the global seed and the number of systems made since that seed
// was set, so equal seeds and equal frames give equal particles. The
// generator is a small one (PCG32) that starts in a few operations: effects
// are made by the thousand, at every tap.
//
// A definition file that is missing or unreadable gives a system that emits
// nothing and draws a small placeholder marker at its origin until it is
// removed, with one missing-asset log line.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/particle/ParticleDefinition.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ParticleSystem : public Node {
public:
    enum class PositionType {
        // Emitted particles stay where they are in the world when the
        // emitter or any of its ancestors moves.
        FREE,
        // Particles stay in the emitter's parent: moving the emitter leaves
        // them behind, moving the parent carries them along.
        RELATIVE,
        // Particles move with the emitter.
        GROUPED,
    };

    struct Particle {
        Vec2 pos;    // from the emission origin, in the system's space
        Vec2 origin; // where the emitter was (world or parent space, by position type)
        Vec2 velocity;
        float radialAccel = 0, tangentialAccel = 0;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0; // degrees clockwise
        float timeToLive = 0;
    };

    static RefPtr<ParticleSystem> create(const std::string& plistFile);
    static RefPtr<ParticleSystem> createWithDefinition(const ParticleDefinition& def,
                                                       const std::string& name = {});
    bool init() override;
    bool init(const std::string& plistFile);
    bool initWithDefinition(const ParticleDefinition& def, const std::string& name);

    std::string getDescription() const override { return "ParticleSystem"; }
    std::string getDumpPicture() const override { return fileName_; }

    // Seeds the systems made from now on.
    static void setRandomSeed(uint32_t seed);

    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    // Drops every particle and emits again from the start.
    void resetSystem();
    // Stops emitting; the particles in flight live out their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    // The definition file could not be read; nothing will ever emit.
    bool isPlaceholder() const { return placeholder_; }

    size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    // A particle's position in the system's own space, as it is drawn.
    Vec2 getParticlePosition(size_t index) const;

    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    void setDuration(float seconds) { def_.duration = seconds < 0 ? -1 : seconds; }
    float getDuration() const { return def_.duration; }
    void setEmissionRate(float perSecond) { def_.emissionRate = perSecond > 0 ? perSecond : 0; }
    float getEmissionRate() const { return def_.emissionRate; }
    // Caps the particles alive at once; any beyond the new cap are dropped.
    void setTotalParticles(int count);
    int getTotalParticles() const { return def_.maxParticles; }
    const ParticleDefinition& getDefinition() const { return def_; }
    Texture* getTexture() const { return texture_.get(); }

    void onEnter() override;
    void update(float dt) override;
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

    // The white soft dot used when a definition names no texture.
    static RefPtr<Texture> defaultTexture();

private:
    void emit(int count);
    void initParticle(Particle& p);
    void step(float dt);
    Vec2 currentOrigin() const;
    Vec2 localOrigin(const Particle& p) const;
    // -1 .. 1
    float random11();
    float vary(const Varied& v) { return v.value + v.variance * random11(); }

    ParticleDefinition def_;
    std::string fileName_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    // PCG32 (O'Neill): 64-bit state, the stream chosen by the odd increment.
    uint64_t rngState_ = 0, rngInc_ = 1;
    uint32_t nextRandom();
    PositionType positionType_ = PositionType::FREE;
    bool active_ = false;
    bool autoRemove_ = false;
    bool placeholder_ = false;
    double elapsed_ = 0;
    double emitCounter_ = 0; // particles due but not yet emitted
};

} // namespace engine

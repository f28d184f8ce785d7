// The settings of one particle effect, read from its definition file (an XML
// property list; the keys are described in docs/particle-format.md). Every
// key is optional; numbers that are missing, not finite or out of range fall
// back to safe values, so a hand-edited file can look wrong but never hang
// or exhaust memory.
#pragma once

#include "engine/base/Value.h"

#include <optional>
#include <string>

namespace engine {

// A value and how far a single particle may stray from it either way.
struct Varied {
    float value = 0;
    float variance = 0;
};

struct ParticleDefinition {
    // Keeps a broken file from asking for millions of particles.
    static constexpr int kMaxParticlesLimit = 5000;
    // A lifespan never drops below this, so emission never divides by zero.
    static constexpr float kMinLifespan = 0.001f;

    float duration = -1; // seconds of emission; -1 emits until stopped
    int maxParticles = 100;
    float emissionRate = 0; // particles a second
    Varied lifespan{1, 0};
    Varied angle{90, 0}; // degrees counter-clockwise from the +x axis
    Varied speed{0, 0};
    float gravityX = 0, gravityY = 0;
    Varied radialAcceleration;
    Varied tangentialAcceleration;
    float sourceVarianceX = 0, sourceVarianceY = 0;
    Varied startColor[4]{{1, 0}, {1, 0}, {1, 0}, {1, 0}}; // red, green, blue, alpha in 0..1
    Varied finishColor[4]{{1, 0}, {1, 0}, {1, 0}, {0, 0}};
    Varied startSize{16, 0};
    Varied finishSize{-1, 0}; // -1: the particle keeps its start size
    Varied rotationStart;     // degrees clockwise
    Varied rotationEnd;
    bool blendAdditive = false;
    std::string textureFileName; // empty: the built-in soft dot

    static ParticleDefinition fromValueMap(const ValueMap& map);
    // The definition file by asset name or absolute path; nullopt when it is
    // missing or does not read as a property-list dict.
    static std::optional<ParticleDefinition> load(const std::string& nameOrPath);
    // The same, with the parse kept per file (main thread only): a file whose
    // text has not changed is not parsed again.
    static std::optional<ParticleDefinition> loadShared(const std::string& nameOrPath);
    // A definition from the text of its file; nullopt as load() gives it.
    static std::optional<ParticleDefinition> parse(const std::string& text);
};

} // namespace engine

// The game's one random source. One-shot draws come from a shared engine
// (animation timing, food placement, visitor choice, interstitial chances);
// numbered streams each own an engine that advances only when that stream is
// drawn, so the gacha's prize stream is independent of everything else.
//
// Engines are the standard 32-bit Mersenne Twister. Seeds come from the
// random device, or, once a seed override is set (tests, the app's --seed),
// from a generator seeded with the override, so whole runs repeat exactly.
#pragma once

#include "engine/base/Value.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

class MMRandom : public engine::Node {
public:
    MMRandom();
    ~MMRandom() override;
    bool init() override;
    std::string getDescription() const override { return "MMRandom"; }

    // Every MMRandom made or reseeded after this takes its seeds from
    // a generator seeded with seed instead of the random device.
    static void setSeedOverride(uint32_t seed);
    static void clearSeedOverride();
    static std::optional<uint32_t> getSeedOverride();

    // --- one-shot draws from the shared engine
    // [min, max]; min above max gives min.
    int randomIntAtOnce(int min, int max);
    // [min, max); min equal to max gives min.
    float randomFloatAtOnce(float min, float max);
    bool randomBernoulliAtOnce(float p);

    // --- numbered streams (the first of each kind is 0)
    void addFloatRandom(float min, float max);
    // An index that names no stream gives 0 (false) and a log line.
    float randomFloat(int i);
    bool isRandomFloatIndex(int i) const;
    void addIntRandom(int min, int max);
    int randomInt(int i);
    bool isRandomIntIndex(int i) const;
    void addBernoulliRandom(float p);
    bool randomBernoulli(int i);
    bool isRandomBernoulliIndex(int i) const;

    // A uniformly chosen element; an empty list gives an empty value.
    engine::Value getRandomFromValueVector(const engine::ValueVector& values);
    std::string getRandomFromVectorString(const std::vector<std::string>& strings);

    // [0, 1) from one 32-bit draw (float) or two (double).
    static float canonicalFloat(std::mt19937& engine);
    static double canonicalDouble(std::mt19937& engine);
    // min + (max - min) x u, kept below max.
    static float scaleHalfOpen(float min, float max, float u);

private:
    // Each stream keeps its own engine and the range (or chance) it draws in.
    struct IntStream {
        std::mt19937 engine;
        int min = 0, max = 0;
    };
    struct FloatStream {
        std::mt19937 engine;
        float min = 0, max = 0;
    };
    struct BernoulliStream {
        std::mt19937 engine;
        float p = 0;
    };

    // One seed value, from the device or the override generator.
    uint32_t deviceValue();

    std::optional<std::random_device> device_;
    std::optional<std::mt19937> seeded_; // stands in for the device under an override
    std::mt19937 shared_;                // default seed 5489 until init
    std::vector<IntStream> intStreams_;
    std::vector<FloatStream> floatStreams_;
    std::vector<BernoulliStream> bernoulliStreams_;
    int intCounter_ = -1;
    int floatCounter_ = -1;
    int bernoulliCounter_ = -1;
};

/*
 * Draws random numbers from a shared Mersenne Twister and from numbered streams, each with its
 * own. deviceValue supplies the seeds: init takes one for the shared engine, and adding a stream
 * takes the next. Under a seed override the order of those calls therefore decides which seed each
 * stream gets, and it must stay the same for a run to repeat. Draws then pass through the
 * canonical helpers or a standard integer distribution.
 */
#include "game/toolkit/MMRandom.h"

#include "engine/base/Log.h"

#include <cmath>
#include <limits>

namespace {

constexpr const char* kTag = "random";

// A function-local static gives one override for the whole process, created on first use and
// shared by all MMRandom objects.
std::optional<uint32_t>& seedOverride()
{
    static std::optional<uint32_t> seed;
    return seed;
}

void logNoStream(const char* kind, int i)
{
    engine::Log::error(kTag, std::string("no ") + kind + " stream " + std::to_string(i));
}

} // namespace

MMRandom::MMRandom() = default;
MMRandom::~MMRandom() = default;

bool MMRandom::init()
{
    if (!Node::init()) return false;
    shared_.seed(deviceValue());
    return true;
}

void MMRandom::setSeedOverride(uint32_t seed)
{
    seedOverride() = seed;
}
void MMRandom::clearSeedOverride()
{
    seedOverride().reset();
}
std::optional<uint32_t> MMRandom::getSeedOverride()
{
    return seedOverride();
}

uint32_t MMRandom::deviceValue()
{
    // The override is looked up only until this object has a generator. Once seeded_ is filled it
    // serves each later seed, so changing or clearing the override no longer reaches this object.
    // Two objects starting under the same override get the same sequence of seeds.
    if (!seeded_ && seedOverride()) seeded_.emplace(*seedOverride());
    if (seeded_) return static_cast<uint32_t>((*seeded_)());
    if (!device_) {
        // The device is opened on first need, and opening it may throw. The fallback generator
        // then takes over for good, with a fixed seed, so its values repeat from run to run.
        try {
            device_.emplace("default");
        } catch (...) {
            engine::Log::warn(kTag, "random device unavailable; seeding from the default engine");
            seeded_.emplace(std::mt19937::default_seed);
            return static_cast<uint32_t>((*seeded_)());
        }
    }
    // A device that opened can still fail on a read, which leads to the same lasting fallback.
    try {
        return static_cast<uint32_t>((*device_)());
    } catch (...) {
        engine::Log::warn(kTag, "random device failed; seeding from the default engine");
        seeded_.emplace(std::mt19937::default_seed);
        return static_cast<uint32_t>((*seeded_)());
    }
}

float MMRandom::canonicalFloat(std::mt19937& engine)
{
    float u = std::generate_canonical<float, std::numeric_limits<float>::digits>(engine);
    // Rounding a draw near 2^32 to float can give exactly 1.
    if (u >= 1.0f) u = std::nextafter(1.0f, 0.0f);
    return u;
}

double MMRandom::canonicalDouble(std::mt19937& engine)
{
    double u = std::generate_canonical<double, std::numeric_limits<double>::digits>(engine);
    if (u >= 1.0) u = std::nextafter(1.0, 0.0);
    return u;
}

// Shows its worth at the top of a range: for 1 to 2 with u just below 1, the sum rounds to 2.0 and
// is pulled back to the float just below it. A reversed range works too, staying above max, and
// equal bounds return min.
float MMRandom::scaleHalfOpen(float min, float max, float u)
{
    const float v = min + (max - min) * u;
    // In float arithmetic min + (max - min) x u can round up to max itself.
    if (max > min && v >= max) return std::nextafter(max, min);
    if (max < min && v <= max) return std::nextafter(max, min);
    return v;
}

int MMRandom::randomIntAtOnce(int min, int max)
{
    // The standard distribution requires min <= max. Returning early also leaves the shared engine
    // where it was.
    if (min > max) return min;
    return std::uniform_int_distribution<int>(min, max)(shared_);
}

float MMRandom::randomFloatAtOnce(float min, float max)
{
    return scaleHalfOpen(min, max, canonicalFloat(shared_));
}

bool MMRandom::randomBernoulliAtOnce(float p)
{
    // The draw lies in [0, 1), so a p of 0 never succeeds and a p of 1 always does.
    return canonicalDouble(shared_) < p;
}

void MMRandom::addFloatRandom(float min, float max)
{
    floatStreams_.push_back({std::mt19937(deviceValue()), min, max});
    // The counter holds the last valid index, not the count: it starts at -1 and is 2 after three
    // streams. It must move with each push_back, because the index check relies on it alone.
    ++floatCounter_;
}

float MMRandom::randomFloat(int i)
{
    if (!isRandomFloatIndex(i)) {
        logNoStream("float", i);
        return 0.0f;
    }
    auto& s = floatStreams_[static_cast<size_t>(i)];
    return scaleHalfOpen(s.min, s.max, canonicalFloat(s.engine));
}

bool MMRandom::isRandomFloatIndex(int i) const
{
    return i >= 0 && i <= floatCounter_;
}

void MMRandom::addIntRandom(int min, int max)
{
    intStreams_.push_back({std::mt19937(deviceValue()), min, max});
    ++intCounter_;
}

int MMRandom::randomInt(int i)
{
    if (!isRandomIntIndex(i)) {
        logNoStream("int", i);
        return 0;
    }
    auto& s = intStreams_[static_cast<size_t>(i)];
    // As with the one-shot draw, a reversed range gives min without advancing the stream's engine.
    if (s.min > s.max) return s.min;
    return std::uniform_int_distribution<int>(s.min, s.max)(s.engine);
}

bool MMRandom::isRandomIntIndex(int i) const
{
    return i >= 0 && i <= intCounter_;
}

void MMRandom::addBernoulliRandom(float p)
{
    bernoulliStreams_.push_back({std::mt19937(deviceValue()), p});
    ++bernoulliCounter_;
}

bool MMRandom::randomBernoulli(int i)
{
    if (!isRandomBernoulliIndex(i)) {
        logNoStream("chance", i);
        return false;
    }
    auto& s = bernoulliStreams_[static_cast<size_t>(i)];
    // Consumes two outputs of this stream's own engine, so other streams keep their sequences.
    return canonicalDouble(s.engine) < s.p;
}

bool MMRandom::isRandomBernoulliIndex(int i) const
{
    return i >= 0 && i <= bernoulliCounter_;
}

engine::Value MMRandom::getRandomFromValueVector(const engine::ValueVector& values)
{
    if (values.empty()) {
        engine::Log::error(kTag, "pick from an empty list");
        return {};
    }
    // Both bounds are inclusive, hence the minus one: five elements give indexes 0 to 4. The pick
    // advances the shared engine, not a stream.
    return values[static_cast<size_t>(randomIntAtOnce(0, static_cast<int>(values.size()) - 1))];
}

std::string MMRandom::getRandomFromVectorString(const std::vector<std::string>& strings)
{
    // An empty list has to stop here: its range would be 0 to -1, for which randomIntAtOnce
    // returns 0, an index that does not exist.
    if (strings.empty()) {
        engine::Log::error(kTag, "pick from an empty list");
        return {};
    }
    return strings[static_cast<size_t>(randomIntAtOnce(0, static_cast<int>(strings.size()) - 1))];
}

/*
 * Turns the text of an effect's property list into a ParticleDefinition with finite numbers, held
 * in range where the simulation depends on it. Text goes through plist::parse to a ValueMap, which
 * fromValueMap reads key by key over the struct's defaults, so an empty dict still gives a usable
 * effect. load() parses on each call, while loadShared() keeps the last good parse per name in a
 * static map that has no lock.
 */
#include "engine/particle/ParticleDefinition.h"

#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {

// Definition files are small; anything near this is not one.
constexpr size_t kMaxDefinitionBytes = 1024 * 1024;

// A null entry counts as missing, and NaN or infinity gives the fallback too, so the clamps in
// fromValueMap get finite input.
float number(const ValueMap& map, const std::string& key, float fallback)
{
    auto it = map.find(key);
    if (it == map.end() || it->second.isNull()) return fallback;
    const float v = it->second.asFloat();
    return std::isfinite(v) ? v : fallback;
}

// The spread is read from key + "Variance", so "speed" pairs with "speedVariance"; its sign is
// dropped because the spread is symmetric.
Varied varied(const ValueMap& map, const std::string& key, Varied fallback)
{
    return {number(map, key, fallback.value), std::fabs(number(map, key + "Variance", fallback.variance))};
}

} // namespace

ParticleDefinition ParticleDefinition::fromValueMap(const ValueMap& map)
{
    ParticleDefinition d;
    d.duration = number(map, "duration", d.duration);
    if (d.duration < 0) d.duration = -1;

    const float maxCount = number(map, "maxParticles", float(d.maxParticles));
    // Clamping while still a float keeps the int conversion in range: 1e9 becomes 5000 and -3
    // becomes 0.
    d.maxParticles = int(std::clamp(maxCount, 0.0f, float(kMaxParticlesLimit)));

    d.lifespan = varied(map, "particleLifespan", d.lifespan);
    // This floor has to come before the rate below, which divides by the lifespan: 100 particles
    // living 2 seconds give 50 a second.
    d.lifespan.value = std::max(d.lifespan.value, kMinLifespan);

    // Without a rate the emitter keeps the pool about full: max / life.
    d.emissionRate = std::max(0.0f, number(map, "emissionRate", float(d.maxParticles) / d.lifespan.value));

    d.angle = varied(map, "angle", d.angle);
    d.speed = varied(map, "speed", d.speed);
    d.gravityX = number(map, "gravityx", d.gravityX);
    d.gravityY = number(map, "gravityy", d.gravityY);
    d.radialAcceleration = varied(map, "radialAcceleration", d.radialAcceleration);
    d.tangentialAcceleration = varied(map, "tangentialAcceleration", d.tangentialAcceleration);
    d.sourceVarianceX = std::fabs(number(map, "sourcePositionVariancex", d.sourceVarianceX));
    d.sourceVarianceY = std::fabs(number(map, "sourcePositionVariancey", d.sourceVarianceY));

    // The order matches the colour index, so slot 0 reads "startColorRed" and
    // "startColorRedVariance".
    static const char* const channels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        d.startColor[i] = varied(map, std::string("startColor") + channels[i], d.startColor[i]);
        d.finishColor[i] = varied(map, std::string("finishColor") + channels[i], d.finishColor[i]);
    }

    d.startSize = varied(map, "startParticleSize", d.startSize);
    d.finishSize = varied(map, "finishParticleSize", d.finishSize);
    d.rotationStart = varied(map, "rotationStart", d.rotationStart);
    d.rotationEnd = varied(map, "rotationEnd", d.rotationEnd);

    if (auto it = map.find("blendAdditive"); it != map.end()) d.blendAdditive = it->second.asBool();
    if (auto it = map.find("textureFileName"); it != map.end()) d.textureFileName = it->second.asString();
    return d;
}

std::optional<ParticleDefinition> ParticleDefinition::load(const std::string& nameOrPath)
{
    if (nameOrPath.empty()) return std::nullopt;
    auto text = FileUtils::getInstance().getStringFromFile(nameOrPath, kMaxDefinitionBytes);
    if (!text) return std::nullopt;
    return parse(*text);
}

std::optional<ParticleDefinition> ParticleDefinition::loadShared(const std::string& nameOrPath)
{
    // Every piece of food eaten sparkles with the same few effects: a file
    // whose text is the one parsed last time gives that parse again. The
    // file's stamp tells without reading it, once it is settled (FileStamp).
    struct Entry {
        std::string path;
        FileStamp stamp;
        bool settled = false;
        std::string text;
        ParticleDefinition def;
    };
    static std::map<std::string, Entry> shared;
    if (nameOrPath.empty()) return std::nullopt;
    FileStamp stamp;
    const std::string path = FileUtils::getInstance().fullPathForFilename(nameOrPath, &stamp);
    if (path.empty()) return std::nullopt;
    auto it = shared.find(nameOrPath);
    // The path is compared as well because the map is keyed by the name as given, which may later
    // resolve to another file.
    if (it != shared.end() && it->second.settled && it->second.path == path && it->second.stamp == stamp)
        return it->second.def;
    const bool past = stamp.isPast(); // before the read: a change after it gets a new stamp
    auto text = FileUtils::readPath(path, kMaxDefinitionBytes);
    if (!text) return std::nullopt;
    // Same text under a new or unsettled stamp: renewing the stamp here lets a later call return
    // above without reading the file.
    if (it != shared.end() && it->second.text == *text) {
        it->second.path = path;
        it->second.settled = past;
        it->second.stamp = stamp;
        return it->second.def;
    }
    // A failed parse drops the entry, so a broken file is read and parsed again on each call until
    // it is mended.
    std::optional<ParticleDefinition> def = parse(*text);
    if (def)
        shared[nameOrPath] = Entry{path, stamp, past, std::move(*text), *def};
    else
        shared.erase(nameOrPath);
    return def;
}

std::optional<ParticleDefinition> ParticleDefinition::parse(const std::string& text)
{
    auto root = plist::parse(text);
    if (!root || root->getType() != Value::Type::Map) return std::nullopt;
    return fromValueMap(root->asValueMap());
}

} // namespace engine

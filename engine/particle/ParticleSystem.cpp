/*
 * Emits, ages and draws the particles of one effect. Each init path goes through the plain init(),
 * which picks the random stream and schedules update(); initWithDefinition() then fills in the
 * definition and texture and starts emission. Each frame update() turns elapsed time into a whole
 * number of new particles, and step() moves the living and drops the dead. draw() maps each
 * particle's stored origin back into the node's space and adds its offset. A placeholder system
 * skips the simulation and draws one marker quad.
 */
#include "engine/particle/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Side of the marker drawn for an unreadable definition, in design points.
constexpr float kPlaceholderSide = 32;

uint32_t g_seed = 20260101u;
uint32_t g_madeSinceSeed = 0;

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

uint8_t toByte(float unit)
{
    return uint8_t(std::lround(clamp01(unit) * 255.0f));
}

} // namespace

// Restarting the count along with the seed is what makes a run repeat: the next system made gets
// stream 0 again.
void ParticleSystem::setRandomSeed(uint32_t seed)
{
    g_seed = seed;
    g_madeSinceSeed = 0;
}

RefPtr<Texture> ParticleSystem::defaultTexture()
{
    static RefPtr<Texture> tex = [] {
        constexpr int side = 32;
        Image img = Image::filled(side, side, 255, 255, 255, 0);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Distances are taken from pixel centres, so the dot is symmetric: x = 0 gives
                // -0.96875 and x = 31 gives 0.96875. Alpha is the squared falloff, about 233 at
                // the four middle pixels and 0 in the corners.
                const float dx = (x + 0.5f) / (side / 2.0f) - 1, dy = (y + 0.5f) / (side / 2.0f) - 1;
                const float fall = clamp01(1 - std::sqrt(dx * dx + dy * dy));
                img.pixel(x, y)[3] = toByte(fall * fall);
            }
        return Texture::createWithImage(std::move(img), "particle-dot");
    }();
    return tex;
}

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile)
{
    return makeRef<ParticleSystem>(plistFile);
}

RefPtr<ParticleSystem> ParticleSystem::createWithDefinition(const ParticleDefinition& def,
                                                            const std::string& name)
{
    RefPtr<ParticleSystem> p(new (std::nothrow) ParticleSystem());
    if (!p || !p->initWithDefinition(def, name)) return {};
    return p;
}

bool ParticleSystem::init()
{
    if (!Node::init()) return false;
    // Each system takes the next stream number, and shifting it and setting the low bit keeps the
    // increment odd, as the generator requires: 0 gives 1, 3 gives 7. The seed is added between
    // two steps so that it is mixed into the state before the first draw.
    const uint32_t made = g_madeSinceSeed++;
    rngInc_ = uint64_t(made) << 1 | 1;
    rngState_ = 0;
    nextRandom();
    rngState_ += g_seed;
    nextRandom();
    scheduleUpdate();
    return true;
}

bool ParticleSystem::init(const std::string& plistFile)
{
    // initWithDefinition() calls init() itself, so init() runs here only on the failure path;
    // running it twice would use up two stream numbers and shift the particles of later systems.
    if (auto def = ParticleDefinition::loadShared(plistFile)) return initWithDefinition(*def, plistFile);
    if (!init()) return false;
    Log::missingAsset(plistFile);
    fileName_ = plistFile;
    placeholder_ = true;
    def_.maxParticles = 0;
    def_.emissionRate = 0;
    texture_ = Sprite::placeholderTexture();
    return true;
}

bool ParticleSystem::initWithDefinition(const ParticleDefinition& def, const std::string& name)
{
    if (!init()) return false;
    def_ = def;
    fileName_ = name;
    if (!def_.textureFileName.empty()) texture_ = TextureCache::getInstance().addImage(def_.textureFileName);
    if (!texture_) texture_ = defaultTexture();
    particles_.reserve(size_t(std::max(0, def_.maxParticles)));
    resetSystem();
    return true;
}

// The random stream is not restarted, so a second run goes on from where the first left it.
void ParticleSystem::resetSystem()
{
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = !placeholder_;
}

void ParticleSystem::stopSystem()
{
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::setTotalParticles(int count)
{
    def_.maxParticles = std::clamp(count, 0, ParticleDefinition::kMaxParticlesLimit);
    // emit() appends and step() keeps the order, so cutting the tail drops the newest particles.
    if (particles_.size() > size_t(def_.maxParticles)) particles_.resize(size_t(def_.maxParticles));
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    // A system taken out with cleanup and added again keeps simulating.
    scheduleUpdate();
}

uint32_t ParticleSystem::nextRandom()
{
    const uint64_t old = rngState_;
    rngState_ = old * 6364136223846793005ull + rngInc_;
    const uint32_t xorshifted = uint32_t(((old >> 18) ^ old) >> 27);
    const uint32_t rot = uint32_t(old >> 59);
    // The mask handles rot == 0, where a plain shift by 32 would be undefined; the shift becomes 0
    // and the value passes through unchanged.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

float ParticleSystem::random11()
{
    // Our own generator and mapping keep runs equal across standard libraries.
    return float(double(nextRandom()) / 4294967295.0 * 2.0 - 1.0);
}

Vec2 ParticleSystem::currentOrigin() const
{
    switch (positionType_) {
    case PositionType::FREE: return getNodeToWorldTransform().apply(Vec2());
    case PositionType::RELATIVE: return getNodeToParentTransform().apply(Vec2());
    case PositionType::GROUPED: break;
    }
    return {};
}

// Undoes currentOrigin() with the transform of this moment. In RELATIVE mode, a particle emitted
// at parent x = 0 gets local origin -10 once an unrotated, unscaled emitter has moved to x = 10,
// so it appears to stay behind.
Vec2 ParticleSystem::localOrigin(const Particle& p) const
{
    switch (positionType_) {
    case PositionType::FREE: return getWorldToNodeTransform().apply(p.origin);
    case PositionType::RELATIVE: return getNodeToParentTransform().inverse().apply(p.origin);
    case PositionType::GROUPED: break;
    }
    return p.origin;
}

Vec2 ParticleSystem::getParticlePosition(size_t index) const
{
    if (index >= particles_.size()) return {};
    const Particle& p = particles_[index];
    return localOrigin(p) + p.pos;
}

void ParticleSystem::initParticle(Particle& p)
{
    // Variance can push the life to zero or below, so the floor is applied again here; the
    // per-second deltas below divide by it. Alpha going from 1 to 0 over 2 seconds gives -0.5.
    // Each vary() call draws a number even when the variance is 0, so reordering the calls changes
    // seeded runs.
    const float life = std::max(ParticleDefinition::kMinLifespan, vary(def_.lifespan));
    p.timeToLive = life;
    p.pos = Vec2(def_.sourceVarianceX * random11(), def_.sourceVarianceY * random11());
    p.origin = currentOrigin();

    const float angle = vary(def_.angle) * kPi / 180.0f;
    const float speed = vary(def_.speed);
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = vary(def_.radialAcceleration);
    p.tangentialAccel = vary(def_.tangentialAcceleration);

    float start[4], finish[4];
    for (int i = 0; i < 4; ++i) {
        start[i] = clamp01(vary(def_.startColor[i]));
        finish[i] = clamp01(vary(def_.finishColor[i]));
    }
    p.color = Color4F(start[0], start[1], start[2], start[3]);
    p.deltaColor = Color4F((finish[0] - start[0]) / life, (finish[1] - start[1]) / life,
                           (finish[2] - start[2]) / life, (finish[3] - start[3]) / life);

    const float startSize = std::max(0.0f, vary(def_.startSize));
    // The sign test is on the definition's value, not the varied one, and a negative value skips
    // the draw.
    const float finishSize = def_.finishSize.value < 0 ? startSize : std::max(0.0f, vary(def_.finishSize));
    p.size = startSize;
    p.deltaSize = (finishSize - startSize) / life;

    const float startRot = vary(def_.rotationStart);
    const float endRot = vary(def_.rotationEnd);
    p.rotation = startRot;
    p.deltaRotation = (endRot - startRot) / life;
}

void ParticleSystem::emit(int count)
{
    for (int i = 0; i < count && particles_.size() < size_t(def_.maxParticles); ++i) {
        Particle p;
        initParticle(p);
        particles_.push_back(p);
    }
}

void ParticleSystem::step(float dt)
{
    // In place: the living keep their order, moved down over the dead.
    const Vec2 gravity(def_.gravityX, def_.gravityY);
    const size_t count = particles_.size();
    size_t alive = 0;
    for (size_t i = 0; i < count; ++i) {
        Particle& p = particles_[i];
        // Particles emitted in this same update are aged by the full dt too, so one whose life is
        // no longer than the frame is never drawn.
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;

        const float len = p.pos.length();
        const Vec2 radial = len > 0 ? p.pos / len : Vec2();
        const Vec2 tangential(-radial.y, radial.x); // counter-clockwise
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
        // Velocity changes before position, so the new speed counts at once: from rest, gravity
        // -100 with dt 0.1 gives velocity -10 and a move of -1.
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;

        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        // alive never exceeds i, so the copy cannot overwrite a particle that is still to be
        // visited.
        if (alive != i) particles_[alive] = p;
        ++alive;
    }
    particles_.resize(alive);
}

void ParticleSystem::update(float dt)
{
    if (placeholder_) return;
    if (active_) {
        // Emission stops exactly at the end of a finite duration, whatever the frame length.
        double emitTime = dt;
        // With duration 1, elapsed 0.95 and dt 0.1, only 0.05 seconds emit. A duration shortened
        // below the elapsed time gives 0 rather than a negative time.
        if (def_.duration >= 0) emitTime = std::clamp(double(def_.duration) - elapsed_, 0.0, double(dt));
        elapsed_ += dt;
        if (def_.emissionRate > 0 && emitTime > 0) {
            emitCounter_ += emitTime * def_.emissionRate;
            // The slack keeps float rounding of rate x duration from losing the last particle.
            const double due = std::floor(emitCounter_ + 1e-4);
            // The fraction carries over: 1.5 due emits 1 and keeps 0.5. Because of the slack it
            // can end just below zero, as 2.99995 emits 3 and leaves -0.00005, so nothing is
            // counted twice.
            emitCounter_ -= due;
            // Particles that find the pool full are lost, not saved up.
            emit(int(std::min(due, double(ParticleDefinition::kMaxParticlesLimit))));
        }
        if (def_.duration >= 0 && elapsed_ >= def_.duration) stopSystem();
    }
    step(dt);
    // Kept last because leaving the parent may release the final reference to this system. A
    // placeholder returned earlier and so never removes itself.
    if (autoRemove_ && !active_ && particles_.empty() && getParent()) removeFromParentAndCleanup(true);
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& nodeToWorld)
{
    if (!texture_) return;
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    const Color3B tint = getDisplayedColor();
    const Rect source(Vec2(), texture_->getContentSize());

    if (placeholder_) {
        const float half = kPlaceholderSide / 2;
        list.addQuad(texture_, source, nodeToWorld * AffineTransform::translation(-half, -half),
                     Size(kPlaceholderSide, kPlaceholderSide), Color4B(tint, opacity));
        return;
    }
    if (particles_.empty()) return;

    AffineTransform toLocal; // from the space a particle's origin is kept in
    // Must agree with localOrigin(); the inverse is worked out once here instead of for each
    // particle.
    switch (positionType_) {
    case PositionType::FREE: toLocal = getWorldToNodeTransform(); break;
    case PositionType::RELATIVE: toLocal = getNodeToParentTransform().inverse(); break;
    case PositionType::GROUPED: break;
    }
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        const Vec2 at = toLocal.apply(p.origin) + p.pos;
        const float half = p.size / 2;
        const AffineTransform world = nodeToWorld * AffineTransform::translation(at.x, at.y) *
                                      AffineTransform::rotation(p.rotation) *
                                      AffineTransform::translation(-half, -half);
        // Products are formed as int before the division, so they cannot overflow a byte: 128 *
        // 128 / 255 gives 64. toByte() also clamps any drift that step() leaves in the colour.
        const Color4B color(
            uint8_t(toByte(p.color.r) * tint.r / 255), uint8_t(toByte(p.color.g) * tint.g / 255),
            uint8_t(toByte(p.color.b) * tint.b / 255), uint8_t(toByte(p.color.a) * opacity / 255));
        if (color.a == 0) continue;
        list.addQuad(texture_, source, world, Size(p.size, p.size), color, false, false, def_.blendAdditive);
    }
}

} // namespace engine

/*
 * Ties each effect to a particle file, a z order and a tag, and starts it through
 * MMParticle::showOnce. Effects that take no z parameter are drawn at Z_EFFECT. No state is kept
 * here: the tag is the only link between starting an effect and ending it, so an end or remove
 * call must get the same layer the effect was started on.
 */
#include "game/toolkit/ParticleController.h"

#include "game/toolkit/MMParticle.h"

#include <cstdio>

namespace {

engine::ParticleSystem* play(const char* file, engine::Node* layer, const engine::Vec2& pos, int z, int tag)
{
    return MMParticle::showOnce(file, layer, pos, 1.0f, z, tag);
}

} // namespace

engine::ParticleSystem* ParticleController::tapIcon(engine::Node* layer, const engine::Vec2& pos)
{
    return play("par_tapIcon.plist", layer, pos, Z_EFFECT, TAG_TAP_ICON);
}

engine::ParticleSystem* ParticleController::tapChara(engine::Node* layer, const engine::Vec2& pos)
{
    return play("par_tapChara.plist", layer, pos, Z_EFFECT, TAG_TAP_CHARA);
}

engine::ParticleSystem* ParticleController::evolution(engine::Node* layer, const engine::Vec2& pos)
{
    return play("par_evolution01.plist", layer, pos, Z_EFFECT, TAG_EVOLUTION);
}

engine::ParticleSystem* ParticleController::expCount(engine::Node* layer, const engine::Vec2& pos)
{
    return play("par_expcounter.plist", layer, pos, Z_EFFECT, TAG_EXP_COUNT);
}

// Shares its tag with expCount, so a lookup by TAG_EXP_COUNT cannot tell the two effects apart.
engine::ParticleSystem* ParticleController::expLarge(engine::Node* layer, const engine::Vec2& pos)
{
    return play("par_explarge.plist", layer, pos, Z_EFFECT, TAG_EXP_COUNT);
}

engine::ParticleSystem* ParticleController::bonus(engine::Node* layer, const engine::Vec2& pos)
{
    return play("par_bonus.plist", layer, pos, Z_EFFECT, TAG_BONUS);
}

engine::ParticleSystem* ParticleController::esakira(engine::Node* layer, const engine::Vec2& pos)
{
    return play("par_esakira.plist", layer, pos, Z_EFFECT, TAG_ESAKIRA);
}

engine::ParticleSystem* ParticleController::dressup(engine::Node* layer, const engine::Vec2& pos, int z)
{
    return play("par_dressup.plist", layer, pos, z, TAG_DRESSUP);
}

engine::ParticleSystem* ParticleController::dressunlock(engine::Node* layer, const engine::Vec2& pos, int z)
{
    return play("par_dressunlock.plist", layer, pos, z, TAG_DRESSUNLOCK);
}

// The number is padded to at least two digits: 3 gives "par_gacha03.plist", 12 gives
// "par_gacha12.plist". The buffer fits any int, as the longest takes 9 + 11 + 6 characters and the
// terminator, 27 bytes in all.
std::string ParticleController::gachaFileName(int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "par_gacha%02d.plist", n);
    return name;
}

// The tag does not depend on n, so removeGacha needs no number to end the countdown effect.
engine::ParticleSystem* ParticleController::gacha(engine::Node* layer, const engine::Vec2& pos, int z, int n)
{
    return MMParticle::showOnce(gachaFileName(n), layer, pos, 1.0f, z, TAG_GACHA);
}

engine::ParticleSystem* ParticleController::gachaRoom(engine::Node* layer, const engine::Vec2& pos, int z)
{
    return play("par_gacha_room.plist", layer, pos, z, TAG_GACHA_ROOM);
}

engine::ParticleSystem* ParticleController::gachaResult(engine::Node* layer, const engine::Vec2& pos, int z)
{
    return play("par_gacha_result.plist", layer, pos, z, TAG_GACHA_RESULT);
}

// Works by the tag that bonus() sets; changing the tag in one of them means changing it in the
// other.
void ParticleController::endBonus(engine::Node* layer)
{
    MMParticle::removeParticle(layer, TAG_BONUS);
}
void ParticleController::endEsakira(engine::Node* layer)
{
    MMParticle::removeParticle(layer, TAG_ESAKIRA);
}
void ParticleController::removeGacha(engine::Node* layer)
{
    MMParticle::removeParticle(layer, TAG_GACHA);
}
void ParticleController::removeGachaRoom(engine::Node* layer)
{
    MMParticle::removeParticle(layer, TAG_GACHA_ROOM);
}

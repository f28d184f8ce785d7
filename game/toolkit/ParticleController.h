// The catalogue of the game's named particle effects. Each plays its file
// once at a point of the given layer under a fixed tag; the end operations
// stop the effects that run until told.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Node.h"

#include <string>

class ParticleController {
public:
    static constexpr int TAG_BONUS = 5555;
    static constexpr int TAG_EVOLUTION = 5556;
    static constexpr int TAG_EXP_COUNT = 5557; // both gauge effects
    static constexpr int TAG_TAP_ICON = 5559;
    static constexpr int TAG_TAP_CHARA = 5560;
    static constexpr int TAG_ESAKIRA = 5561;
    static constexpr int TAG_DRESSUP = 5562;
    static constexpr int TAG_DRESSUNLOCK = 5563;
    static constexpr int TAG_GACHA = 5564;
    static constexpr int TAG_GACHA_ROOM = 5565;
    static constexpr int TAG_GACHA_RESULT = 5566;
    static constexpr int Z_EFFECT = 1000;

    static engine::ParticleSystem* tapIcon(engine::Node* layer, const engine::Vec2& pos);
    static engine::ParticleSystem* tapChara(engine::Node* layer, const engine::Vec2& pos);
    static engine::ParticleSystem* evolution(engine::Node* layer, const engine::Vec2& pos);
    static engine::ParticleSystem* expCount(engine::Node* layer, const engine::Vec2& pos);
    static engine::ParticleSystem* expLarge(engine::Node* layer, const engine::Vec2& pos);
    static engine::ParticleSystem* bonus(engine::Node* layer, const engine::Vec2& pos);
    static engine::ParticleSystem* esakira(engine::Node* layer, const engine::Vec2& pos);
    static engine::ParticleSystem* dressup(engine::Node* layer, const engine::Vec2& pos, int z);
    static engine::ParticleSystem* dressunlock(engine::Node* layer, const engine::Vec2& pos, int z);
    // The gacha countdown effect number n ("par_gacha03.plist" for 3).
    static engine::ParticleSystem* gacha(engine::Node* layer, const engine::Vec2& pos, int z, int n);
    static engine::ParticleSystem* gachaRoom(engine::Node* layer, const engine::Vec2& pos, int z);
    static engine::ParticleSystem* gachaResult(engine::Node* layer, const engine::Vec2& pos, int z);

    static void endBonus(engine::Node* layer);
    static void endEsakira(engine::Node* layer);
    static void removeGacha(engine::Node* layer);
    static void removeGachaRoom(engine::Node* layer);

    static std::string gachaFileName(int n);
};

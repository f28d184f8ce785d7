/*
 * Packs a reward request into a list of three ints and reads it back; both directions must keep
 * the same order.
 */
#include "game/rewards/GetPopRequest.h"

engine::Value GetPopRequest::toValue() const
{
    return engine::Value(
        engine::ValueVector{engine::Value(itemType), engine::Value(sceneType), engine::Value(closeKind)});
}

bool GetPopRequest::fromValue(const engine::Value& v, GetPopRequest& out)
{
    if (v.getType() != engine::Value::Type::Vector) return false;
    const engine::ValueVector& list = v.asValueVector();
    if (list.size() != 3) return false;
    // Every entry is checked before the first write, so out is never half filled.
    for (const engine::Value& e : list)
        if (e.getType() != engine::Value::Type::Int) return false;
    out.itemType = list[0].asInt();
    out.sceneType = list[1].asInt();
    out.closeKind = list[2].asInt();
    return true;
}

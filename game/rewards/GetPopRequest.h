// What a reward sender asks of the item-received popup, carried as the user
// value of "ce_PopGetOpen": a list of exactly three ints, item type, scene
// type and close kind. The screens that hear the event read it back with
// fromValue; a damaged value opens nothing.
#pragma once

#include "engine/base/Value.h"

struct GetPopRequest {
    // What the main screen does when the popup closes.
    using CloseKind = int;
    // No callback: the popup just goes away (the reward came inside another popup).
    static constexpr CloseKind CLOSE_KIND_NONE = 0;
    // The main screen's common close: play resumes.
    static constexpr CloseKind CLOSE_KIND_GENERAL = 1;
    // Also closes the evolution popup at once, so that the new stage's story follows.
    static constexpr CloseKind CLOSE_KIND_EVOLUTION = 2;

    int itemType = 0;
    int sceneType = 0;
    CloseKind closeKind = CLOSE_KIND_NONE;

    engine::Value toValue() const;
    // False, leaving out untouched, unless v is a list of three ints.
    static bool fromValue(const engine::Value& v, GetPopRequest& out);
};

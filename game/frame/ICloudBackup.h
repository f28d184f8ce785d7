// The cloud store of the game state. This platform has no cloud: every
// operation is a stub, and the ones that report an outcome report failure
// ("not available"), so that nothing can tell the player a backup was made
// or restored when none was.
#pragma once

#include "engine/base/Value.h"

#include <string>

class ICloudBackup {
public:
    static void setValueMapData(const engine::ValueMap& map, const std::string& key);
    // Always an empty map here.
    static engine::ValueMap getValueMapData(const std::string& key);
    // False here: there is nothing to synchronise with.
    static bool synchData();
    // 0 the cloud is not available, 1 no backup yet, 2 a backup exists; 0 here.
    static int checkDataExist(const std::string& key);
    static void valueMapCompact(engine::ValueMap& map);
    static void valueVectorCompact(engine::ValueVector& list);
};

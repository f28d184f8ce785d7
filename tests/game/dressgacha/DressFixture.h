// The dress-up scene in a game world of its own: an outfit table the test
// may replace, the outfit flags written as a player's state, and the layer
// built in the running scene.
#pragma once

#include "game/dressgacha/DressLayer.h"
#include "game/frame/GameConst.h"

#include "tests/game/dressgacha/GachaFixture.h"

#include <initializer_list>

namespace testsupport {

class DressFixture : public GachaFixture {
protected:
    // Owned, released and not-yet-shown outfits by row, then saved.
    void storeDress(std::initializer_list<int> owned, std::initializer_list<int> released,
                    std::initializer_list<int> fresh, int worn = 1)
    {
        for (int i : owned)
            dm().setDressChange(1, i, true);
        for (int i : released)
            dm().setDressUnlock(1, i, true);
        for (int i : fresh)
            dm().setDressUnlockNew(1, i, true);
        dm().setDressNow(1, worn);
        dm().saveGameData();
    }

    void purse(int medals, int gems)
    {
        dm().setItemMedal(medals);
        dm().setItemGem(gems);
        dm().saveSubData();
    }

    engine::RefPtr<DressLayer> openDress()
    {
        engine::RefPtr<DressLayer> layer = engine::makeRef<DressLayer>();
        if (!layer) return {};
        root->addChild(layer);
        runFrames(1);
        return layer;
    }
};

} // namespace testsupport

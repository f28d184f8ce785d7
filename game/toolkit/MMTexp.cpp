/*
 * The key goes over in four parts, indexes 0 to 3 taking TEP1 to TEP4 in order.
 */
#include "game/toolkit/MMTexp.h"

#include "engine/render/AtlasContainer.h"
#include "game/frame/GameConst.h"

void MMTexp::unk()
{
    engine::AtlasContainer::setKeyPart(0, TEP1);
    engine::AtlasContainer::setKeyPart(1, TEP2);
    engine::AtlasContainer::setKeyPart(2, TEP3);
    engine::AtlasContainer::setKeyPart(3, TEP4);
}

/*
 * Static stubs that ignore their arguments, keep no state and leave the maps and lists passed to
 * them unchanged.
 */
#include "game/frame/ICloudBackup.h"

void ICloudBackup::setValueMapData(const engine::ValueMap&, const std::string&) {}

engine::ValueMap ICloudBackup::getValueMapData(const std::string&)
{
    return {};
}

bool ICloudBackup::synchData()
{
    return false;
}

int ICloudBackup::checkDataExist(const std::string&)
{
    return 0;
}

void ICloudBackup::valueMapCompact(engine::ValueMap&) {}

void ICloudBackup::valueVectorCompact(engine::ValueVector&) {}

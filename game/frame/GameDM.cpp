#include "game/frame/GameDM.h"

#include "game/frame/ICloudBackup.h"

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <new>
#include <system_error>

namespace {

const char* const kTag = "GameDM";

std::string pathOf(const std::string& name)
{
    return engine::FileUtils::getInstance().getWritablePath() + name;
}

// Moves a damaged state file out of the way, so that the next save neither
// reads it again nor writes over what may still be recovered from it by hand.
void keepAside(const std::string& path)
{
    std::error_code ec;
    std::filesystem::rename(path, path + ".corrupt", ec);
    if (ec) engine::Log::error(kTag, "cannot keep " + path + " aside: " + ec.message());
}

} // namespace

engine::RefPtr<GameDM> GameDM::create()
{
    engine::RefPtr<GameDM> dm(new (std::nothrow) GameDM());
    if (!dm || !dm->Node::init()) return {};
    return dm;
}

GameDM::GameDM() : dressCount_(DRESS_NUM) {}

bool GameDM::init()
{
    FileState mainState = loadInto(mainData_, FILE_MAIN);
    // No main file, or an empty one: a new player.
    if (mainData_.empty() && mainState != FileState::Lost) {
        setInitDataAll();
        return true;
    }
    // A main file that could not be read at all is not a new player: the
    // progression starts over, but the gems, medals and settings of the
    // other two files are kept.
    int version = mainState == FileState::Lost ? DB_VERSION : getDBVersion();
    FileState subState = loadInto(subData_, FILE_SUB);
    FileState gameState = loadInto(gameData_, FILE_GAME);
    if (DEBUG_LOG_ENABLED) loadDebugData();
    if (version < DB_VERSION || DEBUG_DB_FORCE_INIT) {
        setInitDataAll();
        return true;
    }
    if (mainState == FileState::Lost) {
        engine::Log::warn(kTag, "progress could not be read; it starts over, gems and settings are kept");
        setInitMainData();
    }
    // Keys a file lacks get their defaults; a map that was missing, restored
    // from its backup or completed is written back at once, so that its file
    // on disk is whole again.
    if (fillMissing(Map::Main) || mainState != FileState::Good) saveMainData();
    if (fillMissing(Map::Sub) || subState != FileState::Good) saveSubData();
    if (fillMissing(Map::Game) || gameState != FileState::Good) saveGameData();
    return true;
}

// ------------------------------------------------------------------ files

GameDM::FileState GameDM::loadInto(engine::ValueMap& target, const std::string& name)
{
    target.clear();
    const std::string path = pathOf(name);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return FileState::Missing;
    if (auto map = engine::plist::readMapFile(path)) {
        target = std::move(*map);
        return FileState::Good;
    }
    keepAside(path);
    if (auto backup = engine::plist::readMapFile(engine::atomicfile::backupPath(path))) {
        engine::Log::warn(kTag,
                          name + " is damaged; its backup is used (the damaged file is kept as .corrupt)");
        target = std::move(*backup);
        return FileState::FromBackup;
    }
    engine::Log::error(kTag, name + " is damaged and has no readable backup; kept as .corrupt");
    return FileState::Lost;
}

engine::ValueMap GameDM::load(const std::string& name)
{
    engine::ValueMap map;
    loadInto(map, name);
    return map;
}

bool GameDM::save(const engine::ValueMap& map, const std::string& name)
{
    return engine::plist::writeFile(pathOf(name), engine::Value(map));
}

bool GameDM::loadMainData()
{
    loadInto(mainData_, FILE_MAIN);
    return !mainData_.empty();
}

void GameDM::loadSubData()
{
    loadInto(subData_, FILE_SUB);
}

void GameDM::loadGameData()
{
    loadInto(gameData_, FILE_GAME);
}

void GameDM::loadDebugData()
{
    loadInto(debugData_, FILE_DEBUG);
}

void GameDM::loadDataAll()
{
    loadMainData();
    loadSubData();
    loadGameData();
}

void GameDM::saveMainData()
{
    save(mainData_, FILE_MAIN);
}

void GameDM::saveSubData()
{
    save(subData_, FILE_SUB);
}

void GameDM::saveGameData()
{
    save(gameData_, FILE_GAME);
}

void GameDM::saveDebugData()
{
    save(debugData_, FILE_DEBUG);
}

void GameDM::saveDataAll()
{
    saveMainData();
    saveSubData();
    saveGameData();
}

engine::ValueMap GameDM::LoadBundlePlist(const std::string& name)
{
    std::string path = engine::FileUtils::getInstance().fullPathForFilename(name + ".plist");
    if (path.empty()) return {};
    return engine::plist::readMapFile(path).value_or(engine::ValueMap{});
}

// ------------------------------------------------------------------ defaults

void GameDM::setInitDataAll()
{
    setInitMainData();
    setInitSubData();
    setInitGameData();
    if (DEBUG_LOG_ENABLED) clearDebugLog();
    saveMainData();
    saveSubData();
    saveGameData();
}

void GameDM::setInitMainData()
{
    writeDefaults(Map::Main);
}

void GameDM::setInitSubData()
{
    writeDefaults(Map::Sub);
}

void GameDM::setInitGameData()
{
    writeDefaults(Map::Game);
}

void GameDM::setDressCount(int count)
{
    if (count >= 1) dressCount_ = count;
}

engine::ValueMap& GameDM::mapOf(Map m)
{
    switch (m) {
    case Map::Main: return mainData_;
    case Map::Sub: return subData_;
    case Map::Game: break;
    }
    return gameData_;
}

const engine::ValueMap& GameDM::mapOf(Map m) const
{
    return const_cast<GameDM*>(this)->mapOf(m);
}

void GameDM::writeDefaults(Map m)
{
    auto& map = mapOf(m);
    for (const auto& e : GameDMKeys::all())
        if (e.map == m) map[e.key] = engine::Value(e.defaultText);
}

bool GameDM::fillMissing(Map m)
{
    auto& map = mapOf(m);
    bool added = false;
    for (const auto& e : GameDMKeys::all()) {
        if (e.map == m && map.emplace(e.key, engine::Value(e.defaultText)).second) added = true;
    }
    return added;
}

void GameDM::writeDefault(const std::string& key)
{
    if (const auto* e = GameDMKeys::find(key)) mapOf(e->map)[key] = engine::Value(e->defaultText);
}

void GameDM::initFamily(Map, const char* base, int count)
{
    for (int i = 1; i <= count; ++i)
        writeDefault(GameDMKeys::indexed(base, i));
}

// ------------------------------------------------------------------ typed access

std::string GameDM::text(Map m, const std::string& key) const
{
    const auto& map = mapOf(m);
    auto it = map.find(key);
    if (it != map.end()) {
        // A hand-edited file may hold <true/> or <integer>; read those as numbers too.
        if (it->second.getType() == engine::Value::Type::Bool) return it->second.asBool() ? "1" : "0";
        return it->second.asString();
    }
    const auto* e = GameDMKeys::find(key);
    return e ? e->defaultText : std::string();
}

int GameDM::getInt(Map m, const std::string& key) const
{
    return engine::parseInt(text(m, key));
}

void GameDM::setInt(Map m, const std::string& key, int v)
{
    if (key.empty()) return;
    mapOf(m)[key] = engine::Value(std::to_string(v));
}

int GameDM::setBitFlag(int bits, int n, bool on)
{
    // Bits 31 and up have no place in an int; they are left alone.
    if (n < 0 || n > 30) return bits;
    const int mask = 1 << n;
    return on ? (bits | mask) : (bits & ~mask);
}

bool GameDM::checkBitFlag(int bits, int n)
{
    if (n < 0 || n > 30) return false;
    const int mask = 1 << n;
    return (bits & mask) == mask;
}

int GameDM::addSaturated(int a, int b)
{
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

void GameDM::setBit(Map m, const std::string& key, int n, bool on)
{
    if (key.empty()) return;
    setInt(m, key, setBitFlag(getInt(m, key), n, on));
}

bool GameDM::isBit(Map m, const std::string& key, int n) const
{
    return checkBitFlag(getInt(m, key), n);
}

std::string GameDM::stageKey(const char* base, int stage)
{
    return stage >= 1 && stage <= STAGE_ALL ? GameDMKeys::indexed(base, stage) : std::string();
}

std::string GameDM::charaKey(const char* base, int chara)
{
    return chara >= 1 && chara <= DRESS_CHARA_NUM ? GameDMKeys::indexed(base, chara) : std::string();
}

// ------------------------------------------------------------------ debug log

void GameDM::clearDebugLog()
{
    if (!DEBUG_LOG_ENABLED) return;
    debugLog_.clear();
    debugData_["DebugLog"] = engine::Value(debugLog_);
}

void GameDM::addDebugLog(const std::string& line)
{
    if (!DEBUG_LOG_ENABLED) return;
    debugLog_.emplace_back(line);
    debugData_["DebugLog"] = engine::Value(debugLog_);
}

engine::ValueVector GameDM::getDebugLog() const
{
    if (!DEBUG_LOG_ENABLED) return debugLog_;
    auto it = debugData_.find("DebugLog");
    return it == debugData_.end() ? engine::ValueVector{} : it->second.asValueVector();
}

// ------------------------------------------------------------------ cloud backup

bool GameDM::saveICloud()
{
    ICloudBackup::setValueMapData(mainData_, FILE_MAIN);
    ICloudBackup::setValueMapData(subData_, FILE_SUB);
    ICloudBackup::setValueMapData(gameData_, FILE_GAME);
    return ICloudBackup::synchData();
}

bool GameDM::loadUCloud()
{
    if (!ICloudBackup::synchData()) return false;
    mainData_ = ICloudBackup::getValueMapData(FILE_MAIN);
    subData_ = ICloudBackup::getValueMapData(FILE_SUB);
    gameData_ = ICloudBackup::getValueMapData(FILE_GAME);
    // A backup from an older build may lack keys of this one.
    fillMissing(Map::Main);
    fillMissing(Map::Sub);
    fillMissing(Map::Game);
    return true;
}

int GameDM::checkICloudData()
{
    return ICloudBackup::checkDataExist(FILE_MAIN);
}

#include "game/frame/GameDM.h"

#include "game/frame/ICloudBackup.h"

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"

#include "engine/base/Clock.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

namespace {

const char* const kTag = "GameDM";

std::string pathOf(const std::string& name)
{
    return engine::FileUtils::getInstance().getWritablePath() + name;
}

// Something is at the path, even a link that leads nowhere.
bool entryExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

std::string serialize(const engine::ValueMap& map)
{
    return engine::plist::serialize(engine::Value(map));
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
    const FileState mainState = loadInto(mainData_, FILE_MAIN);
    const FileState subState = loadInto(subData_, FILE_SUB);
    const FileState gameState = loadInto(gameData_, FILE_GAME);
    if (DEBUG_LOG_ENABLED) loadDebugData();
    auto isNew = [](FileState s) { return s == FileState::Missing || s == FileState::Empty; };
    // A new player only when nothing at all was found: a lost progression
    // must never take the gems and settings with it.
    if (DEBUG_DB_FORCE_INIT || (isNew(mainState) && isNew(subState) && isNew(gameState))) {
        setInitDataAll();
        return true;
    }
    if (mainState != FileState::Good && mainState != FileState::FromBackup)
        engine::Log::warn(kTag, "progress could not be read; it starts over, gems and settings are kept");
    // Keys a map lacks get their defaults (an empty map gets them all); a map
    // that was missing, restored from its backup or completed is written back
    // at once, so that its file on disk is whole again.
    settle(Map::Main, FILE_MAIN, mainState);
    settle(Map::Sub, FILE_SUB, subState);
    settle(Map::Game, FILE_GAME, gameState);
    renumberGachaStamps();
    return true;
}

// ------------------------------------------------------------------ files

bool GameDM::usable(const std::string& name, const engine::ValueMap& map)
{
    if (map.empty()) return false;
    if (name != FILE_MAIN) return true;
    // The store never writes a version below 1: anything else there is damage.
    auto it = map.find("DBVersion");
    if (it == map.end()) return true;
    const engine::Value& v = it->second;
    const int version =
        v.getType() == engine::Value::Type::String ? engine::parseInt(v.asString()) : v.asInt();
    return version >= 1;
}

GameDM::FileState GameDM::loadInto(engine::ValueMap& target, const std::string& name)
{
    target.clear();
    const std::string path = pathOf(name);
    const bool present = entryExists(path);
    std::optional<engine::ValueMap> read;
    if (present) read = engine::plist::readMapFile(path);
    if (read && usable(name, *read)) {
        target = std::move(*read);
        normalize(target);
        return FileState::Good;
    }
    const bool empty = read && read->empty();
    // Missing, empty or damaged: the backup, when it reads, takes its place.
    if (auto backup = engine::plist::readMapFile(engine::atomicfile::backupPath(path));
        backup && usable(name, *backup)) {
        engine::Log::warn(kTag,
                          name + (present ? " is damaged or empty" : " is missing") + "; its backup is used");
        target = std::move(*backup);
        normalize(target);
        return FileState::FromBackup;
    }
    if (!present) return FileState::Missing;
    if (empty) return FileState::Empty;
    engine::Log::error(kTag, name + " is damaged and has no readable backup");
    return FileState::Lost;
}

void GameDM::normalize(engine::ValueMap& map)
{
    // A hand-edited file may hold <integer>, <real> or <true/>: the number
    // is taken whole, clamped to what the key holds and kept as its text.
    for (auto& [key, value] : map) {
        if (value.getType() == engine::Value::Type::String) continue;
        if (const auto* e = GameDMKeys::find(key)) value = engine::Value(textOfValue(e->kind, value));
    }
}

std::string GameDM::textOfValue(Kind kind, const engine::Value& v)
{
    // A text key holds only text: a number or a list in its place is damage.
    if (kind == Kind::Text) return v.getType() == engine::Value::Type::String ? v.asString() : std::string();
    switch (v.getType()) {
    case engine::Value::Type::Bool: return v.asBool() ? "1" : "0";
    case engine::Value::Type::Int:
    case engine::Value::Type::Float:
    case engine::Value::Type::Double: break;
    default: return v.asString();
    }
    const double d = v.asDouble();
    if (std::isnan(d)) return GameDMKeys::textOf(kind, 0);
    switch (kind) {
    case Kind::Double: return GameDMKeys::textOf(kind, std::clamp(d, -DBL_MAX, DBL_MAX));
    case Kind::Time: {
        // Doubles reach INT64_MAX only by rounding up; the limit is taken as it is.
        if (d >= 9223372036854775807.0) return std::to_string(INT64_MAX);
        if (d <= -9223372036854775808.0) return std::to_string(INT64_MIN);
        return std::to_string(static_cast<int64_t>(d));
    }
    case Kind::Int:
    case Kind::Bool:
    case Kind::Text: break;
    }
    return std::to_string(static_cast<int>(std::clamp(d, double(INT_MIN), double(INT_MAX))));
}

void GameDM::settle(Map m, const std::string& name, FileState state)
{
    const bool completed = fillMissing(m);
    if (state == FileState::Good) {
        if (completed) save(mapOf(m), name);
        return;
    }
    const std::string path = pathOf(name);
    const std::string contents = serialize(mapOf(m));
    // Neither a restored copy nor defaults may push the backup out: it may be
    // the only good copy there is. A damaged file stays in place until its
    // replacement is written, then it is kept aside.
    if (entryExists(path) && state != FileState::Empty) {
        engine::atomicfile::replaceDamaged(path, contents, engine::Clock::instance().wallSecondsInt());
    } else {
        engine::atomicfile::write(path, contents, false);
    }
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
    const auto* e = GameDMKeys::find(key);
    // Values of other kinds (a map handed over by the cloud) read as loaded ones do.
    if (it != map.end()) return textOfValue(e ? e->kind : Kind::Int, it->second);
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

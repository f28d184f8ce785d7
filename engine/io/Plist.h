// XML property lists (the published format: dict, array, string, integer,
// real, true/false; date and data read as strings). No DTD or entity
// processing, a size limit, and malformed input gives nullopt, never a crash.
//
// Integers that fit in an int read as Int, larger ones as Double. Files are
// written tab-indented with sorted keys and numbers in the classic locale; a
// float is written with the shortest text that reads back to the same float.
#pragma once

#include "engine/base/Value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

namespace plist {

constexpr size_t MAX_BYTES = 16 * 1024 * 1024;

std::optional<Value> parse(const std::string& xml);
// An absolute path is read as it is (the game's own files); a relative name
// is an asset, found in the asset folders.
std::optional<Value> readFile(const std::string& path);
// A dict at the root; nullopt when the file is missing, malformed or not a dict.
std::optional<ValueMap> readMapFile(const std::string& path);

std::string serialize(const Value& root);
// Atomic replace with a kept backup (see AtomicFile).
// A current file that no longer reads as a property list is not made the
// backup, so a good backup survives one damaged save.
bool writeFile(const std::string& path, const Value& root);

// A flat dict of integers and strings that keeps 64-bit integers exact (the
// key-value store). Entries of other kinds are skipped when read.
using FlatValue = std::variant<int64_t, std::string>;
using FlatMap = std::map<std::string, FlatValue>;

std::optional<FlatMap> parseFlat(const std::string& xml);
std::optional<FlatMap> readFlatFile(const std::string& path);
std::string serializeFlat(const FlatMap& map);
bool writeFlatFile(const std::string& path, const FlatMap& map);

} // namespace plist

} // namespace engine

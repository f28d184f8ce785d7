/*
 * Keeps settings in a map in memory and syncs them with one property list file. The accessors,
 * flush and getFilePath first go through ensureLoaded, which reads the file or its backup once;
 * setters then change the map and set dirty_, and flush writes the map out when that flag is set.
 * Nothing here takes a lock, so calls must not overlap.
 */
#include "engine/io/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileUtils.h"

#include <climits>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

const char* const kTag = "settings";
const char* const kFileName = "UserDefault.plist";

} // namespace

UserDefault& UserDefault::getInstance()
{
    static UserDefault instance;
    return instance;
}

void UserDefault::ensureLoaded()
{
    if (loaded_) return;
    // Set before reading, so a failed load is not tried again on each access.
    loaded_ = true;
    dirty_ = false;
    values_.clear();
    auto& files = FileUtils::getInstance();
    // The path is fixed at load time; a later change of the writable directory has no effect until
    // resetForTests.
    path_ = files.getWritablePath() + kFileName;
    std::error_code ec;
    // No file means a first run, so the store starts empty without a warning. symlink_status does
    // not follow links, so a dangling link counts as present and leads on to the backup.
    if (std::filesystem::symlink_status(path_, ec).type() == std::filesystem::file_type::not_found) return;
    if (auto read = plist::readFlatFile(path_)) {
        values_ = std::move(*read);
        return;
    }
    if (auto backup = plist::readFlatFile(atomicfile::backupPath(path_))) {
        Log::warn(kTag, path_ + " is damaged; using its backup");
        values_ = std::move(*backup);
        dirty_ = true; // the next flush repairs the file
        return;
    }
    Log::error(kTag, path_ + " is damaged and has no usable backup; starting empty");
}

// Returns nullptr for a missing key, which lets callers tell it from a stored zero. The pointer
// refers into values_ and dies when the entry is erased or the store reset.
const plist::FlatValue* UserDefault::find(const std::string& key)
{
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int64_t UserDefault::getInt64ForKey(const std::string& key, int64_t defaultValue)
{
    const auto* v = find(key);
    if (!v) return defaultValue;
    if (const auto* i = std::get_if<int64_t>(v)) return *i;
    return parseInt64(std::get<std::string>(*v));
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue)
{
    if (!find(key)) return defaultValue;
    int64_t v = getInt64ForKey(key, defaultValue);
    // A stored 3000000000 comes back as 2147483647 instead of wrapping.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue)
{
    const auto* v = find(key);
    if (!v) return defaultValue;
    if (const auto* i = std::get_if<int64_t>(v)) return std::to_string(*i);
    return std::get<std::string>(*v);
}

void UserDefault::setIntegerForKey(const std::string& key, int value)
{
    setInt64ForKey(key, value);
}

void UserDefault::setInt64ForKey(const std::string& key, int64_t value)
{
    // Loading must come first: ensureLoaded clears values_, so a value stored before it would be
    // lost.
    ensureLoaded();
    values_[key] = value;
    dirty_ = true;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value)
{
    ensureLoaded();
    values_[key] = value;
    dirty_ = true;
}

void UserDefault::deleteValueForKey(const std::string& key)
{
    ensureLoaded();
    if (values_.erase(key) > 0) dirty_ = true;
}

bool UserDefault::flush()
{
    ensureLoaded();
    if (!dirty_) return true;
    // On failure dirty_ stays set, so the next flush tries again.
    if (!plist::writeFlatFile(path_, values_)) return false;
    dirty_ = false;
    return true;
}

std::string UserDefault::getFilePath()
{
    ensureLoaded();
    return path_;
}

void UserDefault::resetForTests()
{
    values_.clear();
    path_.clear();
    loaded_ = false;
    dirty_ = false;
}

} // namespace engine

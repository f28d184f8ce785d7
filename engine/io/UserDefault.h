// The persistent key-value store: small settings and the start times of the
// interval timers, kept in "UserDefault.plist" in the writable directory (a
// property list of integers, and strings where a caller stores text).
//
// The file is read on first use. Setters change memory only and mark the
// store dirty; flush() writes it atomically, keeping the previous file as the
// backup. A file that exists but does not read is not taken for an empty
// store: the backup is used when it reads.
#pragma once

#include "engine/io/Plist.h"

#include <cstdint>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault& getInstance();

    // Missing keys give the default. Integers read as text when asked for a
    // string and text reads leniently as a number ("12abc" is 12); a stored
    // 64-bit value asked for as an int saturates to the int range.
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    int64_t getInt64ForKey(const std::string& key, int64_t defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {});

    void setIntegerForKey(const std::string& key, int value);
    void setInt64ForKey(const std::string& key, int64_t value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Writes the store when it changed since the last successful flush; false
    // when the write failed (the store stays dirty and the next flush retries).
    bool flush();

    // The file this store reads and writes.
    std::string getFilePath();

    // Forgets everything in memory, unsaved changes included; the next use
    // reads the file again from the current writable directory.
    void resetForTests();

private:
    UserDefault() = default;
    void ensureLoaded();
    const plist::FlatValue* find(const std::string& key);

    plist::FlatMap values_;
    std::string path_;
    bool loaded_ = false;
    bool dirty_ = false;
};

} // namespace engine

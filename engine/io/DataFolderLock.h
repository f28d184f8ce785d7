// One game at a time on a data folder: an exclusive lock on "<dir>/.lock",
// held for as long as the object lives. Two copies saving into one folder
// would write over each other's state and remove each other's temporary
// files, so a folder that cannot be locked is never played. The one
// exception is a folder where nothing can be written at all (read-only):
// there is nothing another copy could save there either, and the game runs
// on, saving nothing, with the reason at hand for the player.
#pragma once

#include <string>

namespace engine {

class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = ".lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // False when another process holds the folder or the lock cannot be
    // taken; `error()` says why. True when it is held, or when the folder
    // cannot be written at all: then `unwritable()` and `error()` says why.
    bool acquire(const std::string& dir);
    void release();
    const std::string& error() const { return error_; }
    bool unwritable() const { return unwritable_; }

private:
    int fd_ = -1;
    bool unwritable_ = false;
    std::string error_;
};

} // namespace engine

// One game at a time on a data folder: an exclusive lock on "<dir>/.lock",
// held for as long as the object lives. Two copies saving into one folder
// would write over each other's state and remove each other's temporary
// files. A folder where the lock file cannot even be made (read-only) is not
// a refusal: there is nothing another copy could save there either.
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

    // False when another process holds the folder; `error()` says so.
    bool acquire(const std::string& dir);
    void release();
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

} // namespace engine

#include "engine/io/DataFolderLock.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

DataFolderLock::~DataFolderLock()
{
    release();
}

bool DataFolderLock::acquire(const std::string& dir)
{
    release();
    error_.clear();
    std::string path = dir;
    if (path.empty() || path.back() != '/') path += '/';
    path += FILE_NAME;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::warn("files", "cannot lock the data folder " + dir + ": " + std::strerror(errno));
        return true;
    }
    // The lock belongs to the open file, so it goes with the process
    // however it ends; nothing is left to clean up after a crash.
    int r = 0;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const bool busy = errno == EWOULDBLOCK;
        const std::string why = std::strerror(errno);
        ::close(fd);
        if (!busy) {
            Log::warn("files", "cannot lock the data folder " + dir + ": " + why);
            return true;
        }
        error_ = "another copy of the game is using the data folder " + dir;
        return false;
    }
    fd_ = fd;
    return true;
}

void DataFolderLock::release()
{
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

} // namespace engine

#include "engine/io/DataFolderLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

DataFolderLock::~DataFolderLock()
{
    release();
}

namespace {

// Whether anything at all can be made in `dir`: a file is made and removed.
// The lock's own failure cannot tell: root ignores the permission bits, and a
// ".lock" that is a folder fails on a folder that takes files well.
bool canWriteIn(const std::string& dirWithSlash, std::string& why)
{
    std::string probe = dirWithSlash + ".lock-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

} // namespace

bool DataFolderLock::acquire(const std::string& dir)
{
    release();
    error_.clear();
    unwritable_ = false;
    std::string folder = dir;
    if (folder.empty() || folder.back() != '/') folder += '/';
    const std::string path = folder + FILE_NAME;
    // Any failure but another copy's lock: playing on unlocked could let two
    // copies write the same saves, unless nothing can be saved there at all.
    auto cannotLock = [&](const std::string& why) {
        std::string writeWhy;
        if (!canWriteIn(folder, writeWhy)) {
            unwritable_ = true;
            error_ =
                "the data folder " + dir + " cannot be written (" + writeWhy + "); nothing will be saved";
            return true;
        }
        error_ = "cannot lock the data folder " + dir + ": " + why;
        return false;
    };
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return cannotLock(std::strerror(errno));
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
        if (!busy) return cannotLock(why);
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

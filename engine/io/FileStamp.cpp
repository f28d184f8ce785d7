#include "engine/io/FileStamp.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <sys/stat.h>

namespace engine {

namespace {

constexpr int64_t kNsPerSecond = 1000000000;

std::atomic<bool>& pastForTests()
{
    static std::atomic<bool> past{false};
    return past;
}

int64_t nanoseconds(const struct timespec& t)
{
    return int64_t(t.tv_sec) * kNsPerSecond + t.tv_nsec;
}

} // namespace

FileStamp FileStamp::of(const struct stat& st)
{
    FileStamp s;
    s.device = uint64_t(st.st_dev);
    s.inode = uint64_t(st.st_ino);
    s.size = int64_t(st.st_size);
    s.writtenNs = nanoseconds(st.st_mtim);
    s.changedNs = nanoseconds(st.st_ctim);
    return s;
}

std::optional<FileStamp> FileStamp::at(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return of(st);
}

bool FileStamp::isPast() const
{
    if (pastForTests()) return true;
    // The clock the kernel stamps files with: the coarse one, by ticks.
    struct timespec now {};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return false;
    int64_t latest = std::max(writtenNs, changedNs);
    // Whole seconds in both: a file system that keeps no finer times, some
    // of them only every other second.
    if (writtenNs % kNsPerSecond == 0 && changedNs % kNsPerSecond == 0) latest += 2 * kNsPerSecond;
    return nanoseconds(now) > latest;
}

void setFileStampsPastForTests(bool past)
{
    pastForTests() = past;
}

} // namespace engine

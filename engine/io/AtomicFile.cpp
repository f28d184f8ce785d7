#include "engine/io/AtomicFile.h"

#include "engine/base/Log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {

namespace atomicfile {

namespace {

const char* const kTag = "save";

std::mutex& hookMutex()
{
    static std::mutex m;
    return m;
}

std::function<bool(const std::string&)>& crashHook()
{
    static std::function<bool(const std::string&)> hook;
    return hook;
}

std::string dirOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string errorText()
{
    return std::strerror(errno);
}

bool writeAll(int fd, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes a hidden temporary file beside `path`; returns its descriptor or -1.
int makeTemp(const std::string& path, std::string& tempPath)
{
    std::string pattern = dirOf(path) + "/." + baseOf(path) + ".tmp-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd >= 0) tempPath.assign(buf.data());
    return fd;
}

// Writes `contents` to a new temporary file beside `path`, durably, with the
// permissions the target has (0644 for a new file).
bool writeTemp(const std::string& path, const char* data, size_t size, std::string& tempPath,
               std::string& why)
{
    int fd = makeTemp(path, tempPath);
    if (fd < 0) {
        why = "cannot create a temporary file: " + errorText();
        return false;
    }
    struct stat st {};
    mode_t mode = (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? (st.st_mode & 07777) : 0644;
    bool ok = true;
    if (::fchmod(fd, mode) != 0) {
        // The file stays private (0600); not worth failing the save for.
    }
    if (!writeAll(fd, data, size)) {
        why = "cannot write: " + errorText();
        ok = false;
    } else if (::fsync(fd) != 0) {
        why = "cannot flush to disk: " + errorText();
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        why = "cannot close: " + errorText();
        ok = false;
    }
    return ok;
}

bool copyToBackup(const std::string& path, const std::string& bak)
{
    int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string contents;
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        contents.append(buf, static_cast<size_t>(n));
    }
    ::close(in);
    if (!ok) return false;
    std::string temp, why;
    if (!writeTemp(bak, contents.data(), contents.size(), temp, why) ||
        ::rename(temp.c_str(), bak.c_str()) != 0) {
        if (!temp.empty()) ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Keeps the current target as the backup. A hard link costs nothing and
// never leaves a half-copied backup; where links are not allowed the file is
// copied through its own temporary file. Either way the old backup is
// replaced only by a complete one.
bool keepBackup(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT; // nothing to keep yet
    if (!S_ISREG(st.st_mode)) return true;                       // the rename will refuse it
    const std::string bak = backupPath(path);
    static std::atomic<unsigned> counter{0};
    const std::string link = dirOf(path) + "/." + baseOf(path) + ".bak-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++);
    ::unlink(link.c_str());
    if (::link(path.c_str(), link.c_str()) == 0) {
        if (::rename(link.c_str(), bak.c_str()) == 0) return true;
        ::unlink(link.c_str());
        return false;
    }
    return copyToBackup(path, bak);
}

bool syncDir(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a directory; they report EINVAL.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

} // namespace

std::string backupPath(const std::string& path)
{
    return path + ".bak";
}

void setCrashHookForTests(std::function<bool(const std::string& tempPath)> hook)
{
    std::lock_guard<std::mutex> lock(hookMutex());
    crashHook() = std::move(hook);
}

bool write(const std::string& path, const std::string& contents)
{
    return write(path, contents, true);
}

bool write(const std::string& path, const std::string& contents, bool keepBackupFile)
{
    if (path.empty() || path.back() == '/') {
        Log::error(kTag, "cannot save: not a file name: " + path);
        return false;
    }
    std::string temp, why;
    if (!writeTemp(path, contents.data(), contents.size(), temp, why)) {
        if (!temp.empty()) ::unlink(temp.c_str());
        Log::error(kTag, "cannot save " + path + ": " + why);
        return false;
    }

    std::function<bool(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        hook = crashHook();
    }
    if (hook && !hook(temp)) {
        ::unlink(temp.c_str());
        Log::error(kTag, "cannot save " + path + ": interrupted before the rename");
        return false;
    }

    if (keepBackupFile && !keepBackup(path))
        Log::warn(kTag, "cannot keep a backup of " + path + ": " + errorText());

    if (::rename(temp.c_str(), path.c_str()) != 0) {
        why = errorText();
        ::unlink(temp.c_str());
        Log::error(kTag, "cannot save " + path + ": " + why);
        return false;
    }
    // The new contents are in place; a directory that will not sync only
    // weakens durability after a power cut, so it is reported, not failed.
    if (!syncDir(dirOf(path))) Log::warn(kTag, "cannot flush the folder of " + path + ": " + errorText());
    return true;
}

} // namespace atomicfile

} // namespace engine

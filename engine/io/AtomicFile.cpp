#include "engine/io/AtomicFile.h"

#include "engine/base/Log.h"
#include "engine/io/FileStamp.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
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

std::mutex& tallyMutex()
{
    static std::mutex m;
    return m;
}

std::function<void(const std::string&)>& savedHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

Tally& theTally()
{
    static Tally t;
    return t;
}

// A file this process wrote, as it stood right after (synced): its stamp,
// and whether that stamp has been seen to stand for the bytes written (see
// FileStamp: until the clock has moved past it, only the bytes tell).
struct Seen {
    FileStamp stamp;
    bool settled = false;
};

// What this process last wrote at a path, and the state of the file and its
// backup right after (both synced), so that a save of the same contents
// again can see that the disk already holds exactly what it would leave.
struct Written {
    std::string contents;
    Seen file;
    Seen backup;
    bool backupHoldsSame = false; // the backup has these contents too
};

std::mutex& writtenMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, Written>& writtenFiles()
{
    static std::map<std::string, Written> w;
    return w;
}

bool readAll(const std::string& path, std::string& out);

// The file at `path` is the one this process wrote there last, untouched
// since. Its stamp says so once it is settled; before that the bytes are
// compared too, and a match with the clock already past the stamp settles it.
bool holdsOurs(const std::string& path, Seen& ours, const std::string& contents)
{
    const auto now = FileStamp::at(path);
    if (!now || *now != ours.stamp) return false;
    if (ours.settled) return true;
    const bool past = ours.stamp.isPast(); // before the read: a change after it gets a new stamp
    std::string read;
    if (!readAll(path, read) || read != contents) return false;
    ours.settled = past;
    return true;
}

void forgetWritten(const std::string& path)
{
    std::lock_guard<std::mutex> lock(writtenMutex());
    writtenFiles().erase(path);
}

void countWrittenQuietly()
{
    std::lock_guard<std::mutex> lock(tallyMutex());
    ++theTally().written;
}

void countWritten(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(tallyMutex());
        ++theTally().written;
        theTally().lastFailed = false;
    }
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        hook = savedHook();
    }
    if (hook) hook(path);
}

// Logs a failed save once and counts it.
bool failed(const std::string& message)
{
    Log::error(kTag, message);
    std::lock_guard<std::mutex> lock(tallyMutex());
    ++theTally().failed;
    theTally().lastFailure = message;
    theTally().lastFailed = true;
    return false;
}

bool crashHookSaysStop(const std::string& temp)
{
    std::function<bool(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        hook = crashHook();
    }
    return hook && !hook(temp);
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

bool readAll(const std::string& path, std::string& out)
{
    int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(in);
    return ok;
}

bool copyToBackup(const std::string& path, const std::string& bak)
{
    std::string contents;
    if (!readAll(path, contents)) return false;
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
    // A crash between the two renames can leave the backup as a second name
    // of the file itself; it already holds the current contents, and a rename
    // between two names of one file would do nothing and leave the link.
    struct stat bakSt {};
    if (::lstat(bak.c_str(), &bakSt) == 0 && bakSt.st_ino == st.st_ino && bakSt.st_dev == st.st_dev)
        return true;
    static std::atomic<unsigned> counter{0};
    const std::string link = dirOf(path) + "/." + baseOf(path) + ".bak-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++);
    bool linked = ::link(path.c_str(), link.c_str()) == 0;
    if (!linked && errno == EEXIST) {
        // Left by a killed save of an earlier process with our process id.
        ::unlink(link.c_str());
        linked = ::link(path.c_str(), link.c_str()) == 0;
    }
    if (linked) {
        // The two names are of different files (checked above), so a rename
        // that succeeds has moved the link; only a failed one leaves it.
        if (::rename(link.c_str(), bak.c_str()) == 0) return true;
        const int saved = errno;
        ::unlink(link.c_str());
        errno = saved;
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

// "<name>.corrupt-20260101T093000Z", with "-2", "-3"... when that is taken.
std::string freeAsideName(const std::string& path, int64_t epochSeconds)
{
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    char stamp[32] = "unknown-time";
    if (::gmtime_r(&t, &tm)) std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    const std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    struct stat st {};
    for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

bool allDigits(const std::string& s, size_t from, size_t to)
{
    if (from >= to || to > s.size()) return false;
    for (size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// ".NAME.tmp-XXXXXX" (a temporary file) or ".NAME.bak-PID-N" (a backup link).
bool isStrayName(const std::string& name)
{
    if (name.size() < 3 || name[0] != '.') return false;
    const auto tmp = name.rfind(".tmp-");
    if (tmp != std::string::npos && tmp > 1 && name.size() - (tmp + 5) == 6) return true;
    const auto bak = name.rfind(".bak-");
    if (bak == std::string::npos || bak <= 1) return false;
    const auto dash = name.find('-', bak + 5);
    return dash != std::string::npos && allDigits(name, bak + 5, dash) &&
           allDigits(name, dash + 1, name.size());
}

// A file that must not exist yet, written whole.
bool writeNew(const std::string& path, const std::string& contents)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = writeAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(path.c_str());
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

void setSavedHookForTests(std::function<void(const std::string& path)> hook)
{
    std::lock_guard<std::mutex> lock(hookMutex());
    savedHook() = std::move(hook);
}

bool write(const std::string& path, const std::string& contents)
{
    return write(path, contents, true);
}

bool unchangedSinceWritten(const std::string& path)
{
    std::lock_guard<std::mutex> lock(writtenMutex());
    auto it = writtenFiles().find(path);
    return it != writtenFiles().end() && holdsOurs(path, it->second.file, it->second.contents);
}

bool write(const std::string& path, const std::string& contents, bool keepBackupFile)
{
    if (path.empty() || path.back() == '/') return failed("cannot save: not a file name: " + path);
    // The file is ours as we left it, with these very contents, and so is
    // its backup: writing again would leave the same bytes in both, already
    // synced. Nothing to do; it counts as a save, without the hooks, as no
    // file is written.
    bool previousIsOurs = false, sameAsPrevious = false;
    {
        std::lock_guard<std::mutex> lock(writtenMutex());
        auto it = writtenFiles().find(path);
        if (it != writtenFiles().end() && holdsOurs(path, it->second.file, it->second.contents)) {
            previousIsOurs = true;
            sameAsPrevious = it->second.contents == contents;
            if (keepBackupFile && sameAsPrevious && it->second.backupHoldsSame &&
                holdsOurs(backupPath(path), it->second.backup, contents)) {
                countWrittenQuietly();
                return true;
            }
        }
    }
    forgetWritten(path);
    std::string temp, why;
    if (!writeTemp(path, contents.data(), contents.size(), temp, why)) {
        if (!temp.empty()) ::unlink(temp.c_str());
        return failed("cannot save " + path + ": " + why);
    }
    if (crashHookSaysStop(temp)) {
        ::unlink(temp.c_str());
        return failed("cannot save " + path + ": interrupted before the rename");
    }

    const bool keptBackup = keepBackupFile && keepBackup(path);
    if (keepBackupFile && !keptBackup)
        Log::warn(kTag, "cannot keep a backup of " + path + ": " + errorText());

    if (::rename(temp.c_str(), path.c_str()) != 0) {
        why = errorText();
        ::unlink(temp.c_str());
        return failed("cannot save " + path + ": " + why);
    }
    // The new contents are in place; a directory that will not sync only
    // weakens durability after a power cut, so it is reported, not failed.
    if (syncDir(dirOf(path))) {
        Written w;
        w.contents = contents;
        w.backupHoldsSame = keptBackup && previousIsOurs && sameAsPrevious;
        if (w.backupHoldsSame) {
            const auto backup = FileStamp::at(backupPath(path));
            if (backup)
                w.backup.stamp = *backup;
            else
                w.backupHoldsSame = false;
        }
        if (const auto file = FileStamp::at(path)) {
            w.file.stamp = *file;
            std::lock_guard<std::mutex> lock(writtenMutex());
            writtenFiles()[path] = std::move(w);
        }
    } else {
        Log::warn(kTag, "cannot flush the folder of " + path + ": " + errorText());
    }
    countWritten(path);
    return true;
}

bool replaceDamaged(const std::string& path, const std::string& contents, int64_t epochSeconds)
{
    if (path.empty() || path.back() == '/') return failed("cannot save: not a file name: " + path);
    forgetWritten(path);
    std::string temp, why;
    if (!writeTemp(path, contents.data(), contents.size(), temp, why)) {
        if (!temp.empty()) ::unlink(temp.c_str());
        return failed("cannot save " + path + ": " + why);
    }
    if (crashHookSaysStop(temp)) {
        ::unlink(temp.c_str());
        return failed("cannot save " + path + ": interrupted before the rename");
    }
    // A second name for the damaged file, so that it is never missing: it
    // stays at `path` until the rename below puts the new file there.
    const std::string aside = freeAsideName(path, epochSeconds);
    bool linked = ::link(path.c_str(), aside.c_str()) == 0;
    if (!linked && errno != ENOENT) {
        // No hard links here: a copy of what can still be read of it.
        std::string old;
        if (readAll(path, old)) linked = writeNew(aside, old);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        why = errorText();
        ::unlink(temp.c_str());
        if (linked) ::unlink(aside.c_str());
        return failed("cannot save " + path + ": " + why);
    }
    if (!syncDir(dirOf(path))) Log::warn(kTag, "cannot flush the folder of " + path + ": " + errorText());
    countWritten(path);
    if (linked) {
        Log::warn(kTag, "the damaged " + baseOf(path) + " is kept as " + baseOf(aside));
        auto copies = corruptCopies(path);
        for (size_t i = 0; i + KEPT_CORRUPT_COPIES < copies.size(); ++i)
            ::unlink(copies[i].c_str());
    }
    return true;
}

std::vector<std::string> corruptCopies(const std::string& path)
{
    const std::string dir = dirOf(path);
    const std::string prefix = baseOf(path) + ".corrupt";
    std::vector<std::pair<std::pair<int64_t, long>, std::string>> found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            const std::string full = dir + "/" + name;
            struct stat st {};
            if (::lstat(full.c_str(), &st) != 0) continue;
            // The inode's change time is the moment the copy was linked aside.
            found.push_back({{static_cast<int64_t>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec}, full});
        }
        ::closedir(d);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

int removeStrays(const std::string& dirPath)
{
    std::string dir = dirPath;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    int removed = 0;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    std::vector<std::string> strays;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (isStrayName(name)) strays.push_back(dir + "/" + name);
    }
    ::closedir(d);
    for (const auto& stray : strays) {
        struct stat st {};
        if (::lstat(stray.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(stray.c_str()) == 0) {
            ++removed;
            Log::info(kTag, "removed what an interrupted save left: " + stray);
        }
    }
    return removed;
}

Tally tally()
{
    std::lock_guard<std::mutex> lock(tallyMutex());
    return theTally();
}

void resetTallyForTests()
{
    std::lock_guard<std::mutex> lock(tallyMutex());
    theTally() = Tally{};
}

} // namespace atomicfile

} // namespace engine

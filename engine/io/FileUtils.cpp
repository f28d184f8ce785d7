#include "engine/io/FileUtils.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

const char* const kTag = "files";

bool isRegularFile(const std::string& path, struct stat* out = nullptr)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (out) *out = st;
    return true;
}

std::string withSlash(std::string dir)
{
    // Empty stays empty, so that an unresolved folder does not turn into "/".
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// The real path of a folder, with a trailing '/'; empty when it does not resolve.
std::string realDir(const std::string& dir)
{
    std::error_code ec;
    auto real = std::filesystem::canonical(dir, ec);
    return ec ? std::string() : withSlash(real.string());
}

// True when `path`, links resolved, lies inside one of `realRoots`.
bool insideARoot(const std::string& path, const std::vector<std::string>& realRoots)
{
    std::error_code ec;
    const std::string real = std::filesystem::canonical(path, ec).string();
    if (ec) return false;
    // The slash that ends each root limits the match to whole folder names: "/a/b/" covers
    // "/a/b/x" but not "/a/bc/x". An empty root is skipped because as a prefix it would match
    // everything.
    for (const auto& root : realRoots)
        if (!root.empty() && real.compare(0, root.size(), root) == 0) return true;
    return false;
}

// True when the absolute `path`, as spelt (dots resolved, no link followed),
// lies inside one of the folders; touches nothing on disk.
bool namedInsideARoot(const std::string& path, const std::vector<std::string>& roots,
                      const std::vector<std::string>& realRoots)
{
    const std::string spelt = std::filesystem::path(path).lexically_normal().string();
    auto under = [&](const std::vector<std::string>& list) {
        for (const auto& root : list)
            if (!root.empty() && spelt.compare(0, root.size(), root) == 0) return true;
        return false;
    };
    return under(roots) || under(realRoots);
}

std::string absoluteDir(const std::string& dir)
{
    std::error_code ec;
    auto abs = std::filesystem::absolute(dir, ec);
    // Tidies "." and ".." in the text only; links stay as they are, and realDir resolves them.
    return withSlash(ec ? dir : abs.lexically_normal().string());
}

// A relative asset name may not climb out of the root it is looked up in.
bool staysUnderRoot(std::string_view name)
{
    size_t start = 0;
    // Compares whole components, so "a/../b" is rejected at its second piece while "a..b" passes.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string homeDir()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return "/tmp";
}

std::string defaultWritableDir()
{
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : homeDir() + "/.local/share";
    return withSlash(base) + "ambrevale/";
}

// Reads a regular file whole into `out` (std::string or a byte vector).
template <class Buffer> bool readWhole(const std::string& path, size_t maxBytes, Buffer& out)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Checks the opened descriptor, not the path, so type and size belong to the very file being
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        Log::warn(kTag, "file too large to read: " + path);
        ::close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    bool ok = true;
    while (got < out.size()) {
        ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break; // the file shrank while we read it
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!ok) {
        Log::warn(kTag, "cannot read " + path);
        return false;
    }
    // Keeps only the bytes that arrived: 100 expected and 60 read leave 60. Growth after the size
    // was taken is not read.
    out.resize(got);
    return true;
}

} // namespace

FileUtils& FileUtils::getInstance()
{
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& roots)
{
    std::vector<std::string> made, real;
    for (const auto& r : roots) {
        if (r.empty()) continue;
        made.push_back(absoluteDir(r));
        real.push_back(realDir(made.back()));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    roots_ = std::move(made);
    realRoots_ = std::move(real);
    found_.clear();
}

void FileUtils::addSearchPath(const std::string& root)
{
    if (root.empty()) return;
    std::string made = absoluteDir(root);
    std::string real = realDir(made);
    std::lock_guard<std::mutex> lock(mutex_);
    roots_.push_back(std::move(made));
    realRoots_.push_back(std::move(real));
    found_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    return fullPathForFilename(name, nullptr);
}

std::string FileUtils::fullPathForFilename(const std::string& name, FileStamp* stamp) const
{
    if (name.empty()) return {};
    std::vector<std::string> roots, realRoots;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        roots = roots_;
        realRoots = realRoots_;
    }
    auto refuse = [&] {
        Log::warn(kTag, "refused a name outside the asset folders: " + name);
        return std::string();
    };
    if (name.front() == '/') {
        // Judged by its spelling first: nothing outside the asset folders is
        // even looked at, so an answer never tells what exists there.
        if (!namedInsideARoot(name, roots, realRoots)) return refuse();
        struct stat st {};
        if (!isRegularFile(name, &st)) return {};
        {
            // Checked before and still the same file: its links need no
            // second walk (every particle effect names its picture so).
            std::lock_guard<std::mutex> lock(mutex_);
            if (auto it = found_.find(name); it != found_.end()) {
                if (uint64_t(st.st_dev) == it->second.device && uint64_t(st.st_ino) == it->second.inode) {
                    if (stamp) *stamp = FileStamp::of(st);
                    return name;
                }
                found_.erase(it);
            }
        }
        if (!insideARoot(name, realRoots)) return refuse();
        std::lock_guard<std::mutex> lock(mutex_);
        if (roots_ == roots) found_[name] = {name, uint64_t(st.st_dev), uint64_t(st.st_ino)};
        if (stamp) *stamp = FileStamp::of(st);
        return name;
    }
    if (!staysUnderRoot(name)) return refuse();
    struct stat st {};
    {
        // Found before and still the same file (a link now pointing
        // elsewhere reaches another one): no need to check it again.
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = found_.find(name); it != found_.end()) {
            if (isRegularFile(it->second.path, &st) && uint64_t(st.st_dev) == it->second.device &&
                uint64_t(st.st_ino) == it->second.inode) {
                if (stamp) *stamp = FileStamp::of(st);
                return it->second.path;
            }
            found_.erase(it);
        }
    }
    for (size_t i = 0; i < roots.size(); ++i) {
        std::string candidate = roots[i] + name;
        if (!isRegularFile(candidate, &st)) continue;
        // A link inside the folder may point anywhere; what it reaches must
        // be inside the same folder.
        if (!insideARoot(candidate, {realRoots[i]})) return refuse();
        std::lock_guard<std::mutex> lock(mutex_);
        if (roots_ == roots) found_[name] = {candidate, uint64_t(st.st_dev), uint64_t(st.st_ino)};
        if (stamp) *stamp = FileStamp::of(st);
        return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& nameOrPath) const
{
    return !fullPathForFilename(nameOrPath).empty();
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& nameOrPath) const
{
    return getStringFromFile(nameOrPath, MAX_FILE_BYTES);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& nameOrPath, size_t maxBytes) const
{
    std::string path = fullPathForFilename(nameOrPath);
    std::string text;
    // An empty file gives an empty string; nullopt means not found, refused, too large or
    // unreadable.
    if (path.empty() || !readWhole(path, maxBytes, text)) return std::nullopt;
    return text;
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& nameOrPath) const
{
    std::string path = fullPathForFilename(nameOrPath);
    std::vector<uint8_t> data;
    if (path.empty() || !readWhole(path, MAX_FILE_BYTES, data)) return std::nullopt;
    return data;
}

std::string FileUtils::getWritablePath() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (writable_.empty()) writable_ = defaultWritableDir();
    // Made on every call: a data folder removed while the game runs comes back
    // before the next save instead of failing it.
    std::error_code ec;
    std::filesystem::create_directories(writable_, ec);
    // The path is returned even when the folder could not be made, so callers must still handle a
    // failed save.
    if (ec) Log::warn(kTag, "cannot create the data folder " + writable_ + ": " + ec.message());
    return writable_;
}

std::optional<std::string> FileUtils::readPath(const std::string& path, size_t maxBytes)
{
    std::string text;
    if (path.empty() || !readWhole(path, maxBytes, text)) return std::nullopt;
    return text;
}

void FileUtils::setWritablePath(const std::string& dir)
{
    // An empty argument clears the setting, and the next getWritablePath goes back to the default
    // folder.
    std::string made = dir.empty() ? std::string() : absoluteDir(dir);
    std::lock_guard<std::mutex> lock(mutex_);
    writable_ = std::move(made);
}

} // namespace engine

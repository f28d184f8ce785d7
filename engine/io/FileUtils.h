// Where files are: the asset search paths (read-only game data) and the
// writable directory (game state). Asset names are flat file names or
// relative paths; they never escape the search roots: an absolute name or
// one with a ".." part is refused (and not looked up anywhere else), and a
// name that resolves, through links, outside its root is refused too. The
// only absolute paths taken are those that already lie inside a root (the
// paths this class hands out). A relative name, once found and checked, is
// remembered with the file it reached until the search paths change; it is
// checked again only when that file is gone or the name now reaches another.
#pragma once

#include "engine/io/FileStamp.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    // Whole-file reads refuse anything larger: no asset or state file comes
    // near it, and a stray device or huge file must not exhaust memory.
    static constexpr size_t MAX_FILE_BYTES = size_t{256} * 1024 * 1024;

    static FileUtils& getInstance();

    void setSearchPaths(const std::vector<std::string>& roots);
    void addSearchPath(const std::string& root);
    const std::vector<std::string>& getSearchPaths() const { return roots_; }

    // Absolute path of an asset found under a search root, or the name itself
    // when it is an absolute path of a file inside a root; empty when not
    // found or refused (logged).
    std::string fullPathForFilename(const std::string& name) const;
    // The same, with the stamp of the file found (see FileStamp), for a
    // caller that keeps what it read from it.
    std::string fullPathForFilename(const std::string& name, FileStamp* stamp) const;
    bool isFileExist(const std::string& nameOrPath) const;

    // Whole-file reads of assets (as fullPathForFilename finds them); nullopt
    // when missing, refused or unreadable.
    std::optional<std::string> getStringFromFile(const std::string& nameOrPath) const;
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& nameOrPath) const;
    // The same with a tighter limit; a larger file gives nullopt and a log line.
    std::optional<std::string> getStringFromFile(const std::string& nameOrPath, size_t maxBytes) const;

    // Ends with '/'. Created on first use. Defaults to $XDG_DATA_HOME/ambrevale/
    // (~/.local/share/ambrevale/); a relative directory given here is taken
    // from the current directory, an empty one restores the default.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

    // A whole regular file at a path of the game's own (a state file in the
    // writable directory), not an asset name; nullopt when missing, too
    // large or unreadable.
    static std::optional<std::string> readPath(const std::string& path, size_t maxBytes = MAX_FILE_BYTES);

private:
    // The search roots as given (ending with '/') and as real paths, for
    // the containment check.
    std::vector<std::string> roots_;
    std::vector<std::string> realRoots_;
    mutable std::string writable_;
    // Names already found and checked (relative ones, and absolute ones
    // inside the asset folders), with the file they reached: the same file
    // again needs no second walk through its links.
    struct Found {
        std::string path;
        uint64_t device = 0, inode = 0;
    };
    mutable std::map<std::string, Found, std::less<>> found_;
    // Texture and audio loads resolve names from worker threads.
    mutable std::mutex mutex_;
};

} // namespace engine

// A directory of a test's own, made empty under the test temporary directory
// ("ambrevale-<tag>-XXXXXX") and removed with everything in it when the
// object goes, so that no test sees another's files or leaves its own behind.
// A fixture holds one as a member and asserts ok() first thing in SetUp.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace testsupport {

class ScratchDir {
public:
    // Holds no directory (a fixture that makes a fresh one in each SetUp).
    ScratchDir() = default;
    explicit ScratchDir(std::string_view tag)
    {
        std::string pattern = ::testing::TempDir() + "ambrevale-" + std::string(tag) + "-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = std::move(pattern);
    }
    ~ScratchDir() { remove(); }

    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ScratchDir(ScratchDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    // Removes the directory held so far and takes the other's.
    ScratchDir& operator=(ScratchDir&& other) noexcept
    {
        if (this != &other) {
            remove();
            path_ = std::exchange(other.path_, {});
        }
        return *this;
    }

    bool ok() const { return !path_.empty(); }
    // The directory without a trailing '/'.
    const std::string& path() const { return path_; }
    // The directory with a trailing '/', for callers that append file names.
    std::string pathWithSlash() const { return ok() ? path_ + "/" : std::string(); }

private:
    void remove()
    {
        if (path_.empty()) return;
        namespace fs = std::filesystem;
        std::error_code ec;
        // Tests lock folders to see writes fail: open them again so that
        // what is inside can go. Links are left as they are, never followed.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code entryEc;
            if (it->is_directory(entryEc) && !it->is_symlink(entryEc))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, entryEc);
        }
        fs::remove_all(path_, ec);
        path_.clear();
    }

    std::string path_;
};

} // namespace testsupport

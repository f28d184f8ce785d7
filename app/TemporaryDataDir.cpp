/*
 * Creates a uniquely named folder and deletes it on destruction; error codes replace exceptions
 * from the filesystem calls.
 */
#include "app/TemporaryDataDir.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

TemporaryDataDir::TemporaryDataDir()
{
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "ambrevale-run-XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, so afterwards it holds the real name.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryDataDir::~TemporaryDataDir()
{
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

} // namespace app

// The data folder of a headless run that was given none: fresh and empty,
// under the system's temporary directory, and removed with everything in it
// when the object goes. So an automated run never touches the player's own
// save.
#pragma once

#include <string>

namespace app {

class TemporaryDataDir {
public:
    // Makes the folder; path() is empty when that failed.
    TemporaryDataDir();
    ~TemporaryDataDir();
    TemporaryDataDir(const TemporaryDataDir&) = delete;
    TemporaryDataDir& operator=(const TemporaryDataDir&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace app

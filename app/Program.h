// The program once its command line is read: finds the assets, sets the
// writable directory, the clock, the zone and the seed, and runs the game
// in a window or headless (with the script when one is given).
// A headless run without --data keeps its state in a fresh temporary folder.
// Exit status: 0 done, 1 could not start (another copy holds the data
// folder), 2 a usage error (a missing --assets folder, no display for a
// window) or the script failed, 3 a headless run that saved nothing because
// every save failed.
#pragma once

#include "app/CommandLine.h"

#include <string>
#include <vector>

namespace app {

class Program {
public:
    // programPath: argv[0], to find the assets beside the program.
    static int run(const Options& options, const std::string& programPath);
    // The asset search roots: the folders given (an error names the first
    // that is missing), else those of assets/ beside the program and
    // ./assets that exist.
    struct Assets {
        std::vector<std::string> roots;
        std::string missing;
    };
    static Assets findAssets(const std::vector<std::string>& given, const std::string& programPath);
};

} // namespace app

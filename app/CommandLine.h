// The program's command line:
//   ambrevale [--headless] [--frame WxH] [--data DIR] [--assets DIR]...
//             [--script FILE] [--seed N] [--time EPOCH] [--tz ZONE] [--renderer gpu|software]
//             [--sample] [--verbose] [--frame-stats]
// Values follow their option as the next argument or after "=". A bad value
// gives a message that names the option and what it wanted. A script always
// runs headless. --assets may be repeated: the folders are searched in order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    int frameWidth = 1080;
    int frameHeight = 1920;
    std::string dataDir; // empty: the default writable directory (a temporary one headless)
    // Asset folders, searched in order (--assets may be given more than once);
    // none given: assets/ beside the program, then ./assets.
    std::vector<std::string> assetsDirs;
    std::string script;
    std::optional<uint64_t> seed;
    std::optional<double> time; // epoch seconds the clock starts at
    std::string zone;
    std::string renderer; // "gpu", "software" or empty: the window chooses
    bool verbose = false;
    bool frameStats = false; // the window logs figures of its frames at the end
    bool sample = false;     // the engine's sample screen instead of the game
    bool help = false;
};

class CommandLine {
public:
    struct Result {
        std::optional<Options> options; // empty on error
        std::string error;
    };
    static Result parse(const std::vector<std::string>& args);
    static Result parse(int argc, char** argv);
    static std::string usage();

    // The clock's range for --time and a script's clock: 0 to the end of the
    // year 9999 (UTC), and the words both use to say so.
    static constexpr double MAX_EPOCH = 253402300799.0;
    static constexpr const char* EPOCH_RANGE =
        "epoch seconds from 0 to 253402300799 (the end of the year 9999)";
    static bool parseEpoch(const std::string& text, double& out);
    static bool isEpochInRange(double t) { return t >= 0 && t <= MAX_EPOCH; }

    // A zone name that is safe to hand to the C library: "UTC" or a name of
    // the system's zone database (letters, digits, '_', '-', '+', '/'),
    // never a path of its own.
    static bool isValidZone(const std::string& zone);
};

} // namespace app

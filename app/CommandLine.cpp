/*
 * Turns the program's arguments into an Options value, or into an error text for the first
 * argument that fails. The parse loop separates each option's name from its value, looks the name
 * up in a table of flags or a table of setters, and the setters use the small parsers here for
 * values that have a format. Everything is written to one local Options, which reaches the caller
 * only when all arguments have passed.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

namespace app {

namespace {

// The error text for --frame repeats this number, so the two must change together.
constexpr int kMaxFrameSide = 16384;

// The whole text must be a number: from_chars stops at the first character it can't use, so "12a"
// leaves p short of the end and fails. By then out already holds 12, so callers pass a local.
bool parseInt(const std::string& s, long long& out)
{
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseUnsigned(const std::string& s, uint64_t& out)
{
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseFrame(const std::string& s, int& w, int& h)
{
    // Splits at the first 'x': "1080x1920" gives 1080 and 1920, while "1x2x3" leaves "2x3" for the
    // height and fails.
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    if (!parseInt(s.substr(0, x), a) || !parseInt(s.substr(x + 1), b)) return false;
    // The range is checked while the values are still long long, so the casts to int can't cut
    // anything off; on failure w and h keep their old values.
    if (a < 1 || b < 1 || a > kMaxFrameSide || b > kMaxFrameSide) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

} // namespace

bool CommandLine::parseEpoch(const std::string& s, double& out)
{
    if (s.empty()) return false;
    double t = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), t);
    // from_chars also reads "inf" and "nan", which must not reach the clock; out is written only
    // after every test has passed.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(t) || !isEpochInRange(t))
        return false;
    out = t;
    return true;
}

bool CommandLine::isValidZone(const std::string& zone)
{
    // UTC is accepted without a look at the disk, so it works where the zone folder isn't
    // installed.
    if (zone == "UTC") return true;
    // Joining an absolute path to the zone folder below would replace the folder, and ".." could
    // climb out of it.
    if (zone.empty() || zone.size() > 64 || zone[0] == '/' || zone.find("..") != std::string::npos)
        return false;
    for (char c : zone) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '+' || c == '/';
        if (!ok) return false;
    }
    // With an error code a failed lookup returns false instead of throwing. A folder such as
    // "Asia" isn't a regular file and is refused too.
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path("/usr/share/zoneinfo") / zone, ec);
}

std::string CommandLine::usage()
{
    return "usage: ambrevale [--headless] [--frame WxH] [--data DIR] [--assets DIR]... [--script FILE]\n"
           "                 [--seed N] [--time EPOCH] [--tz ZONE] [--renderer gpu|software]\n"
           "                 [--sample] [--verbose] [--frame-stats]\n"
           "  --headless     run without a window, on a virtual clock (1/60 s a frame);\n"
           "                 without --script it plays one second\n"
           "  --frame WxH    the phone's screen in pixels (default 1080x1920)\n"
           "  --data DIR     where the game keeps its state (default ~/.local/share/ambrevale/\n"
           "                 in a window, a fresh temporary folder headless)\n"
           "  --assets DIR   a folder of the game's assets; may be repeated, searched in order\n"
           "                 (default: assets/ beside the program, then ./assets)\n"
           "  --script FILE  run the automation script (implies --headless)\n"
           "  --seed N       seed of the game's random numbers\n"
           "  --time EPOCH   the clock starts at these epoch seconds (in a window it then\n"
           "                 runs on in real time)\n"
           "  --tz ZONE      time zone of the calendar (e.g. Asia/Tokyo, UTC)\n"
           "  --renderer R   the window draws on the GPU or in software (default: chosen by the machine)\n"
           "  --sample       the engine's sample screen instead of the game\n"
           "  --verbose      debug log lines\n"
           "  --frame-stats  in a window: time every frame and log the figures at the end\n"
           "                 (frame intervals and work, missed frames, start to the title)\n"
           "In a window: the mouse is the finger, Escape or Backspace the Back key,\n"
           "F11 or Alt+Enter fullscreen.\n";
}

CommandLine::Result CommandLine::parse(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parse(args);
}

CommandLine::Result CommandLine::parse(const std::vector<std::string>& args)
{
    Options o;
    using Setter = std::function<std::string(const std::string&)>; // error text, empty when fine
    // Both tables point into o, so they are usable only during this call.
    const std::map<std::string, bool*> flags = {{"--headless", &o.headless}, {"--verbose", &o.verbose},
                                                {"--sample", &o.sample},     {"--frame-stats", &o.frameStats},
                                                {"--help", &o.help},         {"-h", &o.help}};
    // A setter returns its error text and leaves o unchanged on a bad value. Repeating an option
    // overwrites the earlier value, except for --assets, which appends.
    const std::map<std::string, Setter> valued = {
        {"--frame",
         [&](const std::string& v) {
             return parseFrame(v, o.frameWidth, o.frameHeight)
                        ? std::string()
                        : "--frame wants WIDTHxHEIGHT in pixels, 1 to 16384 each (like 1080x1920), not '" +
                              v + "'";
         }},
        {"--data",
         [&](const std::string& v) {
             o.dataDir = v;
             return std::string();
         }},
        {"--assets",
         [&](const std::string& v) {
             o.assetsDirs.push_back(v);
             return std::string();
         }},
        {"--script",
         [&](const std::string& v) {
             o.script = v;
             return std::string();
         }},
        {"--seed",
         [&](const std::string& v) {
             uint64_t n = 0;
             if (!parseUnsigned(v, n)) return "--seed wants a whole number from 0 to 2^64-1, not '" + v + "'";
             o.seed = n;
             return std::string();
         }},
        {"--time",
         [&](const std::string& v) {
             double t = 0;
             if (!parseEpoch(v, t)) return std::string("--time wants ") + EPOCH_RANGE + ", not '" + v + "'";
             o.time = t;
             return std::string();
         }},
        {"--renderer",
         [&](const std::string& v) {
             if (v != "gpu" && v != "software") return "--renderer wants gpu or software, not '" + v + "'";
             o.renderer = v;
             return std::string();
         }},
        {"--tz",
         [&](const std::string& v) {
             if (!isValidZone(v)) return "--tz wants a time zone like Asia/Tokyo or UTC, not '" + v + "'";
             o.zone = v;
             return std::string();
         }},
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only the first '=' splits, so --data=/a=b gives the value "/a=b". A short option isn't
        // split: "-h=1" is looked up whole and is unknown.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (auto f = flags.find(name); f != flags.end()) {
            if (value) return {std::nullopt, name + " takes no value"};
            *f->second = true;
            continue;
        }
        auto s = valued.find(name);
        if (s == valued.end()) return {std::nullopt, "unknown option '" + args[i] + "'"};
        if (!value) {
            if (i + 1 >= args.size()) return {std::nullopt, name + " needs a value"};
            // Moving i on keeps the loop from reading the value as the next option.
            value = args[++i];
        }
        // Catches "--data=" as well as an empty next argument. In Options an empty string means
        // "not given", so it must not be stored as a choice.
        if (value->empty()) return {std::nullopt, name + " needs a value"};
        if (std::string err = s->second(*value); !err.empty()) return {std::nullopt, err};
    }
    // Scripts drive the virtual clock, so a script always runs headless.
    if (!o.script.empty()) o.headless = true;
    return {o, {}};
}

} // namespace app

/*
 * Turns a link into a command line and starts it. open sends the link through buildArgv, which
 * refuses it or returns a two-element argv, and hands that to the stored spawner; the default one
 * returns as soon as the child has started. A true from open therefore means that xdg-open
 * started, not that a page appeared, and a later failure shows only in the log. percentEncode
 * stands apart: open passes the link on unchanged.
 */
#include "host/desktop/UrlLauncher.h"

#include "engine/base/Log.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <string>
#include <thread>

extern char** environ;

namespace host {

namespace {

constexpr const char* TAG = "Activity";
constexpr size_t MAX_URL_BYTES = 8192;

std::string lower(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::optional<std::vector<std::string>> UrlLauncher::buildArgv(const std::string& url)
{
    if (url.empty() || url.size() > MAX_URL_BYTES) return std::nullopt;
    // Reading the bytes as unsigned lets UTF-8 through: as signed chars they would be negative and
    // fail the 0x20 test.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    }
    const auto colon = url.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string scheme = lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    // "//" and at least one character of the host.
    if (url.compare(colon + 1, 2, "//") != 0) return std::nullopt;
    const auto hostStart = colon + 3;
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#')
        return std::nullopt;
    return std::vector<std::string>{"xdg-open", url};
}

std::string UrlLauncher::percentEncode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: a space (0x20) becomes "%20".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool UrlLauncher::spawnDetached(const std::vector<std::string>& argv)
{
    if (argv.empty()) return false;
    // These pointers lead into argv's strings, so argv must stay unchanged until posix_spawnp
    // returns; the closing nullptr marks the end of the list.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    // The thread outlives this call, hence the copy of pid. Without the wait, the ended child
    // would stay a zombie.
    std::thread([pid] {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 0) return;
        // xdg-open's status 3: it found no program for web pages.
        engine::Log::error(TAG, WEXITSTATUS(status) == 3
                                    ? "no browser found: the desktop has no program for web pages"
                                    : "the browser did not open the page (xdg-open ended with status " +
                                          std::to_string(WEXITSTATUS(status)) + ")");
    }).detach();
    return true;
}

UrlLauncher::UrlLauncher(Spawner spawner) : spawner_(std::move(spawner)) {}

bool UrlLauncher::open(const std::string& url) const
{
    auto argv = buildArgv(url);
    if (!argv) {
        // The link itself stays out of the log: it may be anything.
        engine::Log::warn(TAG, "refused to open a link that is not a plain http or https address");
        return false;
    }
    // Calling an empty std::function throws, so an unset spawner is tested first and counts as a
    // failed start.
    if (!spawner_ || !spawner_(*argv)) {
        engine::Log::error(
            TAG, "no browser found: could not start xdg-open (install xdg-utils and a web browser)");
        return false;
    }
    return true;
}

} // namespace host

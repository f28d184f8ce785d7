// Hands web links to the desktop's browser. Only http and https links are
// opened; the link goes to xdg-open as one argument of its own, started
// without a shell, so nothing in it can become a command or an option.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

class UrlLauncher {
public:
    // Starts a program (argv[0], found on PATH); false when it could not start.
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    // The command line that opens url, or nullopt when the link is refused:
    // another scheme, no host, control characters, or unreasonably long.
    static std::optional<std::vector<std::string>> buildArgv(const std::string& url);
    // RFC 3986 percent-encoding of everything but the unreserved characters.
    static std::string percentEncode(const std::string& text);

    // The real spawner: posix_spawnp with stdin from /dev/null, not waited
    // for (a helper thread reaps the child).
    static bool spawnDetached(const std::vector<std::string>& argv);

    explicit UrlLauncher(Spawner spawner = spawnDetached);
    // Logs and returns false for a refused link.
    bool open(const std::string& url) const;

private:
    Spawner spawner_;
};

} // namespace host

/*
 * Reads the list once, at construction, into header lines and a sorted set of failures. compare()
 * then takes the set difference both ways, or replaces the file. A rewrite leaves the loaded set
 * unchanged, so only a newly built object sees the new list.
 */
#include "tests/layout/KnownFailures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace layout {

KnownFailures::KnownFailures(std::string path) : path_(std::move(path))
{
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) {
        // A list saved with CRLF would otherwise keep '\r' on each line and match nothing found.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '#')
            header_.push_back(line);
        else
            listed_.insert(line);
    }
}

bool KnownFailures::rewriteRequested()
{
    const char* e = std::getenv("AMBREVALE_AUDIT_REWRITE");
    // Unset, empty and "0" mean off; any other value, even "false", means on.
    return e && *e && std::string(e) != "0";
}

KnownFailures::Difference KnownFailures::compare(const std::set<std::string>& found) const
{
    Difference d;
    if (rewriteRequested()) {
        // Written beside the list and renamed over it, so a run that stops
        // half-way leaves the old list whole.
        const std::string tmp = path_ + ".new";
        {
            std::ofstream out(tmp, std::ios::trunc);
            for (const auto& h : header_)
                out << h << '\n';
            for (const auto& line : found)
                out << line << '\n';
        }
        std::filesystem::rename(tmp, path_);
        return d;
    }
    for (const auto& line : found)
        if (!listed_.count(line)) d.added.push_back(line);
    for (const auto& line : listed_)
        if (!found.count(line)) d.fixed.push_back(line);
    return d;
}

} // namespace layout

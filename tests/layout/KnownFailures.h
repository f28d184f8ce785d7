// A committed list of the audit failures the game still has while its art
// and texts are being fixed: one line each, TAB-separated fields, lines
// starting with '#' are comments. A run fails on a failure the list does not
// have and on a listed line that no longer fails, so the list only shrinks.
//
// With AMBREVALE_AUDIT_REWRITE=1 in the environment a run writes the list
// afresh from what it found (keeping the file's header) and passes.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace layout {

class KnownFailures {
public:
    // The list at `path` (a missing file is an empty list).
    explicit KnownFailures(std::string path);

    // Compares what a run found with the list: the lines found and not
    // listed, and the listed lines not found. With the rewrite switch on, it
    // writes `found` instead and reports nothing.
    struct Difference {
        std::vector<std::string> added;
        std::vector<std::string> fixed;
    };
    Difference compare(const std::set<std::string>& found) const;

    static bool rewriteRequested();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::vector<std::string> header_;
    std::set<std::string> listed_;
};

} // namespace layout

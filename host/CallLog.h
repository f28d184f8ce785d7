// Every call the game makes into a scripted host service, in order, with its
// arguments as text. Tests read the entries; the script runner's "dump calls"
// writes them as JSON.
#pragma once

#include <string>
#include <vector>

namespace host {

struct CallEntry {
    double t = 0; // wall-clock seconds when the call was made
    std::string service;
    std::string call;
    std::vector<std::string> args;
    // The call hit a "method not found" and did nothing.
    bool skipped = false;
};

class CallLog {
public:
    static CallLog& instance();

    void record(std::string service, std::string call, std::vector<std::string> args, bool skipped = false);
    const std::vector<CallEntry>& entries() const { return entries_; }
    // Entries of one service and, when given, one call name.
    std::vector<CallEntry> find(const std::string& service, const std::string& call = {}) const;
    void clear() { entries_.clear(); }

    // A JSON list of {"t","service","call","args":[...]}; "skipped": true is
    // added to calls that did nothing.
    std::string toJson() const;
    static std::string toJson(const std::vector<CallEntry>& entries);

private:
    std::vector<CallEntry> entries_;
};

} // namespace host

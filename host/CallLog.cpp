/*
 * Keeps one process-wide list of service calls in the order they were recorded, which callers can
 * filter or turn into JSON. Entries pile up until clear() is called.
 */
#include "host/CallLog.h"

#include "engine/base/Clock.h"

#include <nlohmann/json.hpp>

namespace host {

CallLog& CallLog::instance()
{
    static CallLog log;
    return log;
}

void CallLog::record(std::string service, std::string call, std::vector<std::string> args, bool skipped)
{
    entries_.push_back({engine::Clock::instance().wallSeconds(), std::move(service), std::move(call),
                        std::move(args), skipped});
}

// Gives copies, so the result stays valid after later record() or clear() calls. An empty call
// name matches all calls of the service.
std::vector<CallEntry> CallLog::find(const std::string& service, const std::string& call) const
{
    std::vector<CallEntry> out;
    for (const auto& e : entries_) {
        if (e.service == service && (call.empty() || e.call == call)) out.push_back(e);
    }
    return out;
}

std::string CallLog::toJson() const
{
    return toJson(entries_);
}

std::string CallLog::toJson(const std::vector<CallEntry>& entries)
{
    auto list = nlohmann::json::array();
    for (const auto& e : entries) {
        nlohmann::json item = {{"t", e.t}, {"service", e.service}, {"call", e.call}, {"args", e.args}};
        // Written only when true, so a reader must take a missing key as false.
        if (e.skipped) item["skipped"] = true;
        list.push_back(std::move(item));
    }
    // Texts from tables may hold anything; replace broken UTF-8 rather than fail the dump.
    return list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace host

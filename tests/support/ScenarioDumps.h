// Reading what a scenario script dumped. The scenario tests run the checks
// with AMBREVALE_SCENARIO_DIR set to the scenario's work directory; in the
// ordinary test run it is unset and the checks skip.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

namespace testsupport {

inline std::string scenarioDir()
{
    const char* d = std::getenv("AMBREVALE_SCENARIO_DIR");
    return d ? d : "";
}

// A dumped JSON file of the scenario; a discarded value when unreadable.
inline nlohmann::json loadScenarioDump(const std::string& name)
{
    std::ifstream in(scenarioDir() + "/" + name);
    return nlohmann::json::parse(in, nullptr, false);
}

inline nlohmann::json childWithTag(const nlohmann::json& node, int tag)
{
    for (const auto& c : node["children"])
        if (c["tag"] == tag) return c;
    return nlohmann::json();
}

} // namespace testsupport

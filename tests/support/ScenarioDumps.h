// Reading what a scenario script dumped. The scenario tests run the checks
// with AMBREVALE_SCENARIO_DIR set to the scenario's work directory; in the
// ordinary test run it is unset and the checks skip.
#pragma once

#include "engine/io/Plist.h"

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

// The top layer of class cls in the running scene of a tree dump; a
// discarded value when there is none.
inline nlohmann::json topLayer(const std::string& dump, const std::string& cls)
{
    const nlohmann::json tree = loadScenarioDump(dump);
    if (!tree.is_array() || tree.empty()) return nlohmann::json();
    for (const auto& c : tree.back()["children"])
        if (c.value("class", "") == cls) return c;
    return nlohmann::json();
}

inline nlohmann::json mainLayer(const std::string& dump)
{
    return topLayer(dump, "MainLayer");
}

// Pieces of food lying visible on the main screen's floor.
inline int visibleFood(const nlohmann::json& main)
{
    int n = 0;
    const nlohmann::json food = childWithTag(main, 5);
    for (const auto& esa : food["children"]) {
        if (esa.value("class", "") != "Esa") continue;
        for (const auto& sprite : esa["children"])
            if (sprite.value("class", "") == "Sprite" && sprite.value("visible", false) &&
                sprite.value("y", 0.0) < 1000)
                ++n;
    }
    return n;
}

// A value of a state file the scenario left; empty when the file or key is missing.
inline std::string mapValue(const std::string& file, const std::string& key)
{
    const auto saved = engine::plist::readMapFile(scenarioDir() + "/data/" + file);
    if (!saved || !saved->count(key)) return "";
    return saved->at(key).asString();
}

} // namespace testsupport

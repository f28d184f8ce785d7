// Checks of the asset walk: it really reached the screens it walks, and on
// the way the game asked for no picture, sound, particle file or font that
// is not shipped.
#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using nlohmann::json;
using testsupport::scenarioDir;

json load(const std::string& name)
{
    return testsupport::loadScenarioDump(name);
}

// Whether a node of that class is anywhere under the node.
bool contains(const json& node, const std::string& cls)
{
    if (node.is_object() && node.value("class", "") == cls) return true;
    if (node.is_array())
        for (const auto& n : node)
            if (contains(n, cls)) return true;
    if (node.is_object() && node.contains("children"))
        for (const auto& c : node["children"])
            if (contains(c, cls)) return true;
    return false;
}

TEST(ScenarioCheck, assets_walk)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.assets_walk";
    const json title = load("assets_walk_title.json"), main = load("assets_walk_main.json");
    ASSERT_TRUE(title.is_array() && main.is_array());
    EXPECT_TRUE(contains(title, "TitleLayer"));
    ASSERT_FALSE(main.empty());
    EXPECT_TRUE(contains(main.back(), "MainLayer")) << "the start tap did not reach the main screen";

    const json missing = load("assets_walk_missing.json");
    ASSERT_TRUE(missing.is_array());
    EXPECT_TRUE(missing.empty()) << "asked for but not shipped: " << missing.dump();
}

} // namespace

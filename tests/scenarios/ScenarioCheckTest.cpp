// Checks of what the scenario scripts dumped. The scenario tests run them
// with AMBREVALE_SCENARIO_DIR set to the scenario's work directory; in the
// ordinary test run there is nothing to check and they skip.
#include "engine/render/ImageIO.h"

#include "tests/support/ImageFile.h"
#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace {

using nlohmann::json;
using testsupport::childWithTag;
using testsupport::scenarioDir;

json load(const std::string& name)
{
    return testsupport::loadScenarioDump(name);
}

TEST(ScenarioCheck, sample)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.sample";
    const json before = load("sample_before.json"), after = load("sample_after.json"),
               end = load("sample_end.json");
    ASSERT_TRUE(before.is_array() && after.is_array() && end.is_array());
    ASSERT_EQ(after.back()["class"], "SampleScene");

    // The tap moved the button right by one step.
    const json b0 = childWithTag(before.back(), 5), b1 = childWithTag(after.back(), 5);
    ASSERT_EQ(b1["class"], "Button");
    EXPECT_FLOAT_EQ(b1["x"].get<float>() - b0["x"].get<float>(), 50.0f);
    // The list item was picked, then the shake counted.
    EXPECT_EQ(childWithTag(end.back(), 7)["text"], "Shakes: 1");
    // The star turns.
    EXPECT_NE(childWithTag(end.back(), 2)["rot"], childWithTag(before.back(), 2)["rot"]);

    const json calls = load("sample_calls.json");
    ASSERT_TRUE(calls.is_array());
    bool vibrated = false;
    for (const auto& c : calls)
        vibrated = vibrated || (c["service"] == "activity" && c["call"] == "vibrate");
    EXPECT_TRUE(vibrated);

    const auto image = testsupport::loadImageFile(scenarioDir() + "/sample.png");
    ASSERT_TRUE(image);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image->rgba.size() && colours.size() < 2; i += 4 * 101)
        colours.insert(uint32_t(image->rgba[i]) << 16 | uint32_t(image->rgba[i + 1]) << 8 |
                       image->rgba[i + 2]);
    EXPECT_GT(colours.size(), 1u);
}

} // namespace

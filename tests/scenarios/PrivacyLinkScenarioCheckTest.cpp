// Checks of the privacy-link scenario: the title's privacy button opened the
// page, and a tap on it asked the host, once, to open the privacy address.
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/front/PrivacyPolicyPopup.h"
#include "game/front/TitleLayer.h"
#include "game/toolkit/MMBasePopup.h"

#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using testsupport::childWithTag;
using testsupport::scenarioDir;

// Ties two dumps together: the node tree shows which page the popup holds, and the call log shows
// what the tap asked of the host.
TEST(ScenarioCheck, privacy_link)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.privacy_link";
    const json tree = testsupport::loadScenarioDump("privacy_popup.json");
    const json calls = testsupport::loadScenarioDump("privacy_calls.json");
    ASSERT_TRUE(tree.is_array() && calls.is_array());

    const json title = childWithTag(tree.back(), InitScene::TAG_TITLE);
    ASSERT_EQ(title["class"], "TitleLayer");
    const json popup = childWithTag(title, TitleLayer::TAG_PRIVACY_POPUP);
    ASSERT_EQ(popup["class"], "PrivacyPolicyPopup");
    // Tags are matched one level at a time, from the popup through its back layer and inner popup
    // to the web view.
    const json web =
        childWithTag(childWithTag(childWithTag(popup, MMBasePopup::TAG_BACK_LAYER), MMBasePopup::TAG_POPUP),
                     PrivacyPolicyPopup::TAG_WEBVIEW);
    EXPECT_EQ(web["class"], "WebView");
    EXPECT_EQ(web["text"], URL_PRIVACY_POLICY);

    // Both ways of opening a page are gathered, so one openUrl plus one openUrlEncoded makes two
    // entries and fails the count. The size must be asserted before opened[0] is read.
    std::vector<json> opened;
    for (const auto& c : calls)
        if (c["service"] == "activity" && (c["call"] == "openUrl" || c["call"] == "openUrlEncoded"))
            opened.push_back(c);
    ASSERT_EQ(opened.size(), 1u) << calls.dump(1);
    EXPECT_EQ(opened[0]["call"], "openUrl");
    EXPECT_EQ(opened[0]["args"], json::array({URL_PRIVACY_POLICY}));
    // A call without a "skipped" field counts as not skipped.
    EXPECT_FALSE(opened[0].value("skipped", false));
}

} // namespace

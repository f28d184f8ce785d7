// The formatter that fills table texts: known placeholders take typed
// arguments in order; everything else shows as written.
#include "game/frame/TextFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

TEST(TextFormat, FillsKnownPlaceholders)
{
    EXPECT_EQ(TextFormat::fill("Day %s", 3), "Day 3");
    EXPECT_EQ(TextFormat::fill("%s ×%s for you!", "Gems", 50), "Gems ×50 for you!");
    EXPECT_EQ(TextFormat::fill("You unlocked\n“%s”!", std::string("Forest Apron")),
              "You unlocked\n“Forest Apron”!");
    EXPECT_EQ(TextFormat::fill("%d%%", 40), "40%");
    EXPECT_EQ(TextFormat::fill("%02d:%02d", 5, 7), "05:07");
    EXPECT_EQ(TextFormat::fill("[%3d]", 7), "[  7]");
    EXPECT_EQ(TextFormat::fill("%03d", -5), "-05");
    EXPECT_EQ(TextFormat::fill("%02d", 123), "123");
    EXPECT_EQ(TextFormat::fill("%ld %lld %i", 1L, 2LL, 3), "1 2 3");
    EXPECT_EQ(TextFormat::fill("%d", INT_MIN), std::to_string(INT_MIN));
    EXPECT_EQ(TextFormat::fill("%s", 2.5), "2.5");
    EXPECT_EQ(TextFormat::fill("%d of %s", size_t{3}, 7u), "3 of 7");
    EXPECT_EQ(TextFormat::fill("%s", static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(TextFormat::fill("no placeholders", 1, 2), "no placeholders");
}

TEST(TextFormat, LeavesEverythingElseAsText)
{
    using Arg = TextFormat::Arg;
    struct Case {
        const char* pattern;
        Arg first, second;
        std::string expected;
    };
    // Each row's arguments are ones the placeholder would take if it were
    // wrongly accepted, so a rejection shows as the pattern kept as written.
    const std::vector<Case> cases = {
        {"%n%n%n", 7, 7, "%n%n%n"},
        {"%x %p %f", 7, 7, "%x %p %f"},
        {"%5$s", "A", 7, "%5$s"},
        {"%-5d", 7, 7, "%-5d"},
        {"%+d", 7, 7, "%+d"},
        {"%.3s", "ABCD", 7, "%.3s"},
        {"%0s", "A", 7, "%0s"},
        {"%5s", "A", 7, "%5s"},
        {"%123d", 7, 7, "%123d"},
        {"%0d", 7, 7, "%0d"},
        {"%00d", 7, 7, "%00d"},
        {"%ls", "A", 7, "%ls"},
        {"%lls", "A", 7, "%lls"},
        {"%llld", 7, 7, "%llld"},
        {"%lll d", 7, 7, "%lll d"},
        {"100%", 7, 7, "100%"},
        {"%", 7, 7, "%"},
        {"%l", 7, 7, "%l"},
        {"%d", "A", 7, "%d"},           // a text argument for %d stays as written
        {"%s %s %s", "A", 7, "A 7 %s"}, // no third argument
        {"%d %d", "A", 7, "%d 7"},      // the refused argument is still used up
        {"%5d|%s", "A", "B", "%5d|B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFormat::fill(c.pattern, c.first, c.second), c.expected) << c.pattern;
    EXPECT_EQ(TextFormat::fill("%s and %d"), "%s and %d");
}

} // namespace

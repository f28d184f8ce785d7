// The list of known failures lets a run pass only on exactly the failures it
// lists: a new one fails, a listed one that is gone fails, and the rewrite
// switch writes what was found under the list's own header.
#include "tests/layout/KnownFailures.h"

#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

class KnownFailuresTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch_.ok()); }
    // Runs after a failed assertion too, so the switch can't leak into later tests of the same
    // process.
    void TearDown() override { unsetenv("AMBREVALE_AUDIT_REWRITE"); }

    std::string write(const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the caller reads it.
        std::ofstream(path_) << text;
        return path_;
    }
    std::string read() const
    {
        std::ifstream in(path_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    testsupport::ScratchDir scratch_{"known"};
    // Must stay below scratch_: members are initialised in declaration order, and this one is
    // built from it.
    const std::string path_ = scratch_.pathWithSlash() + "list.txt";
};

TEST_F(KnownFailuresTest, OnlyTheListedFailuresPass)
{
    // The CRLF ending and the blank line must both be dropped, or the first case would report
    // differences.
    write("# header\nmain\ten\toverlap\t/A\nshop\ten\tcovered\t/B\r\n\n");
    const layout::KnownFailures known(path_);
    // The expected vectors are in sorted order, as compare() walks std::set: "main" comes before
    // "shop".
    struct Case {
        std::set<std::string> found;
        std::vector<std::string> added, fixed;
    } cases[] = {
        {{"main\ten\toverlap\t/A", "shop\ten\tcovered\t/B"}, {}, {}},
        {{"main\ten\toverlap\t/A"}, {}, {"shop\ten\tcovered\t/B"}},
        {{"main\ten\toverlap\t/A", "shop\ten\tcovered\t/B", "book\ten\toverflow\t/C"},
         {"book\ten\toverflow\t/C"},
         {}},
        {{}, {}, {"main\ten\toverlap\t/A", "shop\ten\tcovered\t/B"}},
    };
    for (const Case& c : cases) {
        const auto d = known.compare(c.found);
        EXPECT_EQ(d.added, c.added);
        EXPECT_EQ(d.fixed, c.fixed);
    }
    EXPECT_TRUE(layout::KnownFailures("/nonexistent/list.txt").compare({}).fixed.empty());
}

TEST_F(KnownFailuresTest, TheRewriteSwitchWritesWhatWasFoundUnderTheHeader)
{
    write("# how to read this list\nold\ten\toverlap\t/A\n");
    setenv("AMBREVALE_AUDIT_REWRITE", "1", 1);
    const auto d = layout::KnownFailures(path_).compare({"new\ten\tcovered\t/B"});
    // Without the switch this would report the "new" line as added and the "old" one as fixed.
    EXPECT_TRUE(d.added.empty() && d.fixed.empty());
    EXPECT_EQ(read(), "# how to read this list\nnew\ten\tcovered\t/B\n");
    // With the switch still on, the next compare() would return an empty difference without
    // looking at the list, and prove nothing.
    unsetenv("AMBREVALE_AUDIT_REWRITE");
    EXPECT_TRUE(layout::KnownFailures(path_).compare({"new\ten\tcovered\t/B"}).added.empty());
}

} // namespace

/*
 * Checks how command-line words become options or an error. Each test gives CommandLine::parse a
 * list without the program name and looks at the result: options is set on success, and on refusal
 * it is empty and error holds the reason. The refusal table compares whole messages, so new
 * wording in the parser needs the same change here.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using app::CommandLine;

TEST(CommandLine, DefaultsWithNoArguments)
{
    const auto r = CommandLine::parse(std::vector<std::string>{});
    // ASSERT ends the test here, since the lines below dereference options.
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_FALSE(r.options->headless);
    EXPECT_EQ(r.options->frameWidth, 1080);
    EXPECT_EQ(r.options->frameHeight, 1920);
    EXPECT_TRUE(r.options->assetsDirs.empty());
    // Seed and time stay unset instead of becoming 0, which is a value the user may give.
    EXPECT_FALSE(r.options->seed);
    EXPECT_FALSE(r.options->time);
}

TEST(CommandLine, ReadsEveryOption)
{
    // Covers both spellings of a value, "--assets=a" and "--assets b", and the largest seed,
    // 2^64-1.
    const auto r = CommandLine::parse({"--headless", "--frame", "1080x2280", "--data", "/tmp/d", "--assets=a",
                                       "--assets", "b", "--script", "s.txt", "--seed", "18446744073709551615",
                                       "--time", "1767225600.5", "--tz", "Asia/Tokyo", "--verbose"});
    ASSERT_TRUE(r.options) << r.error;
    const auto& o = *r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.frameWidth, 1080);
    EXPECT_EQ(o.frameHeight, 2280);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    // A repeated --assets adds a folder and keeps the order given; it does not replace the earlier
    // one.
    EXPECT_EQ(o.assetsDirs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(o.script, "s.txt");
    // A parser that went through a double would round this value, so the exact match matters.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_DOUBLE_EQ(*o.time, 1767225600.5);
    EXPECT_EQ(o.zone, "Asia/Tokyo");
}

TEST(CommandLine, ScriptImpliesHeadless)
{
    // --headless is left out on purpose: the script alone must switch it on.
    const auto r = CommandLine::parse({"--script", "x.txt"});
    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->headless);
}

TEST(CommandLine, RefusesBadValuesWithAClearMessage)
{
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The shared start of the --time messages; each row adds the rejected value.
    const std::string kTime =
        "--time wants epoch seconds from 0 to 253402300799 (the end of the year 9999), ";
    // Several rows sit just past a limit: 18446744073709551616 is 2^64, and 253402300800 is one
    // second after the last one allowed. "0x100" is a width of 0 and a height of 100, not a
    // hexadecimal number. "--data=" must fail just like a missing value.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"headless"}, "unknown option 'headless'"},
        {{"--data"}, "--data needs a value"},
        {{"--data="}, "--data needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--frame", "1080"},
         "--frame wants WIDTHxHEIGHT in pixels, 1 to 16384 each (like 1080x1920), not '1080'"},
        {{"--frame", "0x100"},
         "--frame wants WIDTHxHEIGHT in pixels, 1 to 16384 each (like 1080x1920), not '0x100'"},
        {{"--frame", "100x-5"},
         "--frame wants WIDTHxHEIGHT in pixels, 1 to 16384 each (like 1080x1920), not '100x-5'"},
        {{"--frame", "99999x100"},
         "--frame wants WIDTHxHEIGHT in pixels, 1 to 16384 each (like 1080x1920), not '99999x100'"},
        {{"--seed", "-1"}, "--seed wants a whole number from 0 to 2^64-1, not '-1'"},
        {{"--seed", "12ab"}, "--seed wants a whole number from 0 to 2^64-1, not '12ab'"},
        {{"--seed", "18446744073709551616"},
         "--seed wants a whole number from 0 to 2^64-1, not '18446744073709551616'"},
        {{"--time", "soon"}, kTime + "not 'soon'"},
        {{"--time", "-5"}, kTime + "not '-5'"},
        {{"--time", "nan"}, kTime + "not 'nan'"},
        {{"--time", "1e300"}, kTime + "not '1e300'"},
        {{"--time", "99999999999999999999"}, kTime + "not '99999999999999999999'"},
        {{"--time", "-99999999999"}, kTime + "not '-99999999999'"},
        {{"--time", "253402300800"}, kTime + "not '253402300800'"},
        {{"--tz", "Mars/Olympus"}, "--tz wants a time zone like Asia/Tokyo or UTC, not 'Mars/Olympus'"},
        {{"--tz", "../../etc/passwd"},
         "--tz wants a time zone like Asia/Tokyo or UTC, not '../../etc/passwd'"},
        {{"--tz", "/etc/localtime"}, "--tz wants a time zone like Asia/Tokyo or UTC, not '/etc/localtime'"},
        {{"--tz", ":Asia/Tokyo"}, "--tz wants a time zone like Asia/Tokyo or UTC, not ':Asia/Tokyo'"},
    };
    for (const auto& c : cases) {
        const auto r = CommandLine::parse(c.args);
        // EXPECT lets the remaining rows run after a failure. The label reads args[0], so a row
        // needs at least one argument.
        EXPECT_FALSE(r.options) << c.args[0];
        EXPECT_EQ(r.error, c.error);
    }
}

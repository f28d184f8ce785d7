/*
 * Checks number parsing and formatting, Value conversions, a work queue and a clock, mostly by
 * comparing fixed inputs with literal results. Number reading is also compared with
 * std::from_chars over a table of odd texts and 5000 generated decimals. The queue, the clock and
 * the C locale are shared by the whole process, so the tests that touch them set up the state they
 * need and, for the clock and locale, set it again at the end for whatever runs next.
 */
#include "engine/base/Clock.h"
#include "engine/base/MainQueue.h"
#include "engine/base/Numbers.h"
#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using namespace engine;

TEST(Numbers, LenientParsingTable)
{
    // Leading spaces are skipped, a sign is accepted and reading stops at the first character that
    // does not fit, so "12.9" gives 12. Text without a number gives 0, and values beyond int clamp
    // to INT_MAX or INT_MIN instead of wrapping.
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"42", 42},
        {"  -7x", -7},
        {"abc", 0},
        {"", 0},
        {"+3", 3},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"12.9", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseInt(c.text), c.expected) << c.text;
    EXPECT_DOUBLE_EQ(parseDouble("9999999999.000000"), 9999999999.0);
    EXPECT_DOUBLE_EQ(parseDouble("x1"), 0.0);
}

TEST(Numbers, ReadingADoubleGivesWhatFromCharsGives)
{
    // What std::from_chars makes of the whole text, bit for bit.
    auto reference = [](std::string_view t, double& v) {
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        // from_chars accepts a valid prefix, so the end pointer has to be checked too: "1.2.3"
        // stops after "1.2" and counts as a failure here.
        return r.ec == std::errc() && r.ptr == t.data() + t.size();
    };
    auto same = [&](const std::string& t) {
        double want = 7, got = 7;
        const bool wantOk = reference(t, want);
        EXPECT_EQ(readDouble(t, got), wantOk) << t;
        if (wantOk) {
            // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t << ": " << got << " vs " << want;
        } else {
            EXPECT_EQ(got, 7) << t << ": left as it was";
        }
    };
    for (const char* t : {"0",
                          "-0",
                          "-0.0",
                          "30.0",
                          "203.5",
                          "0.1",
                          "0.3",
                          "1.005",
                          "123456789012345",
                          "12345678901234.5",
                          "1234567890123456",
                          "9007199254740993",
                          "0.000000000000001",
                          "0.0000000000000001",
                          "1e5",
                          "1E-3",
                          ".5",
                          "-.5",
                          "5.",
                          "",
                          "-",
                          ".",
                          "1.2.3",
                          "0x10",
                          "+1",
                          " 1",
                          "1 ",
                          "inf",
                          "-nan",
                          "1e999",
                          "00012.50",
                          "-12.",
                          "7a"})
        same(t);
    // And a spread of plain decimals of every length up to past the short ones.
    uint64_t state = 12345;
    for (int i = 0; i < 5000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const int digits = 1 + int((state >> 33) % 17);
        // Decimals run from 0 to digits - 1, so at least one digit stands before the point. With 5
        // digits and 2 decimals the point goes in at d == 3, as in 123.45.
        const int decimals = int((state >> 13) % uint64_t(digits));
        std::string t = (state >> 7) % 3 == 0 ? "-" : "";
        uint64_t bits = state;
        for (int d = 0; d < digits; ++d) {
            if (d == digits - decimals && decimals > 0) t += '.';
            t += char('0' + bits % 10);
            bits = bits / 10 + (state >> (d % 40));
        }
        same(t);
    }
}

TEST(Numbers, ClassicLocaleWhateverTheProcessLocale)
{
    const char* had = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the returned pointer
    // refers to.
    std::string saved = had ? had : "C";
    // A comma-decimal locale may not be installed; the check holds either way.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(formatFixed(9999999999.0), "9999999999.000000");
    EXPECT_DOUBLE_EQ(parseDouble("2.5"), 2.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Value, ConversionsAndDeepCopy)
{
    EXPECT_EQ(Value("17").asInt(), 17);
    EXPECT_EQ(Value(2.75).asInt(), 2);
    EXPECT_TRUE(Value("1").asBool());
    EXPECT_FALSE(Value("no").asBool());
    EXPECT_EQ(Value(5).asString(), "5");

    ValueMap m{{"a", Value(ValueVector{Value(1), Value("x")})}};
    Value v(m);
    Value copy = v;
    // Grows the vector nested two levels down in the copy. Had the copy shared its contents with
    // v, the size of 2 expected from v would become 3.
    copy.asValueMap()["a"].asValueVector().push_back(Value(true));
    EXPECT_EQ(v.asValueMap().at("a").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("a").asValueVector().size(), 3u);
    EXPECT_FALSE(v == copy);
}

TEST(MainQueue, WorkPostedWhileDrainingWaitsForTheNextDrain)
{
    auto& q = MainQueue::instance();
    q.clear();
    std::vector<int> order;
    q.post([&] {
        order.push_back(1);
        q.post([&] { order.push_back(2); });
    });
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Clock, VirtualTimeAndZones)
{
    auto& c = Clock::instance();
    c.useVirtual(1700000000.0);
    c.advance(1.5);
    EXPECT_DOUBLE_EQ(c.wallSeconds(), 1700000001.5);
    EXPECT_DOUBLE_EQ(c.monotonic(), 1.5);
    // Moves the wall time alone; elapsed time must not run backwards when the wall time is set
    // back.
    c.shiftWall(-100);
    EXPECT_DOUBLE_EQ(c.monotonic(), 1.5);

    c.setZone("UTC");
    LocalTime utc = c.localTime(0);
    EXPECT_EQ(utc.year, 1970);
    EXPECT_EQ(utc.hour, 0);
    c.setZone("Asia/Tokyo");
    // Epoch 0 is 09:00 in Tokyo, and toEpoch must undo that with the same zone still set.
    LocalTime jst = c.localTime(0);
    EXPECT_EQ(jst.hour, 9);
    EXPECT_EQ(c.toEpoch(jst), 0);
    c.setZone("");
    c.useVirtual(1767225600.0); // as the test program starts
}

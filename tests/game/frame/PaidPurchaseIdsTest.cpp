// The memory of credited purchases: bounded to the newest ids, the same
// after a trip through its saved text, and sparing with what a damaged or
// edited text holds.
#include "game/frame/PaidPurchaseIds.h"

#include "game/frame/GameConst.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Builds numbered ids with one shared prefix, so the tests can tell by number which ids the
// bounded memory dropped and which it kept.
std::string order(int n)
{
    return "GPA.3381-" + std::to_string(n);
}

TEST(PaidPurchaseIds, KeepsTheNewestIdsAndSurvivesItsText)
{
    PaidPurchaseIds paid;
    EXPECT_FALSE(paid.contains(""));
    paid.add("");
    EXPECT_TRUE(paid.empty()) << "a purchase with no id is not remembered";

    // Eight ids over the limit: adding 1 to total pushes out 1 to 8, so 9 is the oldest one left.
    const int total = MAX_PURCHASE_PAID_IDS + 8;
    for (int i = 1; i <= total; ++i)
        paid.add(order(i));
    EXPECT_EQ(paid.size(), static_cast<size_t>(MAX_PURCHASE_PAID_IDS));
    EXPECT_FALSE(paid.contains(order(8)));
    EXPECT_TRUE(paid.contains(order(9)));
    EXPECT_TRUE(paid.contains(order(total)));
    // The prefix alone was never added; a match here would mean ids are compared by their
    // beginning.
    EXPECT_FALSE(paid.contains("GPA.3381-"));

    // Paid again, an id becomes the newest and outlives the ones after it.
    paid.add(order(9));
    // Re-adding 9 left 10 as the oldest, so this one new id pushes out 10 and the size stays at
    // the limit.
    paid.add(order(1000));
    EXPECT_TRUE(paid.contains(order(9)));
    EXPECT_FALSE(paid.contains(order(10)));
    EXPECT_EQ(paid.size(), static_cast<size_t>(MAX_PURCHASE_PAID_IDS));

    const PaidPurchaseIds back = PaidPurchaseIds::fromText(paid.toText());
    // The text lists ids from oldest to newest, so equal texts prove that the order survived as
    // well as the set.
    EXPECT_EQ(back.toText(), paid.toText());
    EXPECT_TRUE(back.contains(order(9)));
    EXPECT_TRUE(back.contains(order(1000)));
    EXPECT_FALSE(back.contains(order(10)));
    // Ids of any length and characters are kept short.
    PaidPurchaseIds odd;
    odd.add(std::string(5000, 'x') + ",\n<key>");
    // One digest is 16 characters with no separator after it. The id's own comma and line feed
    // never reach the text, where they would split the entry.
    EXPECT_EQ(odd.toText().size(), 16u);
    EXPECT_TRUE(PaidPurchaseIds::fromText(odd.toText()).contains(std::string(5000, 'x') + ",\n<key>"));
}

TEST(PaidPurchaseIds, TextFromAFileKeepsOnlyWellFormedEntries)
{
    const std::string a = PaidPurchaseIds::digest("order-a");
    const std::string b = PaidPurchaseIds::digest("order-b");
    std::string upper = a;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        const char* what;
        std::string text;
        std::string kept;
    };
    // Entries are split at commas and must be exactly 16 lowercase hex digits, with no trimming:
    // a.substr(1) has 15 and a + "0" has 17, so both go. For a,b,a the second a moves the first to
    // the end, giving b,a.
    const Case cases[] = {
        {"empty", "", ""},
        {"plain words", "hello,world", ""},
        {"a raw id is not a digest", "order-a", ""},
        {"too short, too long", a.substr(1) + "," + a + "0", ""},
        {"not lowercase hex", upper + "," + std::string(16, 'g'), ""},
        {"spaces around", " " + a + "," + b + " ", ""},
        {"good among bad", ",," + a + ",junk,\n," + b + ",", a + "," + b},
        {"named twice counts once, as the newest", a + "," + b + "," + a, b + "," + a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PaidPurchaseIds::fromText(c.text).toText(), c.kept);
    }

    std::string many;
    for (int i = 1; i <= 500; ++i)
        many += PaidPurchaseIds::digest(order(i)) + ",";
    // The limit holds for loaded text too. The last entries win, so the kept ids start at 500 -
    // MAX_PURCHASE_PAID_IDS + 1, and the id just below that is gone.
    const PaidPurchaseIds read = PaidPurchaseIds::fromText(many);
    EXPECT_EQ(read.size(), static_cast<size_t>(MAX_PURCHASE_PAID_IDS));
    EXPECT_TRUE(read.contains(order(500)));
    EXPECT_FALSE(read.contains(order(500 - MAX_PURCHASE_PAID_IDS)));
}

} // namespace

// Lint over the tables shipped in assets/tables. The readers are forgiving: a missing line
// shows an empty label, a non-numeric cell reads as 0, a byte-order mark or a stray column
// silently shifts a value. These checks read the files directly and fail on such faults
// before any screen shows them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks the shipped tables in the source tree for encoding, shape and content, and reports a
// fault by file, row or line. Table data takes one path: readFile loads the bytes, tableLines cuts
// them into rows, columns cuts a row into cells, and intCell, parseNumber or placeholders judges a
// cell or line. The tests share only these helpers and the constants below, so they can run in any
// order. Inside a test the order matters: a missing file simply yields no rows, so a fatal count
// check stands before code that indexes by position.
const fs::path kTables = fs::path(AMBREVALE_SOURCE_DIR) / "assets" / "tables";
// Suffixes that localized() appends to a base name. None is the ending of another, so a file name
// gives at most one base. An entry added here makes the localized checks demand a table for it.
constexpr std::array<std::string_view, 5> kLanguages = {"_jp", "_en", "_zh-Hans", "_zh-Hant", "_kr"};
// Stage tables reserve 15 lines for each kind of value, while only the first 11 stages must be
// filled. kMaxStage is the stride used to find a value in db_stage_param; kStagesPlayed also sets
// how many entries db_databook_param must hold.
constexpr int kMaxStage = 15;
constexpr int kStagesPlayed = 11;

std::string readFile(const fs::path& path)
{
    // Binary mode keeps CR bytes on platforms that would translate them, and the carriage-return
    // check depends on that. A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Lines as the game's line reader sees them: split at LF, the empty rest after a final LF dropped.
std::vector<std::string> tableLines(const std::string& name)
{
    const std::string text = readFile(kTables / name);
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty lines inside the text are kept, because a line's position carries meaning: "a\n\nb\n"
    // gives a, an empty line and b.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Columns as the readers cut them: a trailing TAB gives no empty last column.
std::vector<std::string> columns(const std::string& row)
{
    std::vector<std::string> cols;
    size_t start = 0;
    // Empty cells in the middle survive, so later cells keep their index: "7\t\t9" gives three
    // cells, "7\t" only one. An empty row gives none.
    while (start < row.size()) {
        size_t end = row.find('\t', start);
        if (end == std::string::npos) end = row.size();
        cols.emplace_back(row.substr(start, end - start));
        start = end + 1;
    }
    return cols;
}

bool parseInt(std::string_view text, long long& value)
{
    // The number must fill the whole cell. "12x" and "12 " stop before the end and fail; so do a
    // leading space or plus sign, an empty cell and a value too large for long long.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool parseNumber(std::string_view text, double& value)
{
    // Same whole-cell rule for fractions. from_chars ignores the locale, so the decimal separator
    // is a point on any machine.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

long long intCell(const std::string& cell)
{
    // from_chars leaves the value alone when it finds no number, so "abc" records a failure and
    // returns 0. The test goes on, and a caller's own range check then sees that 0.
    long long v = 0;
    EXPECT_TRUE(parseInt(cell, v)) << "not a whole number: '" << cell << "'";
    return v;
}

bool validUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Number of continuation bytes the lead byte announces; it stays -1 for a byte that cannot
        // start a character, such as 0x80. For E5 88 86, 0xE5 >> 4 is 0xE, so two more bytes must
        // follow.
        int extra = -1;
        if (c < 0x80)
            extra = 0;
        else if ((c >> 5) == 0x6)
            extra = 1;
        else if ((c >> 4) == 0xE)
            extra = 2;
        else if ((c >> 3) == 0x1E)
            extra = 3;
        // C0 and C1 could only start overlong forms, and lead bytes above F4 would pass U+10FFFF.
        // The last term catches a character cut off by the end of the text: with two bytes left, a
        // three-byte lead makes i + 2 equal the size.
        if (extra < 0 || c == 0xC0 || c == 0xC1 || c > 0xF4 || i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// The game fills its texts with string arguments only: "%s" is a slot, "%%" a percent sign,
// anything else after a '%' is a fault.
struct Placeholders {
    int slots = 0;
    int percents = 0;
    bool unknown = false;
    bool operator==(const Placeholders&) const = default;
};

Placeholders placeholders(std::string_view text)
{
    Placeholders p;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (next == 's')
            ++p.slots;
        else if (next == '%')
            ++p.percents;
        else
            p.unknown = true;
        // Steps over the character after the '%', so "%%s" counts as one percent sign and a plain
        // s, not as a slot. A '%' at the very end reads '\0' and is marked unknown.
        ++i;
    }
    return p;
}

std::string localized(std::string_view base, std::string_view lang)
{
    return std::string(base) + std::string(lang);
}

// Groups of a page-numbered table: consecutive rows with the same number form one group.
std::vector<std::string> groupKeys(const std::vector<std::string>& rows)
{
    std::vector<std::string> keys;
    for (const auto& row : rows) {
        const auto cols = columns(row);
        const std::string key = cols.empty() ? "" : cols[0];
        // Only the previous key is compared, so a number that comes back later opens a new group:
        // rows 1, 1, 2, 1 give the keys 1, 2, 1. Scattered pages therefore raise the count.
        if (keys.empty() || keys.back() != key) keys.push_back(key);
    }
    return keys;
}

} // namespace

TEST(TablesLint, EveryFileIsUtf8WithoutBomOrCarriageReturn)
{
    // Fatal, because directory_iterator throws when the folder is absent.
    ASSERT_TRUE(fs::is_directory(kTables)) << kTables;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(kTables)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string name = entry.path().filename().string();
        const std::string text = readFile(entry.path());
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_FALSE(text.rfind("\xEF\xBB\xBF", 0) == 0) << name << " starts with a byte-order mark";
        EXPECT_EQ(text.find('\r'), std::string::npos) << name << " has a carriage return";
        EXPECT_TRUE(validUtf8(text)) << name << " is not valid UTF-8";
        EXPECT_EQ(entry.path().extension(), "") << name << " must have no extension";
    }
    // Without this an empty folder would pass, as the loop would have checked nothing.
    EXPECT_GT(files, 0);
}

TEST(TablesLint, LocalizedTablesExistInEveryLanguage)
{
    // These bases are demanded even if no file of theirs exists; the loop adds others it finds in
    // at least one language. A lone db_x_en adds db_x, which then fails for the other four.
    std::set<std::string> bases = {"db_text", "db_font", "db_dress_avatar", "db_dress_unlock", "db_help"};
    for (const auto& entry : fs::directory_iterator(kTables)) {
        const std::string name = entry.path().filename().string();
        for (auto lang : kLanguages)
            if (name.size() > lang.size() && name.ends_with(lang))
                bases.insert(name.substr(0, name.size() - lang.size()));
    }
    for (const auto& base : bases)
        for (auto lang : kLanguages)
            EXPECT_TRUE(fs::is_regular_file(kTables / localized(base, lang))) << localized(base, lang);
}

TEST(TablesLint, ColumnTablesHoldTheRowsTheirReadersTake)
{
    // Row bounds are inclusive, so a fixed size is the same number twice. intColumns lists
    // zero-based cells that must hold whole numbers; the remaining cells are only counted.
    struct Case {
        const char* table;
        bool localizedTable;
        size_t minRows, maxRows, columnCount;
        std::vector<int> intColumns;
    };
    std::vector<int> allTwenty(20);
    for (int i = 0; i < 20; ++i)
        allTwenty[i] = i;
    const Case cases[] = {
        {"db_login_bonus_param", false, 7, 7, 2, {0, 1}}, {"db_gacha_ball_param", false, 8, 8, 20, allTwenty},
        {"db_databook_param", false, 28, 28, 3, {1, 2}},  {"db_gacha_param", false, 5, 100, 5, {0, 3, 4}},
        {"db_dress_param", false, 1, 8, 2, {0, 1}},       {"db_help", true, 5, 200, 2, {0}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        if (c.localizedTable)
            for (auto lang : kLanguages)
                names.push_back(localized(c.table, lang));
        else
            names.push_back(c.table);
        for (const auto& name : names) {
            SCOPED_TRACE(name);
            const auto rows = tableLines(name);
            EXPECT_GE(rows.size(), c.minRows);
            EXPECT_LE(rows.size(), c.maxRows);
            for (size_t r = 0; r < rows.size(); ++r) {
                const auto cols = columns(rows[r]);
                // Fatal, because the next loop indexes cells by fixed numbers. It leaves the whole
                // test, so tables later in the list are not checked in that run.
                ASSERT_EQ(cols.size(), c.columnCount) << "row " << r << ": '" << rows[r] << "'";
                for (int k : c.intColumns)
                    intCell(cols[k]);
            }
        }
    }
}

TEST(TablesLint, TextLinesAreFilledWithTheSamePlaceholdersInEveryLanguage)
{
    // Lines the game fills with string arguments, and how many each takes.
    const std::map<size_t, int> printfLines = {{27, 1}, {38, 1}, {39, 1}, {40, 2}, {44, 1},
                                               {47, 1}, {48, 1}, {76, 2}, {84, 1}};
    // Positions are zero-based here and in the map above. The Japanese table is the reference for
    // the others, and the loop also checks it against the map.
    const auto reference = tableLines("db_text_jp");
    ASSERT_GE(reference.size(), 107u);
    for (auto lang : kLanguages) {
        const std::string name = localized("db_text", lang);
        SCOPED_TRACE(name);
        const auto lines = tableLines(name);
        // Keeps reference[n] in range, and catches an added or lost line that would shift the
        // texts after it.
        ASSERT_EQ(lines.size(), reference.size());
        for (size_t n = 0; n < lines.size(); ++n) {
            const Placeholders p = placeholders(lines[n]);
            EXPECT_FALSE(lines[n].empty()) << "line " << n;
            EXPECT_FALSE(p.unknown) << "line " << n << ": " << lines[n];
            // Compares percent signs as well as slots: "100%%" against "100" fails here, though
            // both have no slot and would pass the count below.
            EXPECT_EQ(p, placeholders(reference[n])) << "line " << n << ": " << lines[n];
            const auto wanted = printfLines.find(n);
            EXPECT_EQ(p.slots, wanted == printfLines.end() ? 0 : wanted->second) << "line " << n;
        }
    }
}

TEST(TablesLint, StageParametersCoverEveryPlayedStage)
{
    const auto lines = tableLines("db_stage_param");
    ASSERT_EQ(lines.size(), 19u * kMaxStage);
    auto value = [&](int kind, int stage) { return lines[kind * kMaxStage + stage - 1]; };
    for (const auto& line : lines) {
        EXPECT_EQ(line.find_first_of("\t "), std::string::npos) << "'" << line << "'";
    }
    // Kinds that need some text for each played stage. Stages 12 to 15 may leave their lines
    // empty, and kind 13 is required only for stage 1, after the loop.
    const int pictureAndSoundKinds[] = {0, 1, 2, 3, 4, 5, 7, 9, 11, 12, 14, 15};
    for (int s = 1; s <= kStagesPlayed; ++s) {
        SCOPED_TRACE("stage " + std::to_string(s));
        for (int kind : pictureAndSoundKinds)
            EXPECT_FALSE(value(kind, s).empty()) << "kind " << kind;
        EXPECT_GE(intCell(value(6, s)), 2) << "face count";
        EXPECT_GT(intCell(value(16, s)), 0) << "gauge capacity";
        EXPECT_GT(intCell(value(17, s)), 0) << "experience per food";
        EXPECT_GT(intCell(value(18, s)), 0) << "experience per special food";
    }
    EXPECT_FALSE(value(13, 1).empty()) << "bonus-stage music";
}

TEST(TablesLint, PrizesAndPricesAreSound)
{
    double weights = 0;
    for (const auto& row : tableLines("db_gacha_param")) {
        const auto cols = columns(row);
        ASSERT_EQ(cols.size(), 5u) << row;
        double weight = 0;
        EXPECT_TRUE(parseNumber(cols[2], weight)) << row;
        EXPECT_GT(weight, 0) << row;
        weights += weight;
        const long long rank = intCell(cols[0]);
        EXPECT_TRUE(rank >= 1 && rank <= 5) << row;
        EXPECT_GT(intCell(cols[4]), 0) << row;
    }
    // The weights must add up to 100, so changing one row means adjusting another. The tolerance
    // absorbs rounding, since cells such as 0.1 have no exact double.
    EXPECT_NEAR(weights, 100.0, 1e-6);

    for (const auto& row : tableLines("db_login_bonus_param")) {
        const auto cols = columns(row);
        ASSERT_EQ(cols.size(), 2u) << row;
        EXPECT_GT(intCell(cols[1]), 0) << row;
    }

    // Every collection-book entry has exactly one priced row.
    std::set<std::pair<std::string, long long>> wanted = {{"OP", 0},    {"分岐", 0},  {"end01", 0},
                                                          {"end02", 0}, {"end03", 0}, {"end04", 0}};
    // Stages 1 to 11 give two entries each, 22, and with the six named ones that makes 28, the row
    // count the column test demands. A change of kStagesPlayed has to be matched there.
    for (int s = 1; s <= kStagesPlayed; ++s) {
        wanted.insert({std::to_string(s), 1});
        wanted.insert({std::to_string(s), 2});
    }
    std::set<std::pair<std::string, long long>> found;
    for (const auto& row : tableLines("db_databook_param")) {
        const auto cols = columns(row);
        ASSERT_EQ(cols.size(), 3u) << row;
        // insert reports false for a pair already present. The comparison of the two sets at the
        // end could not show a repeated row, only a lacking or extra entry.
        EXPECT_TRUE(found.insert({cols[0], intCell(cols[1])}).second) << "duplicate " << row;
        EXPECT_GT(intCell(cols[2]), 0) << row;
    }
    EXPECT_EQ(found, wanted);
}

TEST(TablesLint, GachaBallsDoNotOverlap)
{
    for (const auto& row : tableLines("db_gacha_ball_param")) {
        const auto cols = columns(row);
        ASSERT_EQ(cols.size(), 20u) << row;
        std::vector<std::pair<double, double>> points;
        // The 20 cells are ten coordinate pairs, with point k in cells 2k and 2k + 1.
        for (size_t k = 0; k < 10; ++k)
            points.emplace_back(double(intCell(cols[2 * k])), double(intCell(cols[2 * k + 1])));
        for (size_t i = 0; i < points.size(); ++i)
            for (size_t j = i + 1; j < points.size(); ++j)
                EXPECT_GE(std::hypot(points[i].first - points[j].first, points[i].second - points[j].second),
                          60.0)
                    << "balls " << i << " and " << j << " in " << row;
    }
}

TEST(TablesLint, OutfitTablesAgree)
{
    const auto dresses = tableLines("db_dress_param");
    ASSERT_FALSE(dresses.empty());
    // Compared as raw text, so "00\t0" or a trailing TAB fails too.
    EXPECT_EQ(dresses[0], "0\t0") << "the default outfit is always wearable and free";
    for (const auto& row : dresses) {
        const auto cols = columns(row);
        ASSERT_EQ(cols.size(), 2u) << row;
        const long long type = intCell(cols[0]);
        // Only types 1 to 3 need a positive second cell; for others the column test merely asks
        // for a whole number.
        if (type >= 1 && type <= 3) {
            EXPECT_GT(intCell(cols[1]), 0) << row;
        }
    }
    for (auto lang : kLanguages) {
        const auto names = tableLines(localized("db_dress_avatar", lang));
        EXPECT_EQ(names.size(), dresses.size()) << lang;
        for (const auto& n : names)
            EXPECT_FALSE(n.empty()) << lang;

        const auto unlock = tableLines(localized("db_dress_unlock", lang));
        ASSERT_EQ(unlock.size(), 3u) << lang;
        // The first unlock line takes one argument and the other two take none. A percent sign in
        // any of them fails as well.
        const int slots[] = {1, 0, 0};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(placeholders(unlock[i]), (Placeholders{slots[i], 0, false})) << lang << " line " << i;
        }
    }
}

TEST(TablesLint, HelpHasFivePagesAndOnlyTheFirstTakesAName)
{
    for (auto lang : kLanguages) {
        const std::string name = localized("db_help", lang);
        const auto rows = tableLines(name);
        const auto keys = groupKeys(rows);
        ASSERT_EQ(keys.size(), 5u) << name;
        int firstPageSlots = 0;
        for (const auto& row : rows) {
            const auto cols = columns(row);
            ASSERT_EQ(cols.size(), 2u) << name << ": " << row;
            const Placeholders p = placeholders(cols[1]);
            EXPECT_FALSE(p.unknown) << name << ": " << row;
            // A page can span several rows, so its slots are summed: the name may stand in any row
            // of the first page, but only once. Rows of other pages are checked one by one.
            if (cols[0] == keys[0]) {
                firstPageSlots += p.slots;
            } else {
                EXPECT_EQ(p.slots, 0) << name << ": " << row;
            }
        }
        EXPECT_EQ(firstPageSlots, 1) << name;
    }
}

TEST(TablesLint, FontTableNamesAFontTheAliasesResolve)
{
    // A name without an alias would silently fall back to a face of another language.
    std::set<std::string> aliases;
    std::ifstream in(fs::path(AMBREVALE_SOURCE_DIR) / "assets" / "fonts" / "aliases.txt");
    for (std::string line; std::getline(in, line);) {
        const auto cols = columns(line);
        // Lines starting with '#' and lines without a second TAB-separated cell define no alias.
        // If the alias file cannot be read the set stays empty, and the lookups below fail.
        if (cols.size() >= 2 && !cols[0].starts_with('#')) aliases.insert(cols[0]);
    }
    for (auto lang : kLanguages) {
        const auto lines = tableLines(localized("db_font", lang));
        // The font name is the second line, index 1, and it must equal an alias byte for byte.
        ASSERT_GE(lines.size(), 2u) << lang;
        EXPECT_EQ(lines[1].find_first_of(" \t"), std::string::npos) << lang << ": " << lines[1];
        EXPECT_TRUE(aliases.contains(lines[1])) << lang << ": " << lines[1];
    }
}

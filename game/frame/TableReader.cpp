/*
 * Turns a table file into lines, lines into cells and cells into numbers, and looks rows up by
 * key. MMFileLineReader alone touches the file; the lookups split each row only when they reach
 * it. Cells are read through column and intColumn, so a short row never leads to an access past
 * its end.
 */
#include "game/frame/TableReader.h"

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/io/FileUtils.h"

#include <cctype>
#include <cmath>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// No table comes near this; a stray huge file is refused rather than split.
constexpr size_t kMaxTableBytes = size_t{16} * 1024 * 1024;

// Backslash + "n" in a cell stands for a line break inside the text.
void expandLineBreaks(std::string& line)
{
    if (line.find("\\n") == std::string::npos) return;
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        // A lone backslash at the end of the line has no next character and stays as text.
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += line[i];
        }
    }
    line = std::move(out);
}

} // namespace

std::vector<std::string> MMFileLineReader(const std::string& name)
{
    std::vector<std::string> lines;
    const auto text = engine::FileUtils::getInstance().getStringFromFile(name, kMaxTableBytes);
    if (!text) {
        engine::Log::missingAsset(name);
        return lines;
    }

    std::string_view rest(*text);
    if (rest.starts_with(kByteOrderMark)) rest.remove_prefix(kByteOrderMark.size());
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        // Without a further LF, lf is npos and substr takes all that is left, so an unfinished
        // last line is still read.
        std::string line(rest.substr(0, lf));
        rest = lf == std::string_view::npos ? std::string_view{} : rest.substr(lf + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Done after the cut at LF, so a newline made here stays inside its row.
        expandLineBreaks(line);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> TableReader::split(std::string_view text, char separator)
{
    std::vector<std::string> cols;
    size_t start = 0;
    // A tab after the last cell leaves start equal to the size and ends the loop: "a", tab, tab,
    // "b", tab gives "a", "" and "b".
    while (start < text.size()) {
        const size_t sep = text.find(separator, start);
        if (sep == std::string_view::npos) {
            cols.emplace_back(text.substr(start));
            break;
        }
        cols.emplace_back(text.substr(start, sep - start));
        start = sep + 1;
    }
    return cols;
}

int TableReader::toInt(std::string_view text)
{
    return engine::parseInt(text);
}

float TableReader::toFloat(std::string_view text)
{
    // Only plain decimal numbers: a cell reading "inf" or "nan" is no number.
    const auto digits = text.find_first_not_of(" \t\r\n+-");
    if (digits == std::string_view::npos ||
        !(std::isdigit(static_cast<unsigned char>(text[digits])) || text[digits] == '.'))
        return 0.0f;
    const auto v = static_cast<float>(engine::parseDouble(text));
    // Checked after the narrowing, because a number can be finite as a double and still not fit a
    // float.
    return std::isfinite(v) ? v : 0.0f;
}

const std::string& TableReader::column(const std::vector<std::string>& cols, size_t k)
{
    // Static because a reference to it is returned; the other result refers into cols and lives
    // only as long as that does.
    static const std::string empty;
    return k < cols.size() ? cols[k] : empty;
}

int TableReader::compareKey(const std::vector<std::string>& cols, const std::vector<int>& key)
{
    // The first differing column decides: for key {2, 5} a row starting 2, 7 gives 1 and one
    // starting 1, 9 gives -1. An empty key matches every row.
    for (size_t k = 0; k < key.size(); ++k) {
        const int v = intColumn(cols, k);
        if (v > key[k]) return 1;
        if (v < key[k]) return -1;
    }
    return 0;
}

std::vector<std::string> TableReader::groupedTexts(const Rows& rows, const std::vector<int>& key)
{
    std::vector<std::string> result;
    std::string text;
    bool haveLine = false;
    int lineNo = 0;
    for (const std::string& row : rows) {
        if (isBlank(row)) continue;
        const auto cols = split(row);
        const int order = compareKey(cols, key);
        if (order > 0) break;
        if (order < 0) continue;
        const int n = intColumn(cols, key.size());
        const std::string& cell = column(cols, key.size() + 1);
        if (!haveLine) {
            text = cell;
            lineNo = n;
            haveLine = true;
        } else if (n == lineNo) {
            text += '\n';
            text += cell;
        } else {
            // A new line number closes the text collected so far: numbers 1, 1, 2 with cells a, b,
            // c give "a", newline, "b" as one text and "c" as the next.
            result.push_back(std::move(text));
            text = cell;
            lineNo = n;
        }
    }
    // The loop stores a text only when the number changes, so the last one is stored here. If no
    // row matched, this is the one empty text.
    result.push_back(std::move(text));
    return result;
}

std::string TableReader::findByTag(const Rows& rows, const std::string& key)
{
    for (const std::string& row : rows) {
        if (isBlank(row)) continue;
        const auto cols = split(row);
        if (column(cols, 0) == key) return column(cols, 1);
    }
    return {};
}

std::string TableReader::findByIndex(const Rows& rows, int key)
{
    for (const std::string& row : rows) {
        if (isBlank(row)) continue;
        const auto cols = split(row);
        // A first cell without a number reads as 0, so key 0 finds such a row too.
        if (intColumn(cols, 0) == key) return column(cols, 1);
    }
    return {};
}

std::string TableReader::line(const Rows& rows, long long n)
{
    // Compared as signed numbers before the cast, since a negative n would turn into a huge index.
    if (n < 0 || n >= static_cast<long long>(rows.size())) return {};
    return rows[static_cast<size_t>(n)];
}

size_t TableReader::rowCount(const Rows& rows)
{
    size_t n = rows.size();
    // Only blank lines at the end are dropped: "a", "", "b", "" counts as 3.
    while (n > 0 && isBlank(rows[n - 1]))
        --n;
    return n;
}

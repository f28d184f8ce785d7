// The mechanics under the asset-table getters: a table file as a list of
// lines, a line as TAB-separated columns, cells as numbers, and the grouping
// of numbered text rows into whole texts.
//
// The readers forgive damaged tables rather than trusting them: a missing
// file is no rows, a short row reads its missing cells as empty text (0 as a
// number), a UTF-8 byte-order mark and CR before LF are dropped, and a blank
// line in a keyed table is no row at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of an asset table: split at LF with a CR before it removed, a
// final LF ending the last line, and backslash + "n" turned into a newline.
// A missing or empty file gives no lines.
std::vector<std::string> MMFileLineReader(const std::string& name);

class TableReader {
public:
    using Rows = std::vector<std::string>;

    // Cuts text at every separator; adjacent separators give an empty column,
    // one at the very end gives no empty last column, empty text no columns.
    static std::vector<std::string> split(std::string_view text, char separator = '\t');

    // One number from the start of a cell: leading space skipped, optional
    // sign, digits; anything else ends it. No number reads as 0, an int
    // beyond the int range as the nearest limit, a float that is not finite
    // as 0. Always in the classic locale.
    static int toInt(std::string_view text);
    static float toFloat(std::string_view text);

    // Column k of a split row, or empty text when the row is shorter.
    static const std::string& column(const std::vector<std::string>& cols, size_t k);
    static int intColumn(const std::vector<std::string>& cols, size_t k) { return toInt(column(cols, k)); }

    // Whole texts of one entry of a numbered text table. Each row holds
    // key.size() selecting columns, a line-number column and the text;
    // consecutive rows with the same line number join with a newline into
    // one text. Rows must be sorted by key: reading stops at the first row
    // past it. Always gives at least one (possibly empty) text.
    static std::vector<std::string> groupedTexts(const Rows& rows, const std::vector<int>& key);

    // The value column (1) of the first row whose column 0 is key; empty if none.
    static std::string findByTag(const Rows& rows, const std::string& key);
    static std::string findByIndex(const Rows& rows, int key);

    // Line n of a table, empty text when there is no such line.
    static std::string line(const Rows& rows, long long n);
    // The number of rows with trailing blank lines left out.
    static size_t rowCount(const Rows& rows);
    // Whether a line carries no row (blank lines in keyed tables are skipped).
    static bool isBlank(const std::string& row) { return row.empty(); }

    // Compares the leading columns of a row with a wanted key: negative when
    // the row sorts before it, 0 when it belongs, positive when it is past.
    static int compareKey(const std::vector<std::string>& cols, const std::vector<int>& key);
};

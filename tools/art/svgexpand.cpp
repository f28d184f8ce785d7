// svgexpand: turns the art sources into plain SVG files for rsvg-convert.
//
//   svgexpand -I PARTS_DIR --table TEMPLATE.svg PARAMS.tsv OUT_ROOT
//       one SVG per row of the parameter list, written to OUT_ROOT/<dest>/<name>.svg
//   svgexpand -I PARTS_DIR --single SOURCE.svg OUT.svg
//       one hand-drawn picture, with its shared parts filled in
//
// A parameter list is UTF-8 TAB-separated text: lines starting with '#' and
// blank lines are skipped, the first other line names the columns, and every
// row has exactly as many cells. The columns `name` and `dest` are required.
// In a source, `${column}` is replaced by the row's cell and `${@file}` by the
// text of PARTS_DIR/file (a shared drawing such as the heroine's face), and
// `${=expr}` by the value of a small sum over numbers and columns
// (+ - * / and parentheses), so one drawing fits every size. All of them may
// nest: a cell may hold an include, a part may use the row's cells.
// An unknown name or a missing part is an error, so a typo never ships a
// picture with a hole in it.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Params = std::map<std::string, std::string>;

constexpr int MAX_DEPTH = 12;

bool readText(const fs::path& p, std::string& out)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

bool writeText(const fs::path& p, const std::string& text)
{
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    return bool(out);
}

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return cells;
}

// Reads one sum of numbers and column names; false on a syntax error or a
// column that is not a number.
class Calculator {
public:
    Calculator(const std::string& text, const Params& params) : text_(text), params_(params) {}

    bool run(double& out)
    {
        if (!sum(out)) return false;
        skipSpace();
        return pos_ == text_.size();
    }

private:
    void skipSpace()
    {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    bool peek(char c)
    {
        skipSpace();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    bool sum(double& out)
    {
        if (!product(out)) return false;
        while (peek('+') || peek('-')) {
            const char op = text_[pos_++];
            double rhs = 0;
            if (!product(rhs)) return false;
            out = op == '+' ? out + rhs : out - rhs;
        }
        return true;
    }
    bool product(double& out)
    {
        if (!factor(out)) return false;
        while (peek('*') || peek('/')) {
            const char op = text_[pos_++];
            double rhs = 0;
            if (!factor(rhs)) return false;
            if (op == '/' && rhs == 0) return false;
            out = op == '*' ? out * rhs : out / rhs;
        }
        return true;
    }
    bool factor(double& out)
    {
        skipSpace();
        if (pos_ >= text_.size()) return false;
        const char c = text_[pos_];
        if (c == '-') {
            ++pos_;
            if (!factor(out)) return false;
            out = -out;
            return true;
        }
        if (c == '(') {
            ++pos_;
            if (!sum(out) || !peek(')')) return false;
            ++pos_;
            return true;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.')
            return number(text_.c_str() + pos_, out, true);
        size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        if (start == pos_) return false;
        auto it = params_.find(text_.substr(start, pos_ - start));
        return it != params_.end() && number(it->second.c_str(), out, false);
    }
    // Parses a number at `s`; inside the expression it advances the cursor,
    // for a column's value the whole cell must be the number.
    bool number(const char* s, double& out, bool advance)
    {
        char* end = nullptr;
        out = std::strtod(s, &end);
        if (end == s) return false;
        if (advance) {
            pos_ += size_t(end - s);
            return true;
        }
        return *end == '\0';
    }

    const std::string& text_;
    const Params& params_;
    size_t pos_ = 0;
};

std::string formatNumber(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", std::round(v * 1000) / 1000);
    std::string s = buf;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

struct Expander {
    fs::path partsDir;
    std::string where; // for messages: "template row name"

    // Expands every placeholder in `text`; false (with a message) on an error.
    bool expand(const std::string& text, const Params& params, std::string& out, int depth = 0)
    {
        if (depth > MAX_DEPTH) {
            std::fprintf(stderr, "svgexpand: %s: placeholders nest too deep\n", where.c_str());
            return false;
        }
        out.clear();
        out.reserve(text.size());
        size_t pos = 0;
        while (pos < text.size()) {
            size_t open = text.find("${", pos);
            if (open == std::string::npos) {
                out.append(text, pos, std::string::npos);
                break;
            }
            out.append(text, pos, open - pos);
            size_t close = text.find('}', open + 2);
            if (close == std::string::npos) {
                std::fprintf(stderr, "svgexpand: %s: unclosed ${\n", where.c_str());
                return false;
            }
            const std::string key = text.substr(open + 2, close - open - 2);
            std::string value;
            if (!key.empty() && key[0] == '=') {
                std::string sumText;
                double v = 0;
                if (!expand(key.substr(1), params, sumText, depth + 1)) return false;
                Calculator calc(sumText, params);
                if (!calc.run(v)) {
                    std::fprintf(stderr, "svgexpand: %s: cannot work out ${%s}\n", where.c_str(),
                                 key.c_str());
                    return false;
                }
                out += formatNumber(v);
                pos = close + 1;
                continue;
            }
            if (!key.empty() && key[0] == '@') {
                const fs::path part = partsDir / key.substr(1);
                if (!readText(part, value)) {
                    std::fprintf(stderr, "svgexpand: %s: cannot read part %s\n", where.c_str(),
                                 part.string().c_str());
                    return false;
                }
            } else {
                auto it = params.find(key);
                if (it == params.end()) {
                    std::fprintf(stderr, "svgexpand: %s: unknown parameter ${%s}\n", where.c_str(),
                                 key.c_str());
                    return false;
                }
                value = it->second;
            }
            std::string inner;
            if (!expand(value, params, inner, depth + 1)) return false;
            out += inner;
            pos = close + 1;
        }
        return true;
    }
};

int usage()
{
    std::fprintf(stderr, "usage: svgexpand -I PARTS_DIR --table TEMPLATE.svg PARAMS.tsv OUT_ROOT\n"
                         "       svgexpand -I PARTS_DIR --single SOURCE.svg OUT.svg\n");
    return 2;
}

int runSingle(Expander& ex, const fs::path& source, const fs::path& out)
{
    std::string text, result;
    if (!readText(source, text)) {
        std::fprintf(stderr, "svgexpand: cannot read %s\n", source.string().c_str());
        return 1;
    }
    ex.where = source.string();
    if (!ex.expand(text, Params{{"name", out.stem().string()}}, result)) return 1;
    if (!writeText(out, result)) {
        std::fprintf(stderr, "svgexpand: cannot write %s\n", out.string().c_str());
        return 1;
    }
    return 0;
}

int runTable(Expander& ex, const fs::path& source, const fs::path& table, const fs::path& outRoot)
{
    std::string text, list;
    if (!readText(source, text) || !readText(table, list)) {
        std::fprintf(stderr, "svgexpand: cannot read %s or %s\n", source.string().c_str(),
                     table.string().c_str());
        return 1;
    }
    std::istringstream lines(list);
    std::string line;
    std::vector<std::string> columns;
    int lineNo = 0, rows = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto cells = splitTabs(line);
        if (columns.empty()) {
            columns = cells;
            continue;
        }
        const std::string here = table.string() + ":" + std::to_string(lineNo);
        if (cells.size() != columns.size()) {
            std::fprintf(stderr, "svgexpand: %s: %zu cells, the header has %zu\n", here.c_str(), cells.size(),
                         columns.size());
            return 1;
        }
        Params params;
        for (size_t i = 0; i < columns.size(); ++i)
            params[columns[i]] = cells[i];
        if (params["name"].empty() || params["dest"].empty()) {
            std::fprintf(stderr, "svgexpand: %s: a row needs a name and a dest\n", here.c_str());
            return 1;
        }
        ex.where = here;
        std::string result;
        if (!ex.expand(text, params, result)) return 1;
        const fs::path out = outRoot / params["dest"] / (params["name"] + ".svg");
        if (!writeText(out, result)) {
            std::fprintf(stderr, "svgexpand: cannot write %s\n", out.string().c_str());
            return 1;
        }
        ++rows;
    }
    if (rows == 0) {
        std::fprintf(stderr, "svgexpand: %s has no rows\n", table.string().c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    Expander ex;
    if (args.size() >= 2 && args[0] == "-I") {
        ex.partsDir = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() == 4 && args[0] == "--table") return runTable(ex, args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == "--single") return runSingle(ex, args[1], args[2]);
    return usage();
}

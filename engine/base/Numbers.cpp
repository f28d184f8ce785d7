/*
 * Parses by hand or with std::from_chars and formats with std::to_chars, none of which consults a
 * locale. parseInt only narrows the result of parseInt64, so both share one set of prefix and
 * saturation rules. readDouble is the strict counterpart of parseDouble: leftover characters make
 * it fail instead of being ignored.
 */
#include "engine/base/Numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

std::string_view skipSpace(std::string_view t)
{
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r'))
        ++i;
    return t.substr(i);
}

} // namespace

int64_t parseInt64(std::string_view text)
{
    auto t = skipSpace(text);
    bool neg = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        neg = t[0] == '-';
        t.remove_prefix(1);
    }
    // Accumulate as a negative number so that INT64_MIN fits.
    int64_t acc = 0;
    bool overflow = false;
    for (char ch : t) {
        if (ch < '0' || ch > '9') break;
        int digit = ch - '0';
        // True when acc * 10 - digit would pass INT64_MIN; the division rounds toward zero. With
        // acc at -922337203685477580, digit 8 gives the limit -922337203685477580 and is accepted,
        // while digit 9 gives -922337203685477579 and overflows.
        if (acc < (INT64_MIN + digit) / 10) {
            overflow = true;
            break;
        }
        acc = acc * 10 - digit;
    }
    if (overflow) return neg ? INT64_MIN : INT64_MAX;
    // INT64_MIN has no positive counterpart, so unsigned "9223372036854775808" is capped here;
    // negating it would overflow.
    if (!neg) return acc == INT64_MIN ? INT64_MAX : -acc;
    return acc;
}

int parseInt(std::string_view text)
{
    int64_t v = parseInt64(text);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double parseDouble(std::string_view text)
{
    auto t = skipSpace(text);
    // from_chars accepts a leading minus but not a plus.
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    double v = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        return (!t.empty() && t[0] == '-') ? -HUGE_VAL : HUGE_VAL;
    }
    if (res.ec != std::errc()) return 0;
    return v;
}

bool readDouble(std::string_view text, double& out)
{
    // Digits, a point and digits, fifteen digits at most: the digits as a
    // whole number and the power of ten are both exact doubles, so their
    // quotient is the correctly rounded value, as from_chars gives it.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    int64_t digits = 0;
    int count = 0, decimals = 0;
    bool point = false, plain = i < text.size();
    for (; i < text.size() && plain; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + (c - '0');
            ++count;
            if (point) ++decimals;
        } else if (c == '.' && !point && count > 0) {
            point = true;
        } else {
            plain = false;
        }
    }
    // "203.5" arrives with digits 2035 and decimals 1, giving 2035 / 10. "5." and ".5" fail this
    // test and go to from_chars.
    if (plain && count > 0 && count <= 15 && (!point || decimals > 0)) {
        const double v = double(digits) / kPowersOfTen[decimals];
        out = negative ? -v : v;
        return true;
    }
    double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end pointer must reach the end of the text, so "12px" is refused.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}

std::string formatFixed(double v, int decimals)
{
    // The largest double has 309 digits before the point, so with a sign and six decimals it takes
    // 317 characters. A decimals count that overruns the buffer gives "0".
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}

std::string formatDouble(double v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}

} // namespace engine

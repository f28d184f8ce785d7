#include "engine/base/Numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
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
        if (acc < (INT64_MIN + digit) / 10) {
            overflow = true;
            break;
        }
        acc = acc * 10 - digit;
    }
    if (overflow) return neg ? INT64_MIN : INT64_MAX;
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
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    double v = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        return (!t.empty() && t[0] == '-') ? -HUGE_VAL : HUGE_VAL;
    }
    if (res.ec != std::errc()) return 0;
    return v;
}

std::string formatFixed(double v, int decimals)
{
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

/*
 * Expands a small set of printf-like placeholders by hand and groups digits with commas.
 * TextFormat::format scans the pattern from left to right, takes the next argument for each
 * placeholder it recognises and copies the rest as text; Arg::text writes the %s form and padded
 * the integer forms. Inserted text is not scanned again, so a percent sign inside an argument
 * stays plain.
 */
#include "game/frame/TextFormat.h"

#include "engine/base/Numbers.h"

std::string TextFormat::Arg::text() const
{
    if (isInt_) return std::to_string(int_);
    if (isDouble_) return engine::formatDouble(double_);
    return text_;
}

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The width is a minimum and counts the sign: -5 at width 4 gives "-005" with zero fill and "  -5"
// with spaces, while 12345 at width 3 comes out whole.
std::string padded(int64_t v, int width, bool zero)
{
    std::string digits = std::to_string(v);
    if (static_cast<int>(digits.size()) >= width) return digits;
    const size_t pad = width - digits.size();
    if (!zero) return std::string(pad, ' ') + digits;
    // Zero fill goes between the sign and the digits, as printf does.
    std::string out(v < 0 ? "-" : "");
    out.append(pad, '0');
    // Starts at index 1 for a negative number, since its minus is already in out.
    out.append(digits, v < 0 ? 1 : 0);
    return out;
}

} // namespace

std::string TextFormat::format(std::string_view pattern, std::initializer_list<Arg> args)
{
    size_t next = 0;
    std::string out;
    out.reserve(pattern.size() + 16);

    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        // Parse one placeholder starting at i; on anything unknown the '%'
        // is copied as text and the scan goes on after it.
        size_t j = i + 1;
        if (j < pattern.size() && pattern[j] == '%') {
            out.push_back('%');
            i = j + 1;
            continue;
        }
        bool zero = false;
        int width = 0;
        // The first 0 is the fill flag and not a digit of the width: %05d reads as zero fill,
        // width 5.
        if (j < pattern.size() && pattern[j] == '0') {
            zero = true;
            ++j;
        }
        const size_t widthStart = j;
        // Two digits at most keep the width to 99. In %123d the 3 then stands where the conversion
        // letter belongs, so the whole sequence stays as text.
        while (j < pattern.size() && isDigit(pattern[j]) && j - widthStart < 2)
            width = width * 10 + (pattern[j++] - '0');
        const bool hasWidth = j > widthStart;
        if (zero && !hasWidth) {
            out.push_back('%');
            ++i;
            continue;
        }
        size_t lengthMods = 0;
        while (j < pattern.size() && pattern[j] == 'l' && lengthMods < 2) {
            ++lengthMods;
            ++j;
        }
        if (j >= pattern.size()) {
            out.push_back('%');
            ++i;
            continue;
        }
        const char conv = pattern[j];
        const bool isS = conv == 's' && !hasWidth && lengthMods == 0;
        const bool isD = conv == 'd' || conv == 'i';
        // Besides unknown letters this turns away %5s and %ls, and also %00d, whose width digits
        // give 0.
        if ((!isS && !isD) || (isD && width == 0 && hasWidth)) {
            out.push_back('%');
            ++i;
            continue;
        }
        const std::string_view placeholder = pattern.substr(i, j + 1 - i);
        i = j + 1;
        if (next >= args.size()) {
            out.append(placeholder);
            continue;
        }
        // The argument is used up even when its type does not fit: "%d %d" filled with "a" and 7
        // gives "%d 7".
        const Arg& arg = args.begin()[next++];
        if (isS)
            out += arg.text();
        else if (arg.isInt())
            out += padded(arg.intValue(), width, zero);
        else
            out.append(placeholder);
    }
    return out;
}

std::string TextFormat::groupDigits(long long n, int groupDigits)
{
    // The magnitude in unsigned arithmetic, so that the minimum has one too.
    const unsigned long long magnitude =
        n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    const std::string digits = std::to_string(magnitude);
    // The sign is kept out of the digits so that it never counts towards a group: -123456 becomes
    // "-123,456".
    const std::string sign = n < 0 ? "-" : "";
    if (groupDigits < 1) return sign + digits;
    std::string out;
    out.reserve(digits.size() + digits.size() / static_cast<size_t>(groupDigits) + 1);
    const size_t count = digits.size();
    for (size_t i = 0; i < count; ++i) {
        out.push_back(digits[i]);
        const size_t left = count - i - 1;
        // A comma goes in where the digits still to come form whole groups. For 1234567 that is
        // after the 1 (6 left) and after the 4 (3 left), giving "1,234,567"; left > 0 prevents a
        // comma at the end.
        if (left > 0 && left % static_cast<size_t>(groupDigits) == 0) out.push_back(',');
    }
    return sign + out;
}

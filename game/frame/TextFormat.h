// Fills the texts the tables give as printf-style formats ("Day %s",
// "%s ×%s for you!") without ever handing table text to printf: a damaged or
// translated table can hold any sequence of percent signs, and it must only
// ever show as text.
//
// Known placeholders, taken in order, one argument each:
//   %s            any argument as text (numbers in decimal)
//   %d %i %ld %lld  an integer argument in decimal
//   %Nd %0Nd      the same, right-aligned to width N (1..99), space or zero filled
//   %%            a percent sign (takes no argument)
// Anything else, a placeholder whose argument is missing, and %d given a text
// argument stay in the result exactly as written. Extra arguments are ignored.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class TextFormat {
public:
    // One typed argument of a fill.
    class Arg {
    public:
        Arg(int v) : isInt_(true), int_(v) {}
        Arg(long v) : isInt_(true), int_(v) {}
        Arg(long long v) : isInt_(true), int_(v) {}
        Arg(unsigned v) : isInt_(true), int_(v) {}
        Arg(unsigned long v) : Arg(static_cast<unsigned long long>(v)) {}
        Arg(unsigned long long v) : isInt_(true), int_(v > INT64_MAX ? INT64_MAX : static_cast<int64_t>(v)) {}
        Arg(double v) : isDouble_(true), double_(v) {}
        Arg(float v) : isDouble_(true), double_(v) {}
        Arg(const char* v) : text_(v ? v : "") {}
        Arg(std::string v) : text_(std::move(v)) {}
        Arg(std::string_view v) : text_(v) {}

        bool isInt() const { return isInt_; }
        int64_t intValue() const { return int_; }
        // The argument as %s shows it.
        std::string text() const;

    private:
        bool isInt_ = false;
        bool isDouble_ = false;
        int64_t int_ = 0;
        double double_ = 0;
        std::string text_;
    };

    static std::string format(std::string_view pattern, std::initializer_list<Arg> args);

    template <class... T> static std::string fill(std::string_view pattern, const T&... args)
    {
        return format(pattern, {Arg(args)...});
    }

    // n in decimal with a comma between every group of digits counted from
    // the right (12,345); a group of less than one digit gives no commas.
    static std::string groupDigits(long long n, int groupDigits = 3);
};

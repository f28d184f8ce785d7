// Number <-> text in the classic locale, whatever the process locale is.
// Parsing is lenient the way stored game values need: leading spaces are
// skipped, the longest numeric prefix is taken, and text that does not start
// with a number gives 0. Out-of-range integers saturate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

int parseInt(std::string_view text);
int64_t parseInt64(std::string_view text);
double parseDouble(std::string_view text);
// The whole of `text` read as std::from_chars reads a double (no sign "+",
// spaces or hex); false, with `out` untouched, when it is not one number
// or does not fit. Short plain decimals ("203.5") are read without it, to
// the same double.
bool readDouble(std::string_view text, double& out);

// "%lf"-style fixed text with six decimals ("9999999999.000000").
std::string formatFixed(double v, int decimals = 6);
// Shortest text that reads back to the same double.
std::string formatDouble(double v);

} // namespace engine

#pragma once
// Numbers as the command line and the key scripts write them: plain decimal, digits with an
// optional fraction ("5", "0.25", ".5", "12."). No sign, no exponent, no hexadecimal, no spaces,
// no "inf" or "nan": what strtod would take beyond that is a typing slip more often than a number.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace aw {

inline std::optional<double> parseDecimal(std::string_view text) {
    std::size_t digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.') ++points;
        else return std::nullopt;
    }
    if (digits == 0 || points > 1) return std::nullopt;
    return std::strtod(std::string(text).c_str(), nullptr);
}

}  // namespace aw

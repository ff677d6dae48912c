#pragma once

// The tools' one reader of numbers on the command line: the whole word or nothing. No spaces,
// no "+", a "-" only where the range holds negatives, no "0x" and no exponent, and a real
// number finite ("nan" and "inf" are refused); then the range, both ends included.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace bench {

template <typename Integer>
std::optional<Integer> parseInteger(std::string_view text, Integer min = std::numeric_limits<Integer>::min(),
                                    Integer max = std::numeric_limits<Integer>::max()) {
    if (text.empty() || (text[0] == '-' && min >= 0))
        return std::nullopt;
    Integer value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < min || value > max)
        return std::nullopt;
    return value;
}

inline std::optional<double> parseReal(std::string_view text, double min, double max) {
    if (text.empty() || (text[0] == '-' && min >= 0))
        return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (error != std::errc() || stop != end || !std::isfinite(value) || value < min || value > max)
        return std::nullopt;
    return value;
}

// "--name takes a whole number from MIN to MAX" and the like, for the refusal.
template <typename Integer> std::string integerRange(std::string_view name, Integer min, Integer max) {
    return std::string(name) + " takes a whole number from " + std::to_string(min) + " to " +
           std::to_string(max);
}

inline std::string realRange(std::string_view name, std::string_view min, std::string_view max) {
    return std::string(name) + " takes a number from " + std::string(min) + " to " + std::string(max);
}

} // namespace bench

#pragma once

// The tools' output: one JSON object per line. Names and paths are raw bytes; they become JSON
// strings with every byte that is not UTF-8 shown as the display helper shows it (U+FFFD),
// control characters as JSON escapes, so a name with a newline stays on its line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bench {

// A JSON string literal of `text` (UTF-8; a byte that is not becomes U+FFFD).
std::string jsonString(std::string_view text);
// A JSON string literal of a name or path in raw bytes.
std::string jsonName(std::string_view rawBytes);

// One JSON object, written field by field; print() ends it and writes the line to stdout.
class JsonLine {
public:
    JsonLine& integer(std::string_view key, std::int64_t value);
    JsonLine& integer(std::string_view key, const std::optional<std::int64_t>& value);
    // Fixed-point with `decimals` digits (seconds with 6, angles with 9).
    JsonLine& fixed(std::string_view key, double value, int decimals);
    // The shortest form that reads back as `value`; null when it is not finite.
    JsonLine& number(std::string_view key, double value);
    JsonLine& flag(std::string_view key, bool value);
    JsonLine& name(std::string_view key, std::string_view rawBytes);
    JsonLine& name(std::string_view key, const std::string& rawBytes) {
        return name(key, std::string_view(rawBytes));
    }
    JsonLine& name(std::string_view key, const std::optional<std::string>& rawBytes);
    JsonLine& text(std::string_view key, std::string_view utf8);
    JsonLine& null(std::string_view key);

    const std::string& line();
    void print();

private:
    JsonLine& key(std::string_view key);
    std::string text_;
    bool closed_ = false;
};

} // namespace bench

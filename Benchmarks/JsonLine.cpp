/*
 * Builds one JSON object as text in `text_`. Each field method first calls key(), which writes the
 * opening brace or the comma, then appends its value and returns the object for chaining. line()
 * adds the closing brace once, so fields belong before the first line() or print().
 */
#include "JsonLine.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace bench {

std::string jsonString(std::string_view text) {
    // Indent -1 keeps the result on one line, and the replace handler keeps dump() from throwing
    // on bytes that are not UTF-8.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string jsonName(std::string_view rawBytes) {
    return jsonString(tarvenik::unicode::toValidUtf8(rawBytes));
}

JsonLine& JsonLine::key(std::string_view key) {
    // Empty text means no field has been written yet.
    text_ += text_.empty() ? "{" : ", ";
    text_ += jsonString(key);
    text_ += ": ";
    return *this;
}

JsonLine& JsonLine::integer(std::string_view k, std::int64_t value) {
    key(k).text_ += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::integer(std::string_view k, const std::optional<std::int64_t>& value) {
    return value ? integer(k, *value) : null(k);
}

JsonLine& JsonLine::fixed(std::string_view k, double value, int decimals) {
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", decimals, value);
    key(k).text_ += number;
    return *this;
}

JsonLine& JsonLine::number(std::string_view k, double value) {
    if (!std::isfinite(value))
        return null(k);
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length comes from result.ptr.
    key(k).text_.append(buffer, result.ptr);
    return *this;
}

JsonLine& JsonLine::flag(std::string_view k, bool value) {
    key(k).text_ += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::name(std::string_view k, std::string_view rawBytes) {
    key(k).text_ += jsonName(rawBytes);
    return *this;
}

JsonLine& JsonLine::name(std::string_view k, const std::optional<std::string>& rawBytes) {
    return rawBytes ? name(k, *rawBytes) : null(k);
}

JsonLine& JsonLine::text(std::string_view k, std::string_view utf8) {
    key(k).text_ += jsonString(utf8);
    return *this;
}

JsonLine& JsonLine::null(std::string_view k) {
    key(k).text_ += "null";
    return *this;
}

const std::string& JsonLine::line() {
    // A second call, such as print() after line(), must not add another brace.
    if (!closed_) {
        text_ += text_.empty() ? "{}\n" : "}\n";
        closed_ = true;
    }
    return text_;
}

void JsonLine::print() {
    const std::string& out = line();
    std::fwrite(out.data(), 1, out.size(), stdout);
}

} // namespace bench

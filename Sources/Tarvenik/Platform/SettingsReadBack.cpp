// What a settings file that does not decode still holds: the members of its object that stand
// whole before the point where the text breaks off or goes wrong, read as the store reads them.
#include "Tarvenik/Platform/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace tarvenik::settings {
namespace {

constexpr std::size_t none = std::string_view::npos;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && isSpace(text[at]))
        ++at;
    return at;
}

// The end of the string that opens at `at` (past its closing quote); none when it is cut off.
std::size_t stringEnd(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return none;
}

// The end of the value that starts at `at`; none when the text ends before it does (a cut
// number or word may have been longer, so it counts as cut too).
std::size_t valueEnd(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return none;
    if (text[at] == '"')
        return stringEnd(text, at);
    if (text[at] == '[' || text[at] == '{') {
        int depth = 0;
        for (std::size_t i = at; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                i = stringEnd(text, i);
                if (i == none)
                    return none;
                --i;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if ((c == ']' || c == '}') && --depth == 0) {
                return i + 1;
            }
        }
        return none;
    }
    for (std::size_t i = at; i < text.size(); ++i)
        if (isSpace(text[i]) || text[i] == ',' || text[i] == '}' || text[i] == ']')
            return i;
    return none;
}

// One whole JSON value, by the same parser as the store's; none when it does not parse.
std::optional<QJsonValue> parsed(std::string_view value) {
    QByteArray wrapped;
    wrapped.reserve(static_cast<qsizetype>(value.size() + 2));
    wrapped.append('[').append(value.data(), static_cast<qsizetype>(value.size())).append(']');
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

// The whole texts at the start of a list of texts that breaks off at its end.
QStringList leadingTexts(std::string_view text, std::size_t at) {
    QStringList texts;
    for (at = skipSpace(text, at + 1); at < text.size() && text[at] == '"';) {
        const std::size_t end = stringEnd(text, at);
        if (end == none)
            break;
        const std::optional<QJsonValue> item = parsed(text.substr(at, end - at));
        if (!item || !item->isString())
            break;
        texts.append(item->toString()); // whole: its closing quote stands
        at = skipSpace(text, end);
        if (at >= text.size() || text[at] != ',')
            break;
        at = skipSpace(text, at + 1);
    }
    return texts;
}

} // namespace

QVariantMap readBack(std::string_view text) {
    QVariantMap values;
    std::size_t at = skipSpace(text, 0);
    if (at >= text.size() || text[at] != '{')
        return values;
    at = skipSpace(text, at + 1);
    while (at < text.size() && text[at] == '"') {
        const std::size_t keyEnd = stringEnd(text, at);
        if (keyEnd == none)
            break;
        const std::optional<QJsonValue> key = parsed(text.substr(at, keyEnd - at));
        at = skipSpace(text, keyEnd);
        if (!key || !key->isString() || at >= text.size() || text[at] != ':')
            break;
        const std::size_t start = skipSpace(text, at + 1);
        const std::size_t end = valueEnd(text, start);
        if (end == none) {
            // Cut off inside this value: a list of texts keeps the texts that are whole.
            if (start < text.size() && text[start] == '[')
                if (const QStringList texts = leadingTexts(text, start); !texts.isEmpty())
                    values.insert(key->toString(), texts);
            break;
        }
        const std::optional<QJsonValue> value = parsed(text.substr(start, end - start));
        if (!value)
            break;
        values.insert(key->toString(), fromJson(*value));
        at = skipSpace(text, end);
        if (at >= text.size() || text[at] != ',')
            break;
        at = skipSpace(text, at + 1);
    }
    return values;
}

} // namespace tarvenik::settings

/*
 * Converts between what the rule editor's fields show and what a rule stores, and decides which
 * status the editor reports. The functions keep no state. Entered numbers pass through
 * parseInteger() first and are then clamped by the function for their field, which is why parsing
 * may return the extreme values of the type.
 */
#include "Tarvenik/Views/CleanupRules/RuleEditorFields.h"

#include <algorithm>
#include <filesystem>

namespace tarvenik::RuleEditorFields {

std::optional<std::int64_t> parseInteger(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = locale.toLongLong(trimmed, &ok);
    if (ok)
        return value;
    // Out of range: digits only (after the sign and the group separators) saturate, so a
    // huge entry clamps to the field's limit instead of being refused.
    QString digits = trimmed;
    digits.remove(locale.groupSeparator());
    const bool negative = digits.startsWith(locale.negativeSign());
    if (negative)
        digits.remove(0, locale.negativeSign().size());
    else if (digits.startsWith(locale.positiveSign()))
        digits.remove(0, locale.positiveSign().size());
    // A lone sign or an entry such as "12a" is refused here.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    // The callers' clamps turn these extremes into 0 or the field's maximum.
    return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

QString formatInteger(std::int64_t value, const QLocale& locale) {
    return locale.toString(static_cast<qlonglong>(value));
}

std::int64_t megabytes(std::int64_t minimumSize) {
    return minimumSize / bytesPerMegabyte;
}

// Clamps before multiplying; a saturated entry would otherwise overflow.
std::int64_t minimumSizeForMegabytes(std::int64_t megabytes) {
    return std::clamp<std::int64_t>(megabytes, 0, maxMegabytes) * bytesPerMegabyte;
}

std::int64_t daysForEntry(std::int64_t days) {
    return std::clamp<std::int64_t>(days, 0, maxDays);
}

std::string folderLimit(std::string_view path, std::string_view home) {
    if (!home.empty() && path == home)
        return "~";
    // The slash check keeps sibling folders out: with the home "/home/user", "/home/user/Movies"
    // becomes "~/Movies", but "/home/user2" stays as it is.
    if (!home.empty() && path.size() > home.size() && path.substr(0, home.size()) == home &&
        path[home.size()] == '/')
        return "~" + std::string(path.substr(home.size()));
    return std::string(path);
}

std::string chooserStart(const CleanupRule& rule, const std::string& home) {
    if (const std::optional<std::string> folder = rule.resolvedFolder(home);
        folder && folder->starts_with('/')) {
        // With an error code the check returns false instead of throwing, so an unreadable folder
        // falls back to the home.
        std::error_code error;
        if (std::filesystem::is_directory(*folder, error))
            return *folder;
    }
    return home;
}

// A name of only spaces and tabs counts as blank and is replaced by the patterns, for example
// "*.mov, *.mp4".
std::string confirmedName(const CleanupRule& rule) {
    if (rule.name.find_first_not_of(" \t") != std::string::npos)
        return rule.name;
    std::string joined;
    for (const std::string& pattern : rule.patternList()) {
        if (!joined.empty())
            joined += ", ";
        joined += pattern;
    }
    return joined;
}

// The order decides: an invalid rule is reported even without a scan, and a result requires a
// preview, which statusText() relies on.
Status status(const CleanupRule& rule, bool showsResults, bool hasPreview, bool isCounting) {
    if (!rule.isValid())
        return rule.patternList().empty() ? Status::enterPattern : Status::patternHasSlash;
    if (!showsResults)
        return Status::noScan;
    if (!hasPreview || isCounting)
        return Status::counting;
    return Status::result;
}

} // namespace tarvenik::RuleEditorFields

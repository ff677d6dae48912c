#pragma once

// The rule editor's translations between its fields and the rule, and the decision of what its
// status label shows; pure functions.

#include "TarvenikCore/CleanupRules.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tarvenik::RuleEditorFields {

// The byte count is signed 64-bit, and the engine turns days into seconds in the same width.
inline constexpr std::int64_t bytesPerMegabyte = 1'000'000;
inline constexpr std::int64_t secondsPerDay = 86'400;
inline constexpr std::int64_t maxMegabytes = std::numeric_limits<std::int64_t>::max() / bytesPerMegabyte;
inline constexpr std::int64_t maxDays = std::numeric_limits<std::int64_t>::max() / secondsPerDay;

// A whole number in `locale`, group separators allowed, surrounding spaces ignored; a number
// too large for 64 bits saturates. None for anything else (empty text included).
std::optional<std::int64_t> parseInteger(const QString& text, const QLocale& locale);
// The field's text of a value: the locale's grouping.
QString formatInteger(std::int64_t value, const QLocale& locale);

// Megabytes shown for a stored size (truncated toward zero), and the size stored for an
// entry: below 0 gives 0, above the limit the limit, clamped before multiplying.
std::int64_t megabytes(std::int64_t minimumSize);
std::int64_t minimumSizeForMegabytes(std::int64_t megabytes);
std::int64_t daysForEntry(std::int64_t days);

// The folder limit for a chosen folder: "~" for the home itself, "~/…" strictly below it,
// else the path unchanged.
std::string folderLimit(std::string_view path, std::string_view home);

// Where the folder chooser opens: the rule's folder limit ("~" resolved) when it names an
// existing folder, else the home folder.
std::string chooserStart(const CleanupRule& rule, const std::string& home);

// The name a confirmed rule is saved under: the patterns joined with ", " when the name is
// blank (spaces and tabs), else the name as typed.
std::string confirmedName(const CleanupRule& rule);

enum class Status { enterPattern, patternHasSlash, noScan, counting, result };
// What the status label shows, first match wins: an invalid rule says why, no open scan says
// so, a count pending or running shows progress, else the result.
Status status(const CleanupRule& rule, bool showsResults, bool hasPreview, bool isCounting);

} // namespace tarvenik::RuleEditorFields

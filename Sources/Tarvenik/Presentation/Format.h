#pragma once

// Dates, relative dates, short paths and percentages as the screens show them, in the current
// locale. Qt Core only; main thread.

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <string_view>

namespace tarvenik {

namespace Format {
// The date with an abbreviated date and a short time, then the relative time in parentheses
// ("Jan 5, 2025, 3:04 PM (yesterday)"), in the current locale; never with seconds.
QString scanDate(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTime());
// The abbreviated date and the short time alone ("Jan 5, 2025, 3:04 PM").
QString dateTime(const QDateTime& date);
// The named relative form: "now", "3 hours ago", "yesterday", "in 2 days", "last week"…
QString relativeDate(const QDateTime& date, const QDateTime& now);
// How often a screen renews the relative dates it shows: every second while one of them is
// under a minute from `now` (it counts seconds), else every `slowMs`.
constexpr int secondsRefreshInterval = 1000; // ms
int relativeDateRefreshInterval(const QList<QDateTime>& shown, const QDateTime& now, int slowMs);
// "~" for `home` itself, "~/…" below it, else the path unchanged; display text of raw bytes.
QString shortPath(std::string_view path, std::string_view home);
// "0%" for a total below 1, "<0.1%" for a tiny non-zero part, else the locale's percentage
// with one fraction digit below 10 %.
QString percent(std::int64_t part, std::int64_t total);
// A number already in the locale's digits with the percent sign where the language puts it.
QString percentText(const QString& number);
} // namespace Format

} // namespace tarvenik

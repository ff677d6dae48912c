/*
 * Turns dates, paths and ratios into localized screen text. scanDate() joins dateTime(), which
 * edits the locale's own patterns, with relativeDate(), which picks a unit by the distance and
 * cuts off the remainder. relativeDateRefreshInterval() relies on the same one-minute limit as
 * relativeDate(), so the two must change together. percent() forms the number and percentText()
 * lets the catalogue place the sign.
 */
#include "Tarvenik/Presentation/Format.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace tarvenik {
namespace {

// The texts below, in the catalogue's context "Support" shared by the presentation helpers.
class Support {
    Q_DECLARE_TR_FUNCTIONS(Support)
};

QString fromRaw(std::string_view bytes) {
    return QString::fromStdString(unicode::displayText(bytes));
}

// A count for a plural text (relative dates stay far below the int range).
int count(std::int64_t n) {
    // The plural argument of tr() is an int, so larger values are capped and not wrapped.
    return static_cast<int>(std::min<std::int64_t>(n, INT32_MAX));
}

} // namespace

namespace Format {
namespace {

// The locale's long date without the weekday and with the short month name: the abbreviated
// date ("Jan 5, 2025" in English, "5. Jan. 2025" in German).
QString abbreviatedDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Takes the full weekday name with its comma or dot and the spaces after it: "dddd, MMMM d,
    // yyyy" becomes "MMMM d, yyyy". A day number, "d" or "dd", is too short to match.
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

// The locale's short time without seconds: some locales (C among them) write them in it.
QString shortTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // The separator goes with the seconds: "h:mm:ss AP" becomes "h:mm AP".
    static const QRegularExpression seconds(QStringLiteral("[:.]?s{1,2}(\\.z+)?"));
    format.remove(seconds);
    return format.trimmed();
}

} // namespace

QString dateTime(const QDateTime& date) {
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), abbreviatedDateFormat(locale)) + QStringLiteral(", ") +
           locale.toString(local.time(), shortTimeFormat(locale));
}

QString scanDate(const QDateTime& date, const QDateTime& now) {
    return dateTime(date) + QStringLiteral(" (") + relativeDate(date, now) + QStringLiteral(")");
}

QString relativeDate(const QDateTime& date, const QDateTime& now) {
    // Positive when `date` lies before `now`. The sign picks the wording, and the unit is chosen
    // from the distance alone.
    const std::int64_t seconds = date.secsTo(now);
    const bool past = seconds >= 0;
    const std::int64_t s = past ? seconds : -seconds;
    if (s < 1)
        return Support::tr("now");
    constexpr std::int64_t minute = 60, hour = 3600, day = 86400;
    if (s < minute)
        return past ? Support::tr("%Ln second(s) ago", nullptr, count(s))
                    : Support::tr("in %Ln second(s)", nullptr, count(s));
    if (s < hour) {
        const std::int64_t n = s / minute;
        return past ? Support::tr("%Ln minute(s) ago", nullptr, count(n))
                    : Support::tr("in %Ln minute(s)", nullptr, count(n));
    }
    if (s < day) {
        const std::int64_t n = s / hour;
        return past ? Support::tr("%Ln hour(s) ago", nullptr, count(n))
                    : Support::tr("in %Ln hour(s)", nullptr, count(n));
    }
    // Days are full 24-hour spans, not calendar days: 23 hours back still reads in hours after
    // midnight, and 47 hours back is "yesterday".
    const std::int64_t days = s / day;
    if (days < 7) {
        if (days == 1)
            return past ? Support::tr("yesterday") : Support::tr("tomorrow");
        return past ? Support::tr("%Ln day(s) ago", nullptr, count(days))
                    : Support::tr("in %Ln day(s)", nullptr, count(days));
    }
    if (days < 30) {
        // Days 7 to 13 are one week; 29 days gives 29 / 7 = 4 weeks.
        const std::int64_t n = days / 7;
        if (n == 1)
            return past ? Support::tr("last week") : Support::tr("next week");
        return past ? Support::tr("%Ln week(s) ago", nullptr, count(n))
                    : Support::tr("in %Ln week(s)", nullptr, count(n));
    }
    if (days < 365) {
        // Months count as 30 days and years as 365, so 364 days gives 12 months and 365 days "last
        // year" or "next year".
        const std::int64_t n = days / 30;
        if (n == 1)
            return past ? Support::tr("last month") : Support::tr("next month");
        return past ? Support::tr("%Ln month(s) ago", nullptr, count(n))
                    : Support::tr("in %Ln month(s)", nullptr, count(n));
    }
    const std::int64_t n = days / 365;
    if (n == 1)
        return past ? Support::tr("last year") : Support::tr("next year");
    return past ? Support::tr("%Ln year(s) ago", nullptr, count(n))
                : Support::tr("in %Ln year(s)", nullptr, count(n));
}

int relativeDateRefreshInterval(const QList<QDateTime>& shown, const QDateTime& now, int slowMs) {
    // relativeDate counts seconds below a minute either way.
    const bool countsSeconds = std::any_of(shown.begin(), shown.end(), [&](const QDateTime& date) {
        // secsTo() returns 0 for an invalid date, which without the first test would hold the
        // screen at the fast rate.
        return date.isValid() && std::abs(date.secsTo(now)) < 60;
    });
    return countsSeconds ? secondsRefreshInterval : slowMs;
}

QString shortPath(std::string_view path, std::string_view home) {
    if (path == home)
        return QStringLiteral("~");
    // The slash test keeps siblings out: with home "/home/a", "/home/a/x" becomes "~/x" but
    // "/home/ab" stays whole. The size test comes first so that the index is in range.
    if (path.size() > home.size() && path.substr(0, home.size()) == home && path[home.size()] == '/')
        return QStringLiteral("~") + fromRaw(path.substr(home.size()));
    return fromRaw(path);
}

QString percentText(const QString& number) {
    // The sign's place and spacing are the language's ("46 %" in French): a catalogue text.
    return Support::tr("%1%", "percentage").arg(number);
}

QString percent(std::int64_t part, std::int64_t total) {
    const QLocale locale;
    // Also keeps a zero total out of the division below.
    if (total < 1)
        return percentText(locale.toString(0));
    const double x = static_cast<double>(part) / static_cast<double>(total);
    // x is a ratio, so 0.001 stands for 0.1 %.
    if (x > 0 && x < 0.001)
        return percentText(QStringLiteral("<") + locale.toString(0.1, 'f', 1));
    // 46 of 1000 gives "4.6" with one digit, 460 of 1000 gives "46" with none.
    return percentText(locale.toString(x * 100.0, 'f', x < 0.1 ? 1 : 0));
}

} // namespace Format

} // namespace tarvenik

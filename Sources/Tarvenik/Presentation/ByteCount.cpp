/*
 * Formats a signed byte count by splitting off the sign, then trying decimal units from KB upwards
 * until the rounded value stays below 1000. The scaling and rounding use 128-bit integers, so no
 * floating-point error can shift a digit. The whole part and the fraction are then joined and put
 * into the translated unit text.
 */
#include "Tarvenik/Presentation/ByteCount.h"

#include <QCoreApplication>

#include <array>

namespace tarvenik {
namespace {

// The texts below, in the catalogue's context "Support" shared by the presentation helpers.
class Support {
    Q_DECLARE_TR_FUNCTIONS(Support)
};

// num / den rounded half to even (the platform's default rounding of numbers).
unsigned __int128 roundedDivision(unsigned __int128 num, unsigned __int128 den) {
    unsigned __int128 q = num / den;
    unsigned __int128 r = num % den;
    // Twice the remainder against the divisor finds the half without fractions: 25 / 10 stays 2,
    // 35 / 10 becomes 4.
    if (2 * r > den || (2 * r == den && (q & 1) != 0))
        ++q;
    return q;
}

std::uint64_t magnitude(std::int64_t value) {
    // Negating in unsigned arithmetic also covers INT64_MIN, whose positive value does not fit in
    // int64_t.
    return value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                     : static_cast<std::uint64_t>(value);
}

} // namespace

QString ByteCount::format(std::int64_t bytes, const QLocale& locale) {
    if (bytes == 0)
        return Support::tr("Zero KB");
    const QString sign = bytes < 0 ? locale.negativeSign() : QString();
    const std::uint64_t m = magnitude(bytes);
    if (m < 1000) {
        return sign + Support::tr("%Ln byte(s)", nullptr, static_cast<int>(m));
    }
    struct Unit {
        const char* text;
        int digits;
    };
    static constexpr std::array<Unit, 6> units{{{QT_TRANSLATE_NOOP("Support", "%1 KB"), 0},
                                                {QT_TRANSLATE_NOOP("Support", "%1 MB"), 1},
                                                {QT_TRANSLATE_NOOP("Support", "%1 GB"), 2},
                                                {QT_TRANSLATE_NOOP("Support", "%1 TB"), 2},
                                                {QT_TRANSLATE_NOOP("Support", "%1 PB"), 2},
                                                {QT_TRANSLATE_NOOP("Support", "%1 EB"), 2}}};
    unsigned __int128 divisor = 1;
    for (std::size_t k = 0; k < units.size(); ++k) {
        divisor *= 1000;
        unsigned __int128 scale = 1;
        for (int i = 0; i < units[k].digits; ++i)
            scale *= 10;
        // Counts in steps of the last shown digit: 1,250,000 bytes in MB is 12,500,000 /
        // 1,000,000, a half that rounds to the even 12 and shows as "1.2 MB".
        const unsigned __int128 rounded = roundedDivision(static_cast<unsigned __int128>(m) * scale, divisor);
        // A value that rounds up to 1000 of this unit is shown in the next one ("1 MB").
        if (rounded >= 1000 * scale && k + 1 < units.size())
            continue;
        const auto whole = static_cast<qulonglong>(rounded / scale);
        auto fraction = static_cast<qulonglong>(rounded % scale);
        QString number = locale.toString(whole);
        if (fraction != 0) {
            // Padding restores leading zeros the integer lost: 1.05 GB leaves the fraction 5,
            // which must read "05".
            QString digits = QString::number(fraction).rightJustified(units[k].digits, QLatin1Char('0'));
            while (digits.endsWith(QLatin1Char('0')))
                digits.chop(1);
            number += locale.decimalPoint() + digits;
        }
        return sign + QCoreApplication::translate("Support", units[k].text).arg(number);
    }
    return {};
}

} // namespace tarvenik

#pragma once

// The one byte-count formatter every screen shares. Qt Core only; main thread.

#include <QLocale>
#include <QString>

#include <cstdint>

namespace tarvenik {

// The one byte-count formatter, in the file style of the desktop: decimal units, "Zero KB",
// "1 byte", "999 bytes", KB without fraction digits, MB with one, GB and above with two,
// trailing zeros dropped, the locale's decimal separator.
class ByteCount {
public:
    ByteCount() = delete;
    static QString format(std::int64_t bytes, const QLocale& locale = QLocale());
};

} // namespace tarvenik

#include "Tarvenik/Presentation/DeltaLabel.h"

#include "Tarvenik/Presentation/ByteCount.h"

#include <QCoreApplication>

#include <algorithm>

namespace tarvenik {
namespace {

// The texts below, in the catalogue's context "Support" shared by the presentation helpers.
class Support {
    Q_DECLARE_TR_FUNCTIONS(Support)
};

std::uint64_t magnitude(std::int64_t value) {
    return value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                     : static_cast<std::uint64_t>(value);
}

} // namespace

QString DeltaLabel::text() const {
    if (isNew)
        return Support::tr("New");
    if (!delta || *delta == 0)
        return {};
    const std::uint64_t m = magnitude(*delta);
    if (minimum > 0 && m < static_cast<std::uint64_t>(minimum))
        return {};
    const auto shown = static_cast<std::int64_t>(std::min<std::uint64_t>(m, INT64_MAX));
    // Shown verbatim: the sign and the formatted size, never looked up as a key.
    return (*delta > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + ByteCount::format(shown);
}

QColor DeltaLabel::color() const {
    if (isNew)
        return systemBlue();
    return delta && *delta > 0 ? systemOrange() : systemGreen();
}

QColor DeltaLabel::systemBlue() {
    return QColor(0, 122, 255);
}

QColor DeltaLabel::systemOrange() {
    return QColor(255, 149, 0);
}

QColor DeltaLabel::systemGreen() {
    return QColor(52, 199, 89);
}

} // namespace tarvenik

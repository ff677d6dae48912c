#include "Tarvenik/Views/Explorer/PendingDeletionTag.h"

#include "Tarvenik/Views/Kit/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tarvenik {

namespace {
constexpr double padX = 5;
constexpr double padY = 1;
} // namespace

QString PendingDeletionTag::text() {
    return tr("To be deleted");
}

QFont PendingDeletionTag::font() {
    return TextStyles::font(TextStyle::caption, QFont::Medium);
}

QSizeF PendingDeletionTag::size() {
    const QFontMetricsF metrics(font());
    return {std::ceil(metrics.horizontalAdvance(text())) + 2 * padX, std::ceil(metrics.height()) + 2 * padY};
}

void PendingDeletionTag::paint(QPainter& painter, const QRectF& rect) {
    const QSizeF s = size();
    const QRectF tag(rect.left(), rect.center().y() - s.height() / 2, s.width(), s.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(Theme::red(), 0.12));
    painter.drawRoundedRect(tag, s.height() / 2, s.height() / 2);
    painter.setFont(font());
    painter.setPen(Theme::red());
    painter.drawText(tag, Qt::AlignCenter, text());
    painter.restore();
}

} // namespace tarvenik

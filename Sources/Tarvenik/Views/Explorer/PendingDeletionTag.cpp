/*
 * Measures and paints the capsule that marks a row for deletion, either with its text or shrunk to
 * a trash symbol. Both forms share one height, taken from the caption font, and one tinted
 * background, so a row can swap them without shifting. Sizes are worked out afresh on each call,
 * and the paint methods use the same measurements a layout gets.
 */
#include "Tarvenik/Views/Explorer/PendingDeletionTag.h"

#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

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
    // Rounded up so that the box left between the paddings is never narrower than the text.
    return {std::ceil(metrics.horizontalAdvance(text())) + 2 * padX,
            TextStyles::lineHeight(font()) + 2 * padY};
}

QSizeF PendingDeletionTag::glyphSize() {
    const double height = size().height();
    // The symbol's side is the height less 2, so this leaves padX on both sides of it: a height of
    // 16 gives a width of 24 around a symbol of 14.
    return {height + 2 * padX - 2, height};
}

namespace {
// Changes the painter's hint, pen and brush without restoring them; callers save and restore
// around it.
void paintCapsule(QPainter& painter, const QRectF& tag) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(Theme::red(), 0.12));
    painter.drawRoundedRect(tag, tag.height() / 2, tag.height() / 2);
}
} // namespace

void PendingDeletionTag::paint(QPainter& painter, const QRectF& rect, const QWidget* widget) {
    const QSizeF s = size();
    // Only the left edge and vertical centre of the rect count; a narrower rect does not shrink
    // the tag.
    const QRectF tag(rect.left(), rect.center().y() - s.height() / 2, s.width(), s.height());
    const QFont tagFont = font();
    const QString tagText = text();
    painter.save();
    paintCapsule(painter, tag);
    painter.setFont(tagFont);
    painter.setPen(Theme::red());
    painter.drawText(tag, Qt::AlignCenter, tagText);
    textfit::report(widget, tagFont, tagText, tagText, tag.width() - 2 * padX, tag, Qt::AlignCenter);
    painter.restore();
}

void PendingDeletionTag::paintGlyph(QPainter& painter, const QRectF& rect) {
    const QSizeF s = glyphSize();
    const QRectF tag(rect.left(), rect.center().y() - s.height() / 2, s.width(), s.height());
    painter.save();
    paintCapsule(painter, tag);
    const double side = s.height() - 2 * padY;
    Symbols::draw(painter, QRectF(tag.center().x() - side / 2, tag.center().y() - side / 2, side, side),
                  "trash", Theme::red());
    painter.restore();
}

} // namespace tarvenik

/*
 * Draws a row of coloured dots with captions on a rounded, nearly opaque background at the bottom
 * of the chart. The entries are built afresh on each call, so measuring and drawing read the same
 * texts in the same order. Painting asks for the rectangle, which in turn asks for the size, and
 * then walks the entries from left to right with the advances that the size was summed from. No
 * state is kept between calls.
 */
#include "Tarvenik/Views/Sunburst/ChangesLegend.h"

#include "Tarvenik/Presentation/Palette.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace tarvenik {

namespace {

constexpr double entrySpacing = 14;
constexpr double dotSpacing = 5;
constexpr double dot = 9;
constexpr double padX = 12;
constexpr double padY = 6;

} // namespace

std::vector<ChangesLegend::Entry> ChangesLegend::entries() {
    return {{Palette::hsb(0.07, 0.7, 0.85), tr("Grew")},
            {Palette::hsb(0.36, 0.7, 0.85), tr("Shrank")},
            {Palette::hsb(0.58, 0.55, 0.92), tr("New")},
            {Palette::grey(0.75), tr("Unchanged")}};
}

QSizeF ChangesLegend::size() {
    const QFontMetricsF metrics(TextStyles::font(TextStyle::caption));
    // Each entry below adds a trailing gap, so one gap is taken off in advance: four entries end
    // up with three gaps between them.
    double width = 2 * padX - entrySpacing;
    for (const Entry& entry : entries())
        width += dot + dotSpacing + metrics.horizontalAdvance(entry.text) + entrySpacing;
    return {std::ceil(width),
            std::ceil(std::max<double>(dot, TextStyles::lineHeight(TextStyles::font(TextStyle::caption))) +
                      2 * padY)};
}

QRectF ChangesLegend::rect(QSizeF bounds) {
    const QSizeF s = size();
    // The left edge turns negative when the capsule is wider than the chart: 260 in a chart of 200
    // starts at -30.
    return {(bounds.width() - s.width()) / 2, bounds.height() - s.height(), s.width(), s.height()};
}

void ChangesLegend::paint(QPainter& painter, QSizeF bounds, const QPalette& palette, const QWidget* widget) {
    const QRectF capsule = rect(bounds);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(shape, Theme::withOpacity(Theme::controlBackground(palette), 0.9));
    const QFont font = TextStyles::font(TextStyle::caption);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    double x = capsule.left() + padX;
    const double middle = capsule.center().y();
    for (const Entry& entry : entries()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(entry.colour);
        painter.drawEllipse(QRectF(x, middle - dot / 2, dot, dot));
        x += dot + dotSpacing;
        painter.setPen(Theme::primaryLabel(palette));
        const double advance = metrics.horizontalAdvance(entry.text);
        // One unit more than the measured advance, so that rounding in the text layout does not
        // clip the last glyph.
        const QRectF box(x, capsule.top(), advance + 1, capsule.height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, entry.text);
        // A capsule wider than the chart is centred and cut at both ends.
        textfit::report(widget, font, entry.text, entry.text,
                        std::min(x + advance, bounds.width()) - std::max(x, 0.0), box,
                        Qt::AlignLeft | Qt::AlignVCenter);
        // These steps must match the sum in size(), or the last entry no longer ends at the right
        // padding.
        x += advance + entrySpacing;
    }
    painter.restore();
}

} // namespace tarvenik

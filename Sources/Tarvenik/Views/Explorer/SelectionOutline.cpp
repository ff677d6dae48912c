/*
 * Strokes a translucent, accent-coloured rounded border along the inside of a selected row's
 * rectangle and restores the painter's state afterwards.
 */
#include "Tarvenik/Views/Explorer/SelectionOutline.h"

#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>
#include <QPen>

namespace tarvenik {

void SelectionOutline::paint(QPainter& painter, const QRectF& rect, bool isSelected,
                             const QPalette& palette) {
    if (!isSelected)
        return;
    constexpr double lineWidth = 1.5;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::withOpacity(Theme::accent(palette), 0.7), lineWidth));
    // Drawn inside the edge.
    const double inset = lineWidth / 2;
    // Half of 1.5 is 0.75: the stroke stays within rect, and the radius shrinks from 6 to 5.25.
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), 6 - inset, 6 - inset);
    painter.restore();
}

} // namespace tarvenik

/*
 * Decides whether a self-drawn widget should show its keyboard focus, and strokes the ring for it.
 */
#include "Tarvenik/Views/Kit/FocusRing.h"

#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>
#include <QWidget>

namespace tarvenik::FocusRing {

bool wanted(const QWidget& widget) {
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void draw(QPainter& painter, const QWidget& widget, QRectF box, double radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::accent(widget.palette()), 2));
    painter.setBrush(Qt::NoBrush);
    // A pen 2 wide straddles its path by 1 on each side, so this inset puts the stroke's outer
    // edge on `box`.
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

} // namespace tarvenik::FocusRing

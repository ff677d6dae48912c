#pragma once

// The keyboard focus ring of the widgets that draw themselves: the accent colour, two points
// wide, shown (as the platform style shows its own) once the keyboard has moved the focus in
// the window.

#include <QRectF>

class QPainter;
class QWidget;

namespace tarvenik::FocusRing {

// `widget` has the focus and the window's last focus change came from the keyboard.
bool wanted(const QWidget& widget);
// Draws the ring just inside `box` (rounded by `radius`).
void draw(QPainter& painter, const QWidget& widget, QRectF box, double radius);

} // namespace tarvenik::FocusRing

#pragma once

// A ring in the accent colour over a control that has the keyboard focus, for controls whose
// own look (a style sheet, a borderless symbol) hides the style's focus frame or draws it too
// faintly to see. Shown while the focus came from the keyboard, as the style does.

#include <QObject>

class QPainter;
class QRectF;
class QWidget;

namespace tarvenik::FocusRing {

// Rings `widget` while it has the keyboard focus; `radius` < 0 rounds the short sides fully.
void attach(QWidget* widget, double radius = 4);
// Whether `widget` shows a ring now.
bool shows(const QWidget* widget);
// Draws the ring inside `bounds` (widgets that paint their own shape call it).
void paint(QPainter& painter, const QRectF& bounds, double radius, const QWidget* widget);

} // namespace tarvenik::FocusRing

#pragma once

// The keyboard focus ring: the accent colour, two points wide, shown (as the platform style
// shows its own) once the keyboard has moved the focus in the window. Widgets that draw
// themselves call draw(); others get it with attach(), where the style's own frame is hidden
// (a style sheet, a flat or borderless button) or too faint to see in one of the palettes.
// QWidget's own focus handlers repaint a widget that gains or loses the focus: a widget that
// calls draw() needs no focus handler for it.

#include <QColor>
#include <QRect>
#include <QRectF>

#include <functional>

class QPainter;
class QWidget;

namespace tarvenik::FocusRing {

// `widget` has the focus and the window's last focus change came from the keyboard.
bool wanted(const QWidget& widget);
// Draws the ring just inside `box`, rounded by `radius` (< 0: the short sides fully), in the
// accent colour unless `colour` is given.
void draw(QPainter& painter, const QWidget& widget, const QRectF& box, double radius, QColor colour = {});

// Where in its widget the ring goes (a tab bar's current tab); the whole widget without one.
using Area = std::function<QRect(const QWidget&)>;
// Rings `widget` while it has the keyboard focus; `radius` as for draw().
void attach(QWidget* widget, double radius = 4, Area area = {});

} // namespace tarvenik::FocusRing

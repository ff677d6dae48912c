/*
 * Paints a rounded fill and a thin border from a single tint, each at its own opacity.
 */
#include "Tarvenik/Views/Home/TintedPanel.h"

#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvenik {

TintedPanel::TintedPanel(std::function<QColor(const QPalette&)> tint, double fillOpacity,
                         double borderOpacity, double cornerRadius, QWidget* parent)
    : QWidget(parent), tint_(std::move(tint)), fillOpacity_(fillOpacity), borderOpacity_(borderOpacity),
      cornerRadius_(cornerRadius) {}

void TintedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = tint_(palette());
    QPainterPath path;
    // The pen is 1 wide and centred on the path, so the half-point inset keeps the whole border
    // within the widget, from 0 to 1. The radius shrinks by the same half to keep the border's
    // outer curve at cornerRadius_.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius_ - 0.5,
                        cornerRadius_ - 0.5);
    painter.fillPath(path, Theme::withOpacity(tint, fillOpacity_));
    painter.setPen(QPen(Theme::withOpacity(tint, borderOpacity_), 1));
    painter.drawPath(path);
}

} // namespace tarvenik

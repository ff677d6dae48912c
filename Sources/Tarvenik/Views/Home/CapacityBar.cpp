/*
 * Paints a used share as a rounded track with a gradient fill on top. The stored fraction is the
 * only state: setFraction replaces it and schedules a repaint, paintEvent derives the fill's width
 * and end colour from it, and the accessible interface reads it through a callback each time it is
 * asked. The fraction is kept as given; limits apply only when the width is computed.
 */
#include "Tarvenik/Views/Home/CapacityBar.h"

#include "Tarvenik/Views/Kit/Access/AccessibleFactory.h"
#include "Tarvenik/Views/Kit/Access/AccessibleProgress.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QAccessible>

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvenik {

namespace {
// Read as a progress bar of the used share; its owner names it.
QAccessibleInterface* barInterface(const QString&, QObject* object) {
    if (auto* bar = qobject_cast<CapacityBar*>(object))
        return AccessibleProgress::make(bar, {[bar] { return std::optional<double>(bar->fraction()); }, {}});
    return nullptr;
}
} // namespace

CapacityBar::CapacityBar(double fraction, QWidget* parent) : QWidget(parent), fraction_(fraction) {
    installAccessibleFactory<&barInterface>();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
}

void CapacityBar::setFraction(double fraction) {
    if (fraction == fraction_)
        return;
    fraction_ = fraction;
    update();
}

double CapacityBar::fillWidth(double fraction, double width) {
    const double share = std::isfinite(fraction) ? fraction * width : 0;
    // The inner max lifts small shares to the minimum, the min caps them at the track, and the
    // outer max catches a negative width. On a track of 120, 0.02 gives 2.4 and becomes 6, while
    // 1.5 gives 180 and becomes 120.
    return std::max(0.0, std::min(std::max(share, minimumFill), width));
}

QColor CapacityBar::lastColour(double fraction) {
    return fraction > 0.9 ? Theme::red() : Theme::pink();
}

void CapacityBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(0, 0, width(), barHeight);
    const double radius = barHeight / 2.0;
    painter.setBrush(Theme::quaternaryLabel(palette()));
    painter.drawRoundedRect(track, radius, radius);
    const QRectF fill(0, 0, fillWidth(fraction_, width()), barHeight);
    // Spans the fill, not the track, so the end colour shows at every fill width.
    QLinearGradient gradient(fill.topLeft(), fill.topRight());
    gradient.setColorAt(0, Theme::blue());
    gradient.setColorAt(0.5, Theme::purple());
    gradient.setColorAt(1, lastColour(fraction_));
    painter.setBrush(gradient);
    // At the minimum width of 6 the horizontal radius drops to 3 while the vertical one stays 4.
    painter.drawRoundedRect(fill, std::min(radius, fill.width() / 2), radius);
}

} // namespace tarvenik

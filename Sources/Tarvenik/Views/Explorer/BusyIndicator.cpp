/*
 * Draws a faint ring with a brighter arc that a timer turns while the widget is visible.
 */
#include "Tarvenik/Views/Explorer/BusyIndicator.h"

#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>

namespace tarvenik {

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Twelve steps of 50 ms make a full turn in 0.6 seconds.
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

void BusyIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (Anim::enabled())
        timer_.start();
}

void BusyIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden indicator causes no timer wakeups; showing it starts the timer again.
    timer_.stop();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(Theme::quaternaryLabel(palette()), 2));
    painter.drawEllipse(r);
    painter.setPen(QPen(Theme::secondaryLabel(palette()), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts in sixteenths of a degree, counterclockwise from three o'clock, so a growing
    // angle_ turns the 100 degree arc clockwise from the top.
    painter.drawArc(r, (90 - angle_) * 16, -100 * 16);
}

} // namespace tarvenik

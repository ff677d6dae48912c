/*
 * Paints a rounded, bordered card and moves its drop shadow between a resting and a hovered look.
 * Enter and leave events go through setHovering, which animates one number, the lift; applyShadow
 * stores each step and derives both blur and opacity from it, so the two stay in step.
 */
#include "Tarvenik/Views/Home/CardBackground.h"

#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace tarvenik {

namespace {
constexpr double restOpacity = 0.03, hoverOpacity = 0.1;
constexpr double restRadius = 3, hoverRadius = 8;
} // namespace

CardBackground::CardBackground(QMargins padding, double cornerRadius, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius), shadow_(new QGraphicsDropShadowEffect(this)) {
    setContentsMargins(padding);
    setAttribute(Qt::WA_Hover);
    shadow_->setOffset(0, 1);
    // The widget takes ownership of the effect here.
    setGraphicsEffect(shadow_);
    applyShadow(0);
}

double CardBackground::shadowOpacity() const {
    // Linear between the two ends: a lift of 0.5 gives 0.065 here and a radius of 5.5.
    return restOpacity + (hoverOpacity - restOpacity) * lift_;
}

double CardBackground::shadowRadius() const {
    return restRadius + (hoverRadius - restRadius) * lift_;
}

void CardBackground::applyShadow(double t) {
    lift_ = t;
    // Qt's blur radius spans about twice the platform's shadow radius.
    shadow_->setBlurRadius(2 * shadowRadius());
    shadow_->setColor(Theme::withOpacity(Qt::black, shadowOpacity()));
}

void CardBackground::setHovering(bool on) {
    if (on == hovering_)
        return;
    hovering_ = on;
    // Starting from the present lift avoids a jump when the pointer turns back midway: leaving at
    // 0.4 runs from 0.4 down to 0.
    const double from = lift_, to = on ? 1.0 : 0.0;
    Anim::run(this, ChangeAnimation::easeOut(0.15),
              [this, from, to](double t) { applyShadow(from + (to - from) * t); });
}

void CardBackground::enterEvent(QEnterEvent* event) {
    setHovering(true);
    QWidget::enterEvent(event);
}

void CardBackground::leaveEvent(QEvent* event) {
    setHovering(false);
    QWidget::leaveEvent(event);
}

void CardBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is drawn inside the shape: a 1-point line on a rectangle inset by half of it.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    // The radius shrinks by the same half point as the rectangle, so the border's outer edge keeps
    // the requested corner.
    path.addRoundedRect(shape, cornerRadius_ - 0.5, cornerRadius_ - 0.5);
    painter.fillPath(path, Theme::controlBackground(palette()));
    painter.setPen(QPen(Theme::separator(palette()), 1));
    painter.drawPath(path);
}

} // namespace tarvenik

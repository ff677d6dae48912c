/*
 * Draws a rounded frame over a widget that has the keyboard focus. The filter from attach() lets
 * the widget paint itself, then asks wanted() and calls draw() on top; a focus change only asks
 * for a repaint.
 */
#include "Tarvenik/Views/Kit/Access/FocusRing.h"

#include "Tarvenik/Views/Kit/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace tarvenik::FocusRing {

namespace {

constexpr double lineWidth = 2;

// Paints the widget as usual, then the ring over it.
class Ring : public QObject {
public:
    Ring(QWidget* widget, double radius, Area area)
        : QObject(widget), radius_(radius), area_(std::move(area)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            widget->update();
            return false;
        case QEvent::Paint: {
            // A paint event that comes while the widget's own painting runs goes straight through,
            // without a ring.
            if (inside_)
                return false;
            inside_ = true;
            // Called through QObject, as QWidget::event() is protected; a direct call also skips
            // the event filters.
            static_cast<QObject*>(widget)->event(event); // the widget's own painting first
            inside_ = false;
            if (wanted(*widget)) {
                QPainter painter(widget);
                draw(painter, *widget, QRectF(area_ ? area_(*widget) : widget->rect()), radius_);
            }
            // The widget is painted already: passing the event on would paint it again over the
            // ring.
            return true;
        }
        default:
            return false;
        }
    }

private:
    double radius_;
    Area area_;
    bool inside_ = false;
};

} // namespace

bool wanted(const QWidget& widget) {
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void draw(QPainter& painter, const QWidget& widget, const QRectF& box, double radius, QColor colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles its path, so half its width comes off each side: a 100 by 30 box gives a
    // 98 by 28 path, and a negative radius then becomes 14.
    const QRectF ring = box.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    const double r = radius < 0 ? std::min(ring.width(), ring.height()) / 2 : radius;
    painter.setPen(QPen(colour.isValid() ? colour : Theme::accent(widget.palette()), lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, r, r);
    painter.restore();
}

void attach(QWidget* widget, double radius, Area area) {
    widget->installEventFilter(new Ring(widget, radius, std::move(area)));
}

} // namespace tarvenik::FocusRing

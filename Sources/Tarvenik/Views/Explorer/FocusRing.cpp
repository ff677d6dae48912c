/*
 * Draws a keyboard focus ring on top of a widget by filtering its events. Every attached widget
 * gets its own filter object, which asks for a repaint when focus comes or goes and, on a paint
 * event, runs the widget's own painting before adding the ring. The visibility test and the
 * drawing are also open to widgets that paint themselves.
 */
#include "Tarvenik/Views/Explorer/FocusRing.h"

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
    // The widget is the parent, so the filter is destroyed with it.
    Ring(QWidget* widget, double radius) : QObject(widget), radius_(radius) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            widget->update();
            return false;
        case QEvent::Paint: {
            if (inside_)
                return false;
            inside_ = true;
            // The cast is needed because event() is public in QObject but protected in QWidget;
            // the virtual call still reaches the widget's override.
            static_cast<QObject*>(widget)->event(event); // the widget's own painting first
            inside_ = false;
            if (shows(widget)) {
                QPainter painter(widget);
                paint(painter, QRectF(widget->rect()), radius_, widget);
            }
            // The event ends here: passed on, it would paint the widget again over the ring.
            return true;
        }
        default:
            return false;
        }
    }

private:
    double radius_;
    bool inside_ = false;
};

} // namespace

void attach(QWidget* widget, double radius) {
    widget->installEventFilter(new Ring(widget, radius));
}

bool shows(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paint(QPainter& painter, const QRectF& bounds, double radius, const QWidget* widget) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles its path, so half its width comes off each side: bounds of 100 by 24 give
    // a path of 98 by 22, and a negative radius then becomes 11.
    const QRectF ring = bounds.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    const double r = radius < 0 ? std::min(ring.width(), ring.height()) / 2 : radius;
    painter.setPen(QPen(Theme::accent(widget->palette()), lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, r, r);
    painter.restore();
}

} // namespace tarvenik::FocusRing

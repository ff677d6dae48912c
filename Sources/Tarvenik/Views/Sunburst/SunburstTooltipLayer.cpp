#include "Tarvenik/Views/Sunburst/SunburstTooltipLayer.h"

#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tarvenik {

SunburstTooltipLayer::SunburstTooltipLayer(SunburstView& chart, QWidget& host)
    : QWidget(&host), chart_(&chart) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(host.rect());
    host.installEventFilter(this);
    raise();
    show();
}

bool SunburstTooltipLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void SunburstTooltipLayer::refresh(const QRect& now) {
    update(drawn_.united(now));
}

void SunburstTooltipLayer::paintEvent(QPaintEvent* event) {
    // What is painted now covers the region; a card outside it stays until it is painted too.
    // Any repaint counts, also one the window makes after a resize, which the chart does not
    // ask for and which can draw the card somewhere new.
    drawn_ -= event->region();
    if (!chart_ || !chart_->isVisible())
        return;
    QPainter painter(this);
    chart_->paintTooltip(painter, chart_->mapTo(parentWidget(), QPoint(0, 0)), rect(), this);
    drawn_ += event->region().intersected(chart_->tooltipArea());
}

} // namespace tarvenik

#include "Tarvenik/Views/Sunburst/SunburstTooltipLayer.h"

#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include <QEvent>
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

void SunburstTooltipLayer::paintEvent(QPaintEvent*) {
    if (!chart_ || !chart_->isVisible())
        return;
    QPainter painter(this);
    chart_->paintTooltip(painter, chart_->mapTo(parentWidget(), QPoint(0, 0)), rect(), this);
}

} // namespace tarvenik

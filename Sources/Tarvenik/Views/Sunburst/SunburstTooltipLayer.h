#pragma once

// A transparent layer over the chart's parent that draws the chart's tooltip, so a card near
// the chart's edge is not cut off. Takes no pointer input.

#include <QPointer>
#include <QWidget>

namespace tarvenik {

class SunburstView;

class SunburstTooltipLayer : public QWidget {
    Q_OBJECT
public:
    SunburstTooltipLayer(SunburstView& chart, QWidget& host);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<SunburstView> chart_;
};

} // namespace tarvenik

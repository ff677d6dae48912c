#pragma once

// A transparent layer over the chart's parent that draws the chart's tooltip, so a card near
// the chart's edge is not cut off. Takes no pointer input.

#include <QPointer>
#include <QRegion>
#include <QWidget>

namespace tarvenik {

class SunburstView;

class SunburstTooltipLayer : public QWidget {
    Q_OBJECT
public:
    SunburstTooltipLayer(SunburstView& chart, QWidget& host);

    // Draws again where the card is now (`now`, in the layer) and wherever a card drawn before
    // still shows: only there, since the layer covers the whole column and what lies under it
    // would be drawn again with it.
    void refresh(const QRect& now);
    // Where the layer's pixels hold a card that has not been drawn over since.
    const QRegion& drawnCards() const { return drawn_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<SunburstView> chart_;
    QRegion drawn_;
};

} // namespace tarvenik

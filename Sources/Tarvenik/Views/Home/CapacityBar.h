#pragma once

// A horizontal fill bar, 8 points high: a capsule track and a fill of at least 6 points (never
// wider than the track) with a blue, purple, pink gradient that ends in red above 0.9.
// Self-contained: the tray panel reuses it.

#include <QColor>
#include <QWidget>

namespace tarvenik {

class CapacityBar final : public QWidget {
    Q_OBJECT
public:
    explicit CapacityBar(double fraction = 0, QWidget* parent = nullptr);

    void setFraction(double fraction);
    double fraction() const { return fraction_; }

    static constexpr int barHeight = 8;
    static constexpr double minimumFill = 6;
    // max(fraction × width, 6), but never wider than the track.
    static double fillWidth(double fraction, double width);
    static QColor lastColour(double fraction);

    QSize sizeHint() const override { return {120, barHeight}; }
    QSize minimumSizeHint() const override { return {0, barHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_;
};

} // namespace tarvenik

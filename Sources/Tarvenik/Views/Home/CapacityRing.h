#pragma once

// A circular fill gauge with the percentage in its middle: accent colour, orange above 0.75,
// red above 0.9.

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace tarvenik {

class CapacityRing final : public QWidget {
    Q_OBJECT
public:
    explicit CapacityRing(double fraction = 0, QWidget* parent = nullptr);

    void setFraction(double fraction);
    double fraction() const { return fraction_; }

    static QColor fillColour(double fraction, const QPalette& palette);
    // The whole-number percentage in the current locale ("46%").
    static QString percentText(double fraction);
    static constexpr double lineWidth = 6;
    // The largest size up to `font`'s own at which the glyphs of `text`, centred, lie inside the
    // ring's hole of `holeRadius` with a pixel to spare (as the chart's centre label shrinks its
    // lines to its disk).
    static QFont figureFont(const QString& text, const QFont& font, double holeRadius);

    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_;
};

} // namespace tarvenik

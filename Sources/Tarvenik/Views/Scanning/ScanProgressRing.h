#pragma once

// The ring of the scan progress screen: a track and a rainbow arc. Determinate, the arc grows
// clockwise from 12 o'clock to the fraction (ease-out 0.3 s per change) with the percentage and
// the walked size inside; indeterminate, an arc of 0.28 of the circle turns clockwise once every
// 1.2 s with the walked size alone, large.

#include <QConicalGradient>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace tarvenik {

class ScanProgressRing final : public QWidget {
    Q_OBJECT
public:
    explicit ScanProgressRing(QWidget* parent = nullptr);

    static constexpr int side = 220;
    static constexpr double lineWidth = 18;
    static constexpr double spinArc = 0.28;
    static constexpr int spinPeriodMs = 1200;

    // None: indeterminate.
    void setFraction(std::optional<double> fraction);
    void setBytesText(const QString& text);
    std::optional<double> fraction() const { return fraction_; }
    // The fraction the arc shows now (it follows `fraction` with an animation).
    double shownFraction() const { return shown_; }
    bool isSpinning() const;
    // Degrees clockwise from 12 o'clock where the arc starts now.
    double rotation() const { return rotation_; }
    // The percentage text, none in the indeterminate mode.
    std::optional<QString> percentText() const;
    const QString& bytesText() const { return bytes_; }

    // The rainbow running clockwise from `startDegrees` (clockwise from 12 o'clock): Qt's conical
    // gradient runs counter-clockwise, so its stops are mirrored.
    static QConicalGradient rainbow(QPointF centre, double startDegrees);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateSpin();

    std::optional<double> fraction_;
    double shown_ = 0;
    double rotation_ = 0;
    QString bytes_;
    QPointer<QVariantAnimation> spin_;
    QPointer<QVariantAnimation> grow_;
};

} // namespace tarvenik

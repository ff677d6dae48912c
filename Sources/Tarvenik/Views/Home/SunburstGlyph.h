#pragma once

// The program's glyph: two rings of coloured segments, the outer one three quarters round.
// Fills whatever size it is given; self-contained so the tour and the tray panel can reuse it.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QWidget>

#include <span>
#include <vector>

namespace tarvenik {

class SunburstGlyph final : public QWidget {
    Q_OBJECT
public:
    explicit SunburstGlyph(QWidget* parent = nullptr);

    struct Segment {
        int ring = 0;
        double start = 0; // radians clockwise from 12 o'clock
        double end = 0;
        double innerRadius = 0; // in points, for the given size
        double outerRadius = 0;
        QColor colour;
    };
    // Every segment in drawing order, for a canvas of `size`.
    static std::vector<Segment> segments(QSizeF size);
    static QPainterPath path(const Segment& segment, QPointF centre);
    // Draws the glyph into `rect`; `separator` strokes the segments' outlines.
    static void paint(QPainter& painter, const QRectF& rect, const QColor& separator);
    // The glyph as the program's icon, `side` pixels square, on a transparent background.
    static QImage iconImage(int side);
    // The program's icon at the icon theme's sizes (windows, the desktop entry's icon files).
    static QIcon appIcon();

    QSize sizeHint() const override { return {72, 72}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tarvenik

#pragma once

// A segment drawn raised towards the viewer: widened to a minimum angle, outlined in white,
// brightened, shadowed and scaled away from its own middle as it lifts.

#include "Tarvenik/Views/Kit/ShadowImage.h"

#include "TarvenikCore/ScanComparison.h"
#include "TarvenikCore/SunburstLayout.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace tarvenik {

class LiftedSegment {
public:
    // Where and how a lifted segment is drawn; pure, in the chart's coordinates.
    struct Shape {
        QPainterPath path; // the sector of the widened angles
        // The sector grown and shrunk by half the outline's width: white fills the one, the
        // colour the other, which draws the outline at a fraction of a stroke's cost.
        QPainterPath outer;
        QPainterPath inner;
        double start = 0; // widened angles
        double end = 0;
        QPointF anchor;   // the scale's fixed point: the middle radius on the mid angle
        double scale = 1; // when fully lifted
        QColor fill;
    };
    static constexpr double minimumSpan = 0.03;

    static Shape shape(const SunburstSegment& segment, const SunburstGeometry& geometry,
                       const ScanComparison* changes);

    LiftedSegment(const SunburstSegment& segment, const SunburstGeometry& geometry,
                  const ScanComparison* changes);

    // Draws the segment at `lift` (0 resting, 1 lifted; a spring may overshoot a little).
    // Fully lifted, it is drawn once into an image and then only copied.
    void paint(QPainter& painter, double lift);
    const Shape& currentShape() const { return shape_; }

private:
    void draw(QPainter& painter, double lift) const;

    Shape shape_;
    ShadowImage shadow_;
    QImage lifted_; // the finished look, at the pixel ratio it was drawn for
    QPointF liftedOrigin_;
    bool drawnDirectly_ = false;
};

} // namespace tarvenik

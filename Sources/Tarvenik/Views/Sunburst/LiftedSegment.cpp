#include "Tarvenik/Views/Sunburst/LiftedSegment.h"

#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/Sunburst/SunburstAngles.h"
#include "Tarvenik/Views/Sunburst/SunburstPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvenik {

namespace {

constexpr double outlineWidth = 1.5;
constexpr double outlineOpacity = 0.9;
constexpr double brightnessGain = 0.05;
constexpr double shadowOpacity = 0.32;
constexpr double shadowRadius = 12;
constexpr double shadowOffsetY = 8;
constexpr double growth = 14;
constexpr double maximumScale = 0.14;

QColor brightened(const QColor& colour, double amount) {
    auto up = [amount](float c) { return static_cast<float>(std::clamp(c + amount, 0.0, 1.0)); };
    return QColor::fromRgbF(up(colour.redF()), up(colour.greenF()), up(colour.blueF()), colour.alphaF());
}

// The sector from `start` to `end` between radii `inner` and `outer` with every edge moved
// outwards by `offset` (inwards when negative): arcs at the moved radii, straight edges
// parallel to the sector's own. A sector too thin for it shrinks to its middle line.
QPainterPath offsetSector(QPointF centre, double inner, double outer, double start, double end,
                          double offset) {
    auto turn = [&](double radius) {
        return std::asin(std::clamp(offset / std::max(radius, 1e-6), -1.0, 1.0));
    };
    const double middle = (start + end) / 2;
    const double outerRadius = std::max(0.0, outer + offset);
    const double innerRadius = std::max(0.0, inner - offset);
    const double outerStart = std::min(start - turn(outerRadius), middle);
    const double outerEnd = std::max(end + turn(outerRadius), middle);
    const double innerStart = std::min(start - turn(innerRadius), middle);
    const double innerEnd = std::max(end + turn(innerRadius), middle);
    const QRectF outerRect(centre.x() - outerRadius, centre.y() - outerRadius, 2 * outerRadius,
                           2 * outerRadius);
    const QRectF innerRect(centre.x() - innerRadius, centre.y() - innerRadius, 2 * innerRadius,
                           2 * innerRadius);
    QPainterPath path;
    path.arcMoveTo(outerRect, SunburstAngles::qtDegrees(outerStart));
    path.arcTo(outerRect, SunburstAngles::qtDegrees(outerStart),
               SunburstAngles::qtSweep(outerEnd - outerStart));
    path.arcTo(innerRect, SunburstAngles::qtDegrees(innerEnd),
               -SunburstAngles::qtSweep(innerEnd - innerStart));
    path.closeSubpath();
    return path;
}

} // namespace

LiftedSegment::Shape LiftedSegment::shape(const SunburstSegment& segment, const SunburstGeometry& geometry,
                                          const ScanComparison* changes) {
    const SunburstGeometry::Radii radii = geometry.radii(segment.depth);
    const double span = segment.endAngle - segment.startAngle;
    const double pad = std::max(0.0, (minimumSpan - span) / 2);
    Shape result;
    result.start = segment.startAngle - pad;
    result.end = segment.endAngle + pad;
    result.path = SunburstPainter::sector(geometry, segment.depth, result.start, result.end);
    const SunburstPainter::Edges edges = SunburstPainter::edges(geometry, segment.depth);
    const QPointF centre = SunburstAngles::center(geometry);
    result.outer = offsetSector(centre, edges.inner, edges.outer, result.start, result.end, outlineWidth / 2);
    result.inner =
        offsetSector(centre, edges.inner, edges.outer, result.start, result.end, -outlineWidth / 2);
    const double middle = (radii.inner + radii.outer) / 2;
    result.anchor = SunburstAngles::point(geometry, segment.midAngle(), middle);
    const double size = std::max(radii.outer - radii.inner, (span + 2 * pad) * middle);
    result.scale = 1 + (size > 0 ? std::min(growth / size, maximumScale) : maximumScale);
    result.fill = SunburstPainter::fill(segment, changes);
    return result;
}

LiftedSegment::LiftedSegment(const SunburstSegment& segment, const SunburstGeometry& geometry,
                             const ScanComparison* changes)
    : shape_(shape(segment, geometry, changes)), shadow_(shape_.path, shadowRadius) {}

void LiftedSegment::paint(QPainter& painter, double lift) {
    const bool plainTransform = painter.transform().type() <= QTransform::TxTranslate;
    if (lift != 1.0 || !plainTransform || !painter.device()) {
        draw(painter, lift);
        return;
    }
    const double ratio = painter.device()->devicePixelRatioF();
    if (lifted_.isNull() && !drawnDirectly_) {
        // The first frame of a new lift already makes the shadow and the centre's texts: the
        // image is made on the next one, so no single frame pays for both.
        drawnDirectly_ = true;
        draw(painter, lift);
        return;
    }
    if (lifted_.isNull() || lifted_.devicePixelRatioF() != ratio) {
        // The scaled shape with its outline and its shadow, with room for the blur.
        QTransform scale;
        scale.translate(shape_.anchor.x(), shape_.anchor.y());
        scale.scale(shape_.scale, shape_.scale);
        scale.translate(-shape_.anchor.x(), -shape_.anchor.y());
        const QRectF area = scale.map(shape_.path)
                                .boundingRect()
                                .adjusted(-3 * shadowRadius, -3 * shadowRadius, 3 * shadowRadius,
                                          3 * shadowRadius + shadowOffsetY);
        liftedOrigin_ = area.topLeft();
        lifted_ = QImage((area.size() * ratio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        lifted_.setDevicePixelRatio(ratio);
        lifted_.fill(Qt::transparent);
        QPainter image(&lifted_);
        image.translate(-liftedOrigin_);
        draw(image, 1.0);
    }
    painter.drawImage(liftedOrigin_, lifted_);
}

void LiftedSegment::draw(QPainter& painter, double lift) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = 1 + (shape_.scale - 1) * lift;
    painter.translate(shape_.anchor);
    painter.scale(scale, scale);
    painter.translate(-shape_.anchor);
    shadow_.draw(painter, shadowOpacity * std::clamp(lift, 0.0, 1.0), QPointF(0, shadowOffsetY * lift));
    // The outline centred on the sector's edge: the grown sector in white, the shrunk one in
    // the colour over it (a stroke of this path costs several times both fills).
    painter.fillPath(shape_.outer, Theme::white(1, outlineOpacity));
    painter.fillPath(shape_.inner, brightened(shape_.fill, brightnessGain * std::max(0.0, lift)));
    painter.restore();
}

} // namespace tarvenik

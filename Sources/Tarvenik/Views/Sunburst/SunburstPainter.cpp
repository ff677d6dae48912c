/*
 * Turns laid-out segments into fills, strokes and a centre disk on a painter the caller supplies.
 * The base and the highlight build their shapes through the same sector path, so the shade lands
 * exactly on the sectors as long as both get the same segments and geometry. The base goes first
 * and the highlight over it. Nothing is kept between calls, so any caching is up to the caller.
 */
#include "Tarvenik/Views/Sunburst/SunburstPainter.h"

#include "Tarvenik/Presentation/Palette.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/Sunburst/SunburstAngles.h"

#include <QPainter>
#include <QPalette>
#include <QRadialGradient>

#include <algorithm>
#include <numbers>

namespace tarvenik {

namespace {

constexpr double groupWhite = 0.62;
constexpr double hiddenWhite = 0.42;
constexpr double strokeWidth = 0.8;
constexpr double diskShadowOpacity = 0.18;
constexpr double diskShadowRadius = 6;
constexpr double diskShadowOffsetY = 1;
constexpr double darkening = 0.35;

QRectF circle(QPointF centre, double radius) {
    return {centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius};
}

} // namespace

// The outer edge is floored at 0 before it serves as the upper bound, because std::clamp needs its
// low bound not above its high one. Radii 50 and 80 give 50 and 79; radii 0.2 and 0.6 give 0 and
// 0.
SunburstPainter::Edges SunburstPainter::edges(const SunburstGeometry& geometry, int depth) {
    const SunburstGeometry::Radii radii = geometry.radii(depth);
    const double outer = std::max(0.0, radii.outer - 1);
    return {std::clamp(radii.inner, 0.0, outer), outer};
}

double SunburstPainter::diskRadius(const SunburstGeometry& geometry) {
    return std::max(0.0, geometry.innerRadius() - 2);
}

// The outline runs clockwise along the outer arc, then back along the inner one; arcTo adds the
// straight side between them and closeSubpath the other. From 0 to a quarter turn, the outer arc
// starts at Qt's 90 degrees and sweeps -90, the inner starts at 0 and sweeps +90.
QPainterPath SunburstPainter::sector(const SunburstGeometry& geometry, int depth, double start, double end) {
    const Edges e = edges(geometry, depth);
    const QPointF centre = SunburstAngles::center(geometry);
    const QRectF outer = circle(centre, e.outer);
    const QRectF inner = circle(centre, e.inner);
    QPainterPath path;
    path.arcMoveTo(outer, SunburstAngles::qtDegrees(start));
    path.arcTo(outer, SunburstAngles::qtDegrees(start), SunburstAngles::qtSweep(end - start));
    path.arcTo(inner, SunburstAngles::qtDegrees(end), -SunburstAngles::qtSweep(end - start));
    path.closeSubpath();
    return path;
}

// The order of the tests matters: a comparison colours groups and hidden space too, and the node
// must be known to exist before its kind is read.
QColor SunburstPainter::fill(const SunburstSegment& segment, const ScanComparison* changes) {
    if (changes)
        return Palette::changeColor(segment, *changes);
    if (!segment.node)
        return Palette::grey(groupWhite);
    if (segment.node->kind() == FileNode::Kind::hidden)
        return Palette::grey(hiddenWhite);
    // The mid angle goes in as a fraction of a full turn: a segment centred at 3 o'clock gives
    // 0.25.
    return Palette::color(segment.node, segment.midAngle() / (2 * std::numbers::pi), segment.depth);
}

void SunburstPainter::paintBase(QPainter& painter, const std::vector<SunburstSegment>& segments,
                                const SunburstGeometry& geometry, const ScanComparison* changes,
                                const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen stroke(Theme::windowBackground(palette), strokeWidth);
    stroke.setJoinStyle(Qt::MiterJoin);
    for (const SunburstSegment& segment : segments) {
        const QPainterPath path = sector(geometry, segment.depth, segment.startAngle, segment.endAngle);
        painter.fillPath(path, fill(segment, changes));
        painter.strokePath(path, stroke);
    }

    // The disk's shadow is a blurred edge: a radial fade around the offset disk.
    const QPointF centre = SunburstAngles::center(geometry);
    const double radius = diskRadius(geometry);
    if (radius > 0) {
        const QPointF shadowCentre = centre + QPointF(0, diskShadowOffsetY);
        const double reach = radius + diskShadowRadius;
        QRadialGradient shadow(shadowCentre, reach);
        // The fade peaks 6 points inside the disk's radius and ends 6 points outside it. For a
        // radius of 40 the reach is 46 and the peak sits at 34 / 46, about 0.74 of it.
        const double fadeStart = std::max(0.0, radius - diskShadowRadius) / reach;
        shadow.setColorAt(0, QColor(0, 0, 0, 0));
        shadow.setColorAt(fadeStart, Theme::white(0, diskShadowOpacity));
        shadow.setColorAt(1, QColor(0, 0, 0, 0));
        QPainterPath ring;
        ring.addEllipse(circle(shadowCentre, reach));
        QPainterPath disk;
        disk.addEllipse(circle(centre, radius));
        painter.fillPath(ring.subtracted(disk), shadow);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::controlBackground(palette));
        painter.drawEllipse(circle(centre, radius));
    }
    painter.restore();
}

bool SunburstPainter::isDarkened(const FileNode* node, const std::vector<FileNode*>& collected) {
    // Groups of small items have no node and stay unshaded, even under a listed folder.
    if (!node)
        return false;
    // One match is enough, so a sector is shaded once however many listed folders hold its node.
    return std::any_of(collected.begin(), collected.end(),
                       [&](const FileNode* c) { return c == node || c->isAncestorOf(node); });
}

void SunburstPainter::paintHighlight(QPainter& painter, const std::vector<SunburstSegment>& segments,
                                     const SunburstGeometry& geometry,
                                     const std::vector<FileNode*>& collected) {
    if (collected.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor shade = Theme::white(0, darkening);
    for (const SunburstSegment& segment : segments)
        if (isDarkened(segment.node, collected))
            painter.fillPath(sector(geometry, segment.depth, segment.startAngle, segment.endAngle), shade);
    painter.restore();
}

} // namespace tarvenik

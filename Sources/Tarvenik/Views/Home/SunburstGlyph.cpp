/*
 * Builds the glyph as plain geometry and paints it the same way for the widget, an image and an
 * icon. segments() works out angles, radii and colours for a size, path() turns one segment into a
 * closed outline, and paint() fills and strokes them in order. Nothing is kept between paints, so
 * the glyph follows the rectangle it is given.
 */
#include "Tarvenik/Views/Home/SunburstGlyph.h"

#include "Tarvenik/Presentation/Palette.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvenik {

namespace {

// Shares of a full turn. These add up to 1.00, so the inner ring closes; the outer ones add up to
// 0.76 and leave the last 0.24 open.
constexpr std::array innerFractions{0.34, 0.22, 0.18, 0.14, 0.12};
constexpr std::array outerFractions{0.20, 0.10, 0.12, 0.10, 0.08, 0.10, 0.06};

// A point at `angle` (clockwise from 12 o'clock) and `radius` from `centre`.
QPointF at(QPointF centre, double angle, double radius) {
    // Angle 0 is turned back a quarter to point up; since y grows downwards, larger angles then
    // run clockwise.
    return {centre.x() + radius * std::cos(angle - M_PI / 2),
            centre.y() + radius * std::sin(angle - M_PI / 2)};
}

} // namespace

SunburstGlyph::SunburstGlyph(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

std::vector<SunburstGlyph::Segment> SunburstGlyph::segments(QSizeF size) {
    const double R = std::min(size.width(), size.height()) / 2;
    std::vector<Segment> out;
    const std::array<std::span<const double>, 2> rings{innerFractions, outerFractions};
    for (int ring = 0; ring < 2; ++ring) {
        // For R = 100 the rings span 36 to 66 and 68 to 98, which leaves 2 between them and 2
        // before the edge.
        const double inner = (0.36 + 0.32 * ring) * R;
        const double outer = inner + 0.3 * R;
        const double saturation = 0.65 - 0.15 * ring;
        double start = 0;
        for (double fraction : rings[static_cast<std::size_t>(ring)]) {
            const double end = start + fraction * 2 * M_PI;
            // The middle of the segment as a share of the turn: the first inner one, 0 to 0.34,
            // gets hue 0.17.
            const double hue = (start + end) / 2 / (2 * M_PI);
            out.push_back({ring, start, end, inner, outer, Palette::hsb(hue, saturation, 0.92)});
            start = end;
        }
    }
    return out;
}

QPainterPath SunburstGlyph::path(const Segment& s, QPointF centre) {
    // Qt's arcs run counter-clockwise from 3 o'clock, in degrees.
    auto qtAngle = [](double angle) { return 90.0 - angle * 180.0 / M_PI; };
    // Negative because segments run clockwise and Qt's sweeps do not: a fraction of 0.34 sweeps
    // -122.4 degrees.
    const double sweep = -(s.end - s.start) * 180.0 / M_PI;
    QPainterPath path;
    const QRectF outer(centre.x() - s.outerRadius, centre.y() - s.outerRadius, 2 * s.outerRadius,
                       2 * s.outerRadius);
    const QRectF inner(centre.x() - s.innerRadius, centre.y() - s.innerRadius, 2 * s.innerRadius,
                       2 * s.innerRadius);
    path.moveTo(at(centre, s.start, s.outerRadius));
    path.arcTo(outer, qtAngle(s.start), sweep);
    path.lineTo(at(centre, s.end, s.innerRadius));
    // Returns from end to start with the opposite sweep, so that closing the path adds just the
    // straight edge at the start angle.
    path.arcTo(inner, qtAngle(s.end), -sweep);
    path.closeSubpath();
    return path;
}

void SunburstGlyph::paint(QPainter& painter, const QRectF& rect, const QColor& separator) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = rect.center();
    QPen pen(separator, 1.5);
    pen.setJoinStyle(Qt::MiterJoin);
    for (const Segment& segment : segments(rect.size())) {
        const QPainterPath shape = path(segment, centre);
        painter.fillPath(shape, segment.colour);
        painter.strokePath(shape, pen);
    }
    painter.restore();
}

QImage SunburstGlyph::iconImage(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it is cleared before anything is drawn over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(0, 0, side, side), Qt::white);
    return image;
}

QIcon SunburstGlyph::appIcon() {
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(iconImage(side)));
    return icon;
}

void SunburstGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), Theme::windowBackground(palette()));
}

} // namespace tarvenik

#pragma once

// The chart's angles are radians clockwise from 12 o'clock; Qt's arcs are degrees
// counter-clockwise from 3 o'clock. Every conversion goes through here.

#include "TarvenikCore/SunburstLayout.h"

#include <QPointF>

#include <cmath>
#include <numbers>

namespace tarvenik::SunburstAngles {

// Qt's angle in degrees for a chart angle.
inline double qtDegrees(double angle) {
    return 90.0 - angle * 180.0 / std::numbers::pi;
}
// Qt's sweep in degrees for a clockwise span of the chart (negative: clockwise on screen).
inline double qtSweep(double span) {
    return -span * 180.0 / std::numbers::pi;
}
// The screen direction of a chart angle (y grows downwards).
inline QPointF direction(double angle) {
    return {std::cos(angle - std::numbers::pi / 2), std::sin(angle - std::numbers::pi / 2)};
}
inline QPointF center(const SunburstGeometry& geometry) {
    return {geometry.center().x, geometry.center().y};
}
// The point at `radius` from the chart's centre in the direction of `angle`.
inline QPointF point(const SunburstGeometry& geometry, double angle, double radius) {
    return center(geometry) + direction(angle) * radius;
}

} // namespace tarvenik::SunburstAngles

#pragma once

// Where a coach mark's bubble goes, from the target's rectangle and the container's size.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace tarvenik::CoachPlacement {

// At the default font; a larger one widens the bubble by as much, and makes it taller.
inline constexpr double bubbleWidth = 300;
inline constexpr double bubbleHeight = 170;

// Inside the top of a target taller than half the container; else below it when it fits,
// else above it (never closer than 12 to the top); then never closer than 12 to the bottom (the
// bottom limit wins, so the buttons stay in view). Centred on the target, kept 12 from the left
// edge, then 12 from the right edge (the right limit wins when both cannot hold).
QPointF bubbleOrigin(const QRectF& target, const QSizeF& container, double width = bubbleWidth,
                     double height = bubbleHeight);

// The highlight: the target grown by 4 on every side.
inline QRectF highlightRect(const QRectF& target) {
    return target.adjusted(-4, -4, 4, 4);
}

} // namespace tarvenik::CoachPlacement

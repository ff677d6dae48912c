/*
 * Works out the bubble's top-left corner from plain geometry, holding no state: the vertical
 * position first, then the horizontal.
 */
#include "Tarvenik/Views/CoachMarks/CoachPlacement.h"

#include <algorithm>

namespace tarvenik::CoachPlacement {

QPointF bubbleOrigin(const QRectF& target, const QSizeF& container, double width, double height) {
    // In a container 600 high, a target ending at 400 with height 170 needs 582, so y is 412,
    // within the final cap of 418.
    double y = 0;
    if (target.height() > container.height() / 2)
        y = target.top() + 16;
    else if (container.height() > target.bottom() + 12 + height)
        y = target.bottom() + 12;
    else
        y = std::max(target.top() - 12 - height, 12.0);
    // Never past the bottom either: the buttons stay in the window.
    y = std::min(y, container.height() - height - 12);
    double x = target.center().x() - width / 2;
    x = std::max(x, 12.0);
    x = std::min(x, container.width() - width - 12);
    return {x, y};
}

} // namespace tarvenik::CoachPlacement

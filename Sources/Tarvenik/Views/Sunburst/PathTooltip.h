#pragma once

// The chart's path card: a short path (cut in the middle when long) and an optional second
// line, attached by a corner to a point so that it grows away from it.

#include <QCoreApplication>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;
class QPalette;
class QWidget;

namespace tarvenik {

class PathTooltip {
public:
    static constexpr int pathLimit = 64;

    // At most `limit` user-perceived characters: the first (limit − 1) / 2, "…", the rest
    // from the end.
    static QString middleTruncated(const QString& text, int limit);

    struct Flips {
        bool left = false;
        bool up = false;
        bool operator==(const Flips&) const = default;
    };
    // Following the pointer (no `outward`): away from the right and bottom edges; anchored:
    // towards the side `outward` points to.
    static Flips flips(QPointF point, QSizeF bounds, std::optional<QPointF> outward);
    // The card's rectangle for a card of `size` attached at `point`.
    static QRectF placement(QSizeF size, QPointF point, QSizeF bounds, std::optional<QPointF> outward);

    // The card's natural size for `text` (one or two lines).
    static QSizeF size(const QString& text);
    // `card` moved the least to lie inside `area` where it fits (a card is never cut off).
    static QRectF keptInside(QRectF card, const QRectF& area);
    // Draws the card for `text` at `point` within a chart of `bounds`, kept inside `area`, and
    // reports its lines as drawn on `widget`.
    static void paint(QPainter& painter, const QString& text, QPointF point, QSizeF bounds,
                      std::optional<QPointF> outward, const QRectF& area, const QPalette& palette,
                      const QWidget* widget);
};

} // namespace tarvenik

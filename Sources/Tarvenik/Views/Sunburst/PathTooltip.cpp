/*
 * Lays out and draws a small card with one or two lines of text next to a point. Painting splits
 * the text, measures it, picks the side of the point on which the card opens, shifts the card into
 * the allowed area and then draws shadow, background, border and text. Measuring and drawing share
 * the same splitting, fonts and paddings, so a change to one of these must reach both. Nothing is
 * kept between calls.
 */
#include "Tarvenik/Views/Sunburst/PathTooltip.h"

#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTextBoundaryFinder>
#include <QTransform>

#include <algorithm>
#include <vector>

namespace tarvenik {

namespace {

constexpr double padX = 8;
constexpr double padY = 5;
constexpr double lineSpacing = 2;
constexpr double corner = 6;
constexpr double flipLeftMargin = 340;
constexpr double flipUpMargin = 50;

// The card's two parts: the text split at its first line feed, empty parts dropped.
std::pair<QString, QString> lines(const QString& text) {
    const qsizetype cut = text.indexOf(QLatin1Char('\n'));
    QString first = cut < 0 ? text : text.left(cut);
    QString second = cut < 0 ? QString() : text.mid(cut + 1);
    // A text that starts with a line feed would leave the path line blank, so the second part
    // moves up: "\nabc" becomes the single line "abc". Only the part that ends up first is
    // shortened; the second keeps its full length.
    if (first.isEmpty())
        std::swap(first, second);
    return {PathTooltip::middleTruncated(first, PathTooltip::pathLimit), second};
}

QFont pathFont() {
    return TextStyles::monospaced(TextStyle::caption);
}
QFont secondFont() {
    return TextStyles::font(TextStyle::caption);
}

} // namespace

QString PathTooltip::middleTruncated(const QString& text, int limit) {
    std::vector<qsizetype> starts; // grapheme boundaries, the end included
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary() returns -1 at the end of the text, which stops the loop. Entry i is the end
    // of character i + 1, so the number of entries is the number of characters, and cutting at an
    // entry never splits a combined character or a surrogate pair.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        starts.push_back(at);
    const auto count = static_cast<int>(starts.size());
    if (count <= limit || limit < 1)
        return text;
    // One place is kept for the ellipsis, and the odd one goes to the tail. With limit 64 the head
    // has 31 characters and the tail 32; of 100 characters the head ends at entry 30 and the tail
    // starts at entry 67, the end of the 68th. With limit 1 both are empty and the ellipsis stands
    // alone.
    const int head = (limit - 1) / 2;
    const int tail = limit - head - 1;
    const qsizetype headEnd = head > 0 ? starts[static_cast<std::size_t>(head - 1)] : 0;
    const qsizetype tailStart = starts[static_cast<std::size_t>(count - tail - 1)];
    return text.left(headEnd) + QStringLiteral("…") + text.mid(tailStart);
}

PathTooltip::Flips PathTooltip::flips(QPointF point, QSizeF bounds, std::optional<QPointF> outward) {
    // An outward direction decides alone; the point and the bounds are then ignored. A component
    // of exactly zero does not flip.
    if (outward)
        return {outward->x() < 0, outward->y() < 0};
    // The margins are fixed, not the card's real size: in a chart 800 wide the card opens to the
    // left once the pointer is past 460. A card that still sticks out is moved by keptInside().
    return {point.x() > bounds.width() - flipLeftMargin, point.y() > bounds.height() - flipUpMargin};
}

QRectF PathTooltip::placement(QSizeF size, QPointF point, QSizeF bounds, std::optional<QPointF> outward) {
    const Flips flip = flips(point, bounds, outward);
    QPointF at = point;
    // The gap keeps the card clear of the pointer; an anchored card touches its point with a
    // corner. For a pointer at (500, 100) in an 800 x 600 chart, a card of 200 x 40 flips left
    // only, so its top right corner is at (488, 118) and its left edge at 288.
    if (!outward)
        at += QPointF(flip.left ? -12 : 14, flip.up ? -14 : 18);
    const double x = flip.left ? at.x() - size.width() : at.x();
    const double y = flip.up ? at.y() - size.height() : at.y();
    return {QPointF(x, y), size};
}

QSizeF PathTooltip::size(const QString& text) {
    const auto [first, second] = lines(text);
    const QFontMetricsF path(pathFont());
    double width = path.horizontalAdvance(first);
    double height = path.height();
    if (!second.isEmpty()) {
        const QFontMetricsF other(secondFont());
        width = std::max(width, other.horizontalAdvance(second));
        height += lineSpacing + other.height();
    }
    return {std::ceil(width + 2 * padX), std::ceil(height + 2 * padY)};
}

QRectF PathTooltip::keptInside(QRectF card, const QRectF& area) {
    // The right edge is corrected before the left, and the bottom before the top, so the left and
    // top win when the card is too large. A card 320 wide in an area from 0 to 300 first moves to
    // -20, then back to 0, and its right end sticks out.
    if (card.right() > area.right())
        card.moveRight(area.right());
    if (card.left() < area.left())
        card.moveLeft(area.left());
    if (card.bottom() > area.bottom())
        card.moveBottom(area.bottom());
    if (card.top() < area.top())
        card.moveTop(area.top());
    return card;
}

void PathTooltip::paint(QPainter& painter, const QString& text, QPointF point, QSizeF bounds,
                        std::optional<QPointF> outward, const QRectF& area, const QPalette& palette,
                        const QWidget* widget) {
    const auto [first, second] = lines(text);
    const QRectF card = keptInside(placement(size(text), point, bounds, outward), area);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Shadow: black 0.15, radius 4, 1 down; a few widening rounded outlines stand in for the blur.
    for (int step = 4; step >= 1; --step) {
        // The four shapes overlap, so the darkness builds up towards the card: the outermost unit
        // gets one layer of 0.0375, the innermost all four, about 0.14 together.
        QPainterPath halo;
        halo.addRoundedRect(card.translated(0, 1).adjusted(-step, -step, step, step), corner + step,
                            corner + step);
        painter.fillPath(halo, Theme::white(0, 0.15 / 4));
    }
    QPainterPath shape;
    shape.addRoundedRect(card, corner, corner);
    painter.fillPath(shape, Theme::withOpacity(Theme::controlBackground(palette), 0.96));
    QPainterPath inside;
    // A stroke one unit wide is centred on its path; the inset of half a unit keeps it within the
    // card, and the smaller radius keeps it parallel to the card's corner.
    inside.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), corner - 0.5, corner - 0.5);
    painter.strokePath(inside, QPen(Theme::separator(palette), 1));

    const QFont path = pathFont();
    const QFontMetricsF pathMetrics(path);
    double y = card.top() + padY;
    // A card wider than the area still starts at its left: the lines have what stays inside.
    const double room = std::min(card.right(), area.right()) - padX - (card.left() + padX);
    painter.setFont(path);
    painter.setPen(Theme::primaryLabel(palette));
    // Drawing text at a point places its baseline there, hence the ascent below the top padding.
    const QPointF firstAt(card.left() + padX, y + pathMetrics.ascent());
    painter.drawText(firstAt, first);
    // Reported where `widget` shows them: the painter may be moved (the layer draws the card at
    // the chart's place in it).
    const QTransform toWidget = painter.worldTransform();
    const QRectF shownCard = toWidget.mapRect(card);
    // The path's cut in the middle is by its length, not its width: it stands for itself here.
    textfit::reportAt(widget, path, first, first, room, toWidget.map(firstAt), shownCard);
    if (!second.isEmpty()) {
        const QFont secondLine = secondFont();
        // The same step as in size(); if they differ, the second line leaves its place above the
        // bottom padding.
        y += pathMetrics.height() + lineSpacing;
        painter.setFont(secondLine);
        painter.setPen(Theme::secondaryLabel(palette));
        const QPointF secondAt(card.left() + padX, y + QFontMetricsF(secondLine).ascent());
        painter.drawText(secondAt, second);
        textfit::reportAt(widget, secondLine, second, second, room, toWidget.map(secondAt), shownCard);
    }
    painter.restore();
}

} // namespace tarvenik

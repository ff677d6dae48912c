#include "Tarvenik/Views/Explorer/RowLayout.h"

#include <algorithm>
#include <cmath>

namespace tarvenik {

namespace {

QRectF centred(double left, double width, double height, const QRectF& in) {
    return {left, in.center().y() - height / 2, width, height};
}

// The name and its markers from `left` up to `right`, items `gap` apart; the name is elided to
// what is left after the markers. The tag keeps its ideal size while the whole name fits beside
// it; in a row short of room it shrinks to its glyph, since the name matters more.
void placeName(RowGeometry& g, double left, double right, double gap, double top, const RowMeasure& m) {
    const double lock = m.lockWidth > 0 ? gap + m.lockWidth : 0;
    double tagWidth = m.tagWidth;
    if (tagWidth > 0 && m.tagGlyphWidth > 0 && m.tagGlyphWidth < tagWidth &&
        right - left - lock - gap - tagWidth < m.nameWidth) {
        tagWidth = m.tagGlyphWidth;
        g.tagCompact = true;
    }
    const double markers = lock + (tagWidth > 0 ? gap + tagWidth : 0);
    const double nameWidth = std::clamp(right - left - markers, 0.0, m.nameWidth);
    g.name = QRectF(left, top, nameWidth, m.lineHeight);
    double x = g.name.right();
    if (m.lockWidth > 0) {
        g.lock = QRectF(x + gap, top, m.lockWidth, m.lineHeight);
        x = g.lock.right();
    }
    if (tagWidth > 0)
        g.tag = QRectF(x + gap, top, tagWidth, m.lineHeight);
}

} // namespace

RowRegion RowGeometry::regionAt(const QPointF& point) const {
    if (!row.contains(point))
        return RowRegion::none;
    if (button.contains(point))
        return RowRegion::button;
    if (disclosure.isValid() && disclosure.contains(point))
        return RowRegion::disclosure;
    return RowRegion::body;
}

RowHeights rowHeights(double nameLine, double smallLine) {
    // The padding and the columns of the layouts below: a list row's name over its bar (4 apart,
    // 4 high) beside its size over its percentage (2 apart); a tree row's one line; a search
    // row's name over its folder (2 apart).
    const double twoLines = nameLine + 2 + smallLine;
    RowHeights h;
    h.file = std::max(RowMetrics::fileRowHeight, std::ceil(12 + std::max(nameLine + 8, twoLines)));
    h.tree = std::max(RowMetrics::treeRowHeight, std::ceil(8 + nameLine));
    h.search = std::max(RowMetrics::searchRowHeight, std::ceil(12 + twoLines));
    return h;
}

RowGeometry fileRowLayout(const QRectF& rect, const RowMeasure& m) {
    RowGeometry g;
    g.row = rect;
    const QRectF inner = rect.adjusted(8, 6, -8, -6);
    constexpr double gap = 10;
    g.icon = centred(inner.left(), 20, 20, inner);
    constexpr double chevronWidth = 8;
    g.chevron = centred(inner.right() - chevronWidth, chevronWidth, 12, inner);
    g.button = centred(g.chevron.left() - gap - 22, 22, 22, inner);
    const double sizeColumn =
        std::max({70.0, m.sizeWidth, m.badgeWidth + (m.badgeWidth > 0 ? 5 : 0) + m.percentWidth});
    const double sizeRight = g.button.left() - gap;
    const double columnHeight = m.lineHeight + 2 + m.smallHeight;
    const double sizeTop = inner.center().y() - columnHeight / 2;
    g.size = QRectF(sizeRight - m.sizeWidth, sizeTop, m.sizeWidth, m.lineHeight);
    const double smallTop = sizeTop + m.lineHeight + 2;
    g.percent = QRectF(sizeRight - m.percentWidth, smallTop, m.percentWidth, m.smallHeight);
    if (m.badgeWidth > 0)
        g.badge = QRectF(g.percent.left() - 5 - m.badgeWidth, smallTop, m.badgeWidth, m.smallHeight);
    // The name column takes what the size column and the least flexible space leave.
    const double left = g.icon.right() + gap;
    const double right = std::max(left, sizeRight - sizeColumn - gap - 4 - gap);
    const double nameTop = inner.center().y() - (m.lineHeight + 4 + 4) / 2;
    placeName(g, left, right, 4, nameTop, m);
    g.bar = QRectF(left, nameTop + m.lineHeight + 4, right - left, 4);
    return g;
}

RowGeometry treeRowLayout(const QRectF& rect, int depth, const RowMeasure& m) {
    RowGeometry g;
    g.row = rect;
    const QRectF inner = rect.adjusted(depth * 14 + 2, 4, -8, -4);
    constexpr double gap = 6;
    g.disclosure = centred(inner.left(), 14, 18, inner);
    g.icon = centred(g.disclosure.right() + gap, 16, 16, inner);
    g.button = centred(inner.right() - 22, 22, 22, inner);
    const double left = g.icon.right() + gap;
    // The percentage gives way where, at a large font in a narrow column, the name would keep
    // fewer than a few characters beside it.
    for (const bool withPercent : {true, false}) {
        const double percent = withPercent ? std::max(38.0, m.percentColumn) : 0;
        g.percent =
            withPercent ? centred(g.button.left() - gap - percent, percent, m.smallHeight, inner) : QRectF();
        const double sizeRight = withPercent ? g.percent.left() - gap : g.button.left() - gap;
        g.size = centred(sizeRight - m.sizeWidth, m.sizeWidth, m.lineHeight, inner);
        double trailing = g.size.left();
        g.badge = QRectF();
        if (m.badgeWidth > 0) {
            g.badge = centred(g.size.left() - gap - m.badgeWidth, m.badgeWidth, m.smallHeight, inner);
            trailing = g.badge.left();
        }
        const double right = std::max(left, trailing - gap - 6 - gap);
        placeName(g, left, right, gap, inner.center().y() - m.lineHeight / 2, m);
        if (g.name.width() >= std::min(m.nameLeast, m.nameWidth))
            break;
    }
    return g;
}

RowGeometry searchRowLayout(const QRectF& rect, const RowMeasure& m) {
    RowGeometry g;
    g.row = rect;
    const QRectF inner = rect.adjusted(8, 6, -8, -6);
    constexpr double gap = 10;
    g.icon = centred(inner.left(), 20, 20, inner);
    const double columnHeight = m.lineHeight + 2 + m.smallHeight;
    const double top = inner.center().y() - columnHeight / 2;
    const double sizeColumn = std::max(m.sizeWidth, m.badgeWidth);
    g.size = QRectF(inner.right() - m.sizeWidth, top, m.sizeWidth, m.lineHeight);
    if (m.badgeWidth > 0)
        g.badge = QRectF(inner.right() - m.badgeWidth, top + m.lineHeight + 2, m.badgeWidth, m.smallHeight);
    const double left = g.icon.right() + gap;
    const double right = std::max(left, inner.right() - sizeColumn - gap - 6 - gap);
    placeName(g, left, right, 4, top, m);
    g.folder = QRectF(left, top + m.lineHeight + 2, right - left, m.smallHeight);
    return g;
}

} // namespace tarvenik

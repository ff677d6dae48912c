#pragma once

// Geometry of the sidebar's three row kinds: one pure function per kind gives the rects of
// every part from the row's rect and the measured widths of its texts. Painting, clicks and
// tooltips all use them.

#include <QRectF>

namespace tarvenik {

enum class RowRegion { none, body, disclosure, button };

// Measured sizes of a row's variable parts (points).
struct RowMeasure {
    double nameWidth = 0;     // the whole name, before eliding
    double lineHeight = 16;   // of the name
    double lockWidth = 0;     // 0: not unreadable
    double tagWidth = 0;      // 0: not listed; the tag at its ideal size
    double tagGlyphWidth = 0; // the tag shrunk to its glyph, for a row short of room
    double sizeWidth = 0;     // the size text
    double badgeWidth = 0;    // 0: no change badge
    double percentWidth = 0;  // the percentage text (list rows)
    double percentColumn = 0; // the widest percentage's text (tree rows' column)
    double nameLeast = 0;     // tree rows: the name's width cut to a few characters (0: not asked)
    double smallHeight = 12;  // the caption line under the name or the size
};

struct RowGeometry {
    QRectF row; // the tinted background
    QRectF disclosure;
    QRectF icon;
    QRectF name; // the space the elided name takes
    QRectF lock;
    QRectF tag;
    bool tagCompact = false; // the tag shows its glyph only (its text is the tooltip)
    QRectF bar;              // list rows: the whole strip
    QRectF size;
    QRectF badge;
    QRectF percent;
    QRectF folder; // search rows: the folder text
    QRectF button;
    QRectF chevron;

    // Which part takes a click at `point`: the control and the disclosure, else the row.
    RowRegion regionAt(const QPointF& point) const;
};

struct RowMetrics {
    // At the default font; a larger one makes the rows taller (rowHeights).
    static constexpr double fileRowHeight = 42;
    static constexpr double treeRowHeight = 26;
    static constexpr double searchRowHeight = 44;
    static constexpr double rowSpacing = 1; // between rows
    static constexpr double listInset = 6;  // around the column
};

// The rows' heights (without the spacing between them).
struct RowHeights {
    double file = RowMetrics::fileRowHeight;
    double tree = RowMetrics::treeRowHeight;
    double search = RowMetrics::searchRowHeight;
};

// The heights that hold each row kind's lines whole, for a name line `nameLine` high and a caption
// line `smallLine` high (each with room for its font's lowest ink): the heights above, or more at
// a larger font.
RowHeights rowHeights(double nameLine, double smallLine);

// `rect` is the row's own rect (without the spacing between rows).
RowGeometry fileRowLayout(const QRectF& rect, const RowMeasure& measure);
RowGeometry treeRowLayout(const QRectF& rect, int depth, const RowMeasure& measure);
RowGeometry searchRowLayout(const QRectF& rect, const RowMeasure& measure);

} // namespace tarvenik

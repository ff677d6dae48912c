#pragma once

// The border of a selected row: always laid over the row, visible only when selected.

#include <QPalette>
#include <QRectF>

class QPainter;

namespace tarvenik {

class SelectionOutline {
public:
    SelectionOutline() = delete;
    static void paint(QPainter& painter, const QRectF& rect, bool isSelected, const QPalette& palette);
};

} // namespace tarvenik

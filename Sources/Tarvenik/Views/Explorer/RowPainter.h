#pragma once

// Drawing shared by the sidebar's row delegates: fonts, measuring a row for its layout, and
// the parts every row kind draws the same way (tint, name with markers, icon, size, badge).

#include "Tarvenik/Views/Explorer/RowContent.h"
#include "Tarvenik/Views/Explorer/RowLayout.h"

#include <QFont>
#include <QPalette>

class QPainter;

namespace tarvenik {

class RowPainter {
public:
    struct Fonts {
        QFont name;
        QFont nameSemibold;
        QFont size;        // callout, medium
        QFont sizeRegular; // callout, regular (tree)
        QFont small;       // caption: percent, badge, folder text
        QFont lock;
    };
    enum class SizeWeight { medium, regular };

    RowPainter() = delete;
    static const Fonts& fonts();
    static RowMeasure measure(const RowContent& content, bool semiboldName, SizeWeight sizeWeight,
                              bool withPercent);
    static void paintTint(QPainter& painter, const QRectF& row, const QColor& tint);
    static void paintIcon(QPainter& painter, const QRectF& rect, const FileNode* node, bool isCollected);
    // The elided name (struck through and secondary when listed), the lock and the tag.
    static void paintName(QPainter& painter, const RowGeometry& g, const RowContent& content, bool semibold,
                          const QPalette& palette);
    static void paintSizeAndBadge(QPainter& painter, const RowGeometry& g, const RowContent& content,
                                  SizeWeight sizeWeight, const QPalette& palette);
};

} // namespace tarvenik

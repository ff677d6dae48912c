#pragma once

// Drawing shared by the sidebar's row delegates: fonts, measuring a row for its layout, and
// the parts every row kind draws the same way (tint, name with markers, icon, size, badge).

#include "Tarvenik/Views/Explorer/RowContent.h"
#include "Tarvenik/Views/Explorer/RowLayout.h"

#include <QFont>
#include <QPalette>

#include <string_view>

class QPainter;
class QWidget;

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
    // The screens' fonts as the application font makes them now.
    static const Fonts& fonts();
    // The row kinds' heights in those fonts.
    static const RowHeights& heights();
    static RowMeasure measure(const RowContent& content, bool semiboldName, SizeWeight sizeWeight,
                              bool withPercent);
    static void paintTint(QPainter& painter, const QRectF& row, const QColor& tint);
    static void paintIcon(QPainter& painter, const QRectF& rect, const FileNode* node, bool isCollected);
    // The elided name (struck through and secondary when listed), the lock and the tag. Texts
    // are reported with their room as drawn in `widget`.
    static void paintName(QPainter& painter, const QWidget* widget, const RowGeometry& g,
                          const RowContent& content, bool semibold, const QPalette& palette,
                          double markerOpacity = 1);
    // A symbol or the Delete List control, drawn once per look into a cached image.
    static void paintSymbol(QPainter& painter, const QRectF& rect, std::string_view name,
                            const QColor& colour);
    static void paintControl(QPainter& painter, const QRectF& square, const DeleteListButton::State& state,
                             bool isActive, double fontSize, const QPalette& palette);
    // One line of text at its baseline, vertically centred in `rect`; leading or trailing. The
    // text is reported with the rect's width as its room.
    static void drawLine(QPainter& painter, const QWidget* widget, const QRectF& rect, const QRectF& row,
                         const QString& text, bool trailing = false);
    static void paintSizeAndBadge(QPainter& painter, const QWidget* widget, const RowGeometry& g,
                                  const RowContent& content, SizeWeight sizeWeight, const QPalette& palette);
};

} // namespace tarvenik

#pragma once

// The key of the change colours, a capsule at the bottom centre of the chart.

#include <QColor>
#include <QCoreApplication>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;
class QPalette;
class QWidget;

namespace tarvenik {

class ChangesLegend {
    Q_DECLARE_TR_FUNCTIONS(ChangesLegend)
public:
    struct Entry {
        QColor colour;
        QString text;
    };
    static std::vector<Entry> entries();
    static QSizeF size();
    // The capsule's rectangle in a chart of `bounds`: centred at the bottom.
    static QRectF rect(QSizeF bounds);
    // Draws the capsule, its texts reported as drawn on `widget`.
    static void paint(QPainter& painter, QSizeF bounds, const QPalette& palette, const QWidget* widget);
};

} // namespace tarvenik

#pragma once

// The small red "To be deleted" capsule of a row whose node is on the Delete List.

#include <QCoreApplication>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QWidget;

namespace tarvenik {

class PendingDeletionTag {
    Q_DECLARE_TR_FUNCTIONS(PendingDeletionTag)
public:
    PendingDeletionTag() = delete;
    static QString text();
    static QFont font();
    // Its ideal size: it never wraps or truncates.
    static QSizeF size();
    // Shrunk to its glyph (a row short of room shows the text as the tag's tooltip).
    static QSizeF glyphSize();
    // Drawn at its ideal size, vertically centred in `rect`, from its left edge; the text is
    // reported as drawn in `widget`.
    static void paint(QPainter& painter, const QRectF& rect, const QWidget* widget = nullptr);
    static void paintGlyph(QPainter& painter, const QRectF& rect);
};

} // namespace tarvenik

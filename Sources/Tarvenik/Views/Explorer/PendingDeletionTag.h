#pragma once

// The small red "To be deleted" capsule of a row whose node is on the Delete List.

#include <QCoreApplication>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace tarvenik {

class PendingDeletionTag {
    Q_DECLARE_TR_FUNCTIONS(PendingDeletionTag)
public:
    PendingDeletionTag() = delete;
    static QString text();
    static QFont font();
    // Its ideal size: it never wraps or truncates.
    static QSizeF size();
    // Drawn at its ideal size, vertically centred in `rect`, from its left edge.
    static void paint(QPainter& painter, const QRectF& rect);
};

} // namespace tarvenik

/*
 * Turns a tree row's index into painting and a row height by asking the TreeList, which is held by
 * reference and must outlive the delegate.
 */
#pragma once

// Draws a row of the tree mode.

#include <QStyledItemDelegate>

namespace tarvenik {

class TreeList;

class TreeRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    TreeRowDelegate(TreeList& list, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TreeList& list_;
};

} // namespace tarvenik

#pragma once

// Draws a row of the list mode (a child of the open folder) and its "and … more" note.

#include <QStyledItemDelegate>

namespace tarvenik {

class ChildrenList;

class FileRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    FileRowDelegate(ChildrenList& list, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ChildrenList& list_;
};

} // namespace tarvenik

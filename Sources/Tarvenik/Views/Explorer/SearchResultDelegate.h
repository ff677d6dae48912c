#pragma once

// Draws a search result: icon, name over its folder text, size over its change badge.

#include <QStyledItemDelegate>

namespace tarvenik {

class SearchResultsView;

class SearchResultDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    SearchResultDelegate(SearchResultsView& list, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    SearchResultsView& list_;
};

} // namespace tarvenik

/*
 * Feeds the search results to the shared row list and answers its questions about each row.
 * Results go from the app model into the item model in reload, and node lookups go back through
 * it. Painting, geometry and accessible text build on contentAt, and the first two share
 * layoutFor.
 */
#include "Tarvenik/Views/Explorer/SearchResultsView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Explorer/RowPainter.h"
#include "Tarvenik/Views/Explorer/SearchResultDelegate.h"

namespace tarvenik {

SearchResultsView::SearchResultsView(AppModel& model, QWidget* parent)
    : RowListView(model, parent), items_(new SearchResultsItemModel(this)) {
    setAccessibleName(tr("Search results"));
    setItemModel(items_);
    setItemDelegate(new SearchResultDelegate(*this, this));
    connect(&model, &AppModel::searchResultsChanged, this, &SearchResultsView::reload);
    connect(&model, &AppModel::rootChanged, this, &SearchResultsView::reload);
    // Comes last, when the item model and delegate are in place; later reloads follow the signals.
    reload();
}

void SearchResultsView::reload() {
    items_->reset(appModel().searchResults());
}

// The row must hold a node, as its size is read at once; geometryAt and accessibleTextAt ask
// nodeAt first.
RowContent SearchResultsView::contentAt(int row) const {
    const FileNode* node = nodeAt(row);
    RowContent content = RowContent::make(appModel(), node, node->size());
    // Result rows carry neither markers nor a share.
    content.isCollected = false;
    content.isUnreadable = false;
    return content;
}

// Empty without a node or a current folder, since the path is given relative to that folder.
QString SearchResultsView::folderTextAt(int row) const {
    const FileNode* node = nodeAt(row);
    const FileNode* scope = appModel().current();
    if (!node || !scope)
        return {};
    return relativeFolder(node, scope, appModel().services().folders.home);
}

RowGeometry SearchResultsView::layoutFor(const QRectF& rowRect, const RowContent& content) const {
    return searchRowLayout(rowRect,
                           RowPainter::measure(content, false, RowPainter::SizeWeight::medium, false));
}

FileNode* SearchResultsView::nodeAt(int row) const {
    return items_->nodeAt(row);
}

// Gives -1 for a node that is not listed.
int SearchResultsView::rowOf(const FileNode* node) const {
    return items_->rowOf(node);
}

RowGeometry SearchResultsView::geometryAt(int row) const {
    if (!nodeAt(row))
        return {};
    return layoutFor(rowRect(visualRect(items_->index(row))), contentAt(row));
}

QString SearchResultsView::toolTipAt(int row, RowRegion) const {
    return RowContent::pathHelp(nodeAt(row));
}

// A click anywhere in the row does the same, so the region is not used.
void SearchResultsView::clickRow(int row, RowRegion) {
    if (FileNode* node = nodeAt(row))
        appModel().revealInChart(node);
}

QString SearchResultsView::accessibleTextAt(int row) const {
    if (!nodeAt(row))
        return {};
    // A result shows no share; where it lies is part of what it is.
    return contentAt(row).accessibleText(false) + QStringLiteral(", ") + folderTextAt(row);
}

} // namespace tarvenik

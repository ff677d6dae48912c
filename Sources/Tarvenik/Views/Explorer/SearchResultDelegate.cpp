/*
 * Paints one result row from what the list view supplies: node, content, geometry and folder text.
 * Tint and outline go down first, then icon, name, folder and size, so the texts lie on top. The
 * delegate keeps no row data, only a reference to the view, which must outlive it.
 */
#include "Tarvenik/Views/Explorer/SearchResultDelegate.h"

#include "Tarvenik/Views/Explorer/RowPainter.h"
#include "Tarvenik/Views/Explorer/SearchResultsView.h"
#include "Tarvenik/Views/Explorer/SelectionOutline.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tarvenik {

SearchResultDelegate::SearchResultDelegate(SearchResultsView& list, QObject* parent)
    : QStyledItemDelegate(parent), list_(list) {}

// The height is the same for each row, spacing included, so the index is not looked at.
QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {1, static_cast<int>(RowPainter::heights().search + RowMetrics::rowSpacing)};
}

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const FileNode* node = list_.nodeAt(index.row());
    if (!node)
        return;
    const QPalette& palette = list_.palette();
    RowContent content = list_.contentAt(index.row());
    // Result rows carry neither markers nor a share.
    content.isCollected = false;
    content.isUnreadable = false;
    // The same layout call as in the view's geometryAt, so the parts are painted where the view
    // reports them.
    const RowGeometry g = list_.layoutFor(RowListView::rowRect(option.rect), content);
    const bool hovering = list_.hoveredRow() == index.row();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    RowPainter::paintTint(*painter, g.row,
                          RowContent::tintColour(content.tint(hovering, false), 0.24, palette));
    SelectionOutline::paint(*painter, g.row, content.isSelected, palette);
    RowPainter::paintIcon(*painter, g.icon, node, false);
    RowPainter::paintName(*painter, list_.viewport(), g, content, false, palette);
    const QFont& small = RowPainter::fonts().small;
    painter->setFont(small);
    painter->setPen(Theme::secondaryLabel(palette));
    const QString full = list_.folderTextAt(index.row());
    // Cut at the left, so the folder nearest the item stays readable.
    const QString folder = textfit::fit(small, full, Qt::ElideLeft, g.folder.width());
    const QFontMetricsF metrics(small);
    const QPointF at(g.folder.left(), g.folder.center().y() + (metrics.ascent() - metrics.descent()) / 2);
    textfit::reportAt(list_.viewport(), small, folder, full, g.folder.width(), at, g.row);
    painter->drawText(at, folder);
    RowPainter::paintSizeAndBadge(*painter, list_.viewport(), g, content, RowPainter::SizeWeight::medium,
                                  palette);
    // The steps above leave font, pen and render hint changed; this gives the view its painter
    // back as it was.
    painter->restore();
}

} // namespace tarvenik

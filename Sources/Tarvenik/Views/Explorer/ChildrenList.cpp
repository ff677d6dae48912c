/*
 * Shows the open folder's children as a flat list. Model signals lead to reload, which refills the
 * item model with a limited number of rows and the count of those left out. Painting, tooltips,
 * clicks and accessible text then look rows up in that item model, and build their content afresh
 * from the node.
 */
#include "Tarvenik/Views/Explorer/ChildrenList.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Explorer/FileRowDelegate.h"
#include "Tarvenik/Views/Explorer/RowPainter.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QLocale>
#include <QPainter>

namespace tarvenik {

ChildrenList::ChildrenList(AppModel& model, int displayLimit, QWidget* parent)
    : RowListView(model, parent), displayLimit_(displayLimit), items_(new OutlineItemModel(this)) {
    setAccessibleName(tr("List"));
    setItemModel(items_);
    setItemDelegate(new FileRowDelegate(*this, this));
    connect(&model, &AppModel::currentChanged, this, &ChildrenList::reload);
    connect(&model, &AppModel::rootChanged, this, &ChildrenList::reload);
    connect(&model, &AppModel::layoutVersionChanged, this, &ChildrenList::reload);
    reload();
}

// Without an open folder the list is emptied, so no row keeps pointing at a node of an earlier
// tree.
void ChildrenList::reload() {
    const FileNode* folder = appModel().current();
    if (!folder) {
        items_->reset({});
        return;
    }
    // A negative limit becomes 0; converted directly to an unsigned type it would turn into a huge
    // one.
    const auto limit = static_cast<std::size_t>(std::max(0, displayLimit_));
    std::vector<OutlineRow> rows = Outline::listRows(folder, limit);
    // A folder of 250 children shown as 100 rows leaves 150 for the note. Signed arithmetic keeps
    // the difference from wrapping around.
    const std::int64_t more =
        static_cast<std::int64_t>(folder->childCount()) - static_cast<std::int64_t>(rows.size());
    items_->reset(std::move(rows), more);
    // Repaints even the area without rows, where paintEvent draws the empty text.
    viewport()->update();
}

QString ChildrenList::emptyText() const {
    const FileNode* folder = appModel().current();
    if (!folder || folder->childCount() > 0)
        return {};
    return folder->isUnreadable() ? tr("You don’t have permission to read this folder.")
                                  : tr("This folder is empty.");
}

QString ChildrenList::noteText() const {
    if (items_->moreCount() <= 0)
        return {};
    return tr("and %1 more").arg(QLocale().toString(static_cast<qlonglong>(items_->moreCount())));
}

// The open folder's size is passed along with the node, or 0 when no folder is open.
RowContent ChildrenList::contentAt(int row) const {
    const FileNode* folder = appModel().current();
    return RowContent::make(appModel(), nodeAt(row), folder ? folder->size() : 0);
}

RowGeometry ChildrenList::layoutFor(const QRectF& rowRect, const RowContent& content) const {
    return fileRowLayout(rowRect, RowPainter::measure(content, false, RowPainter::SizeWeight::medium, true));
}

FileNode* ChildrenList::nodeAt(int row) const {
    const OutlineRow* r = items_->rowAt(row);
    return r ? r->node : nullptr;
}

int ChildrenList::rowOf(const FileNode* node) const {
    return items_->rowOf(node);
}

// Measures the row's content again on each call; a row without a node, such as the note, gets an
// empty geometry.
RowGeometry ChildrenList::geometryAt(int row) const {
    if (!nodeAt(row))
        return {};
    return layoutFor(rowRect(visualRect(items_->index(row))), contentAt(row));
}

QString ChildrenList::toolTipAt(int row, RowRegion region) const {
    FileNode* node = nodeAt(row);
    if (region == RowRegion::button)
        return DeleteListButton::state(appModel(), node).help;
    return RowContent::listHelp(appModel(), node);
}

// The button region is handled first, so pressing it neither opens nor selects the row. A folder
// that can be opened clears the selection before the focus moves; anything else becomes the
// selection.
void ChildrenList::clickRow(int row, RowRegion region) {
    FileNode* node = nodeAt(row);
    if (!node)
        return;
    if (region == RowRegion::button)
        return DeleteListButton::press(appModel(), node);
    if (node->canDrillDown()) {
        if (appModel().selected())
            appModel().setSelected(nullptr);
        appModel().focus(node, true);
    } else {
        appModel().setSelected(node);
    }
}

void ChildrenList::paintEvent(QPaintEvent* event) {
    RowListView::paintEvent(event);
    const QString text = emptyText();
    if (text.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setFont(RowPainter::fonts().name);
    painter.setPen(Theme::secondaryLabel(palette()));
    // The top margin is reduced by the list's inset, while the other three sides keep the full 24.
    const QRect area =
        viewport()->rect().adjusted(24, 24 - static_cast<int>(RowMetrics::listInset), -24, -24);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

// The note row has no node, so it is tested first; otherwise it would be read out as empty.
QString ChildrenList::accessibleTextAt(int row) const {
    if (items_->isNote(row))
        return noteText();
    return nodeAt(row) ? contentAt(row).accessibleText(true) : QString();
}

} // namespace tarvenik

/*
 * Shows the model's outline rows as a tree and turns clicks into calls on the model. Which folders
 * are open is the model's knowledge: toggle() asks for a change, the model's signal leads to
 * refresh(), and that hands the new rows to items_. A click on a row's body waits in pendingClick_
 * for the double-click interval, so that a double click can toggle the folder without activating
 * it. turning_ and turn_ hold the disclosure animation in progress.
 */
#include "Tarvenik/Views/Explorer/TreeList.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Explorer/RowPainter.h"
#include "Tarvenik/Views/Explorer/TreeRowDelegate.h"
#include "Tarvenik/Views/Kit/Access/Announce.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"

#include <QAccessible>
#include <QApplication>
#include <QStyleHints>

#include <algorithm>
#include <unordered_map>

namespace tarvenik {

TreeList::TreeList(AppModel& model, QWidget* parent)
    : RowListView(model, parent), items_(new OutlineItemModel(this)) {
    setAccessibleName(tr("Tree"));
    setItemModel(items_);
    setItemDelegate(new TreeRowDelegate(*this, this));
    pendingClick_.setSingleShot(true);
    connect(&pendingClick_, &QTimer::timeout, this, [this] {
        // The node is used only while it still has a row of the shown tree.
        const int row = rowOf(pendingNode_);
        FileNode* node = nodeAt(row);
        pendingNode_ = nullptr;
        if (node)
            appModel().activateTreeRow(node);
    });
    connect(&model, &AppModel::treeExpandedChanged, this, [this] { refresh(false); });
    connect(&model, &AppModel::layoutVersionChanged, this, [this] { refresh(false); });
    connect(&model, &AppModel::rootChanged, this, [this] {
        // The held pointers belong to the old root's tree, so the timer is stopped and both are
        // dropped before the rows are reset.
        pendingClick_.stop();
        pendingNode_ = nullptr;
        turning_ = nullptr;
        refresh(true);
    });
    connect(&model, &AppModel::currentChanged, this, [this] {
        // Until the first show nothing is revealed; showEvent() catches up on that.
        if (shown_)
            appModel().revealCurrentInTree();
    });
    refresh(true);
}

void TreeList::refresh(bool resetAll) {
    AppModel& model = appModel();
    // Only the tree's own rows; while a search runs the results list is shown instead.
    if (model.sidebarMode() != AppModel::SidebarMode::tree || model.searchQuery().isActive())
        return;
    if (resetAll) {
        items_->reset(model.outlineRows());
        return;
    }
    // The rows that stay and open or close tell screen readers so.
    std::unordered_map<const FileNode*, bool> wasExpanded;
    // The snapshot is taken only when a screen reader could make use of it; otherwise the map
    // stays empty and the loop below does nothing.
    if (isVisible() && Announce::listening())
        for (const OutlineRow& row : items_->rows())
            if (row.isExpandable)
                wasExpanded.emplace(row.node, row.isExpanded);
    items_->setRows(model.outlineRows());
    for (const auto& [node, expanded] : wasExpanded) {
        const int row = items_->rowOf(node);
        const OutlineRow* now = items_->rowAt(row);
        // Skips nodes that no longer have a row and rows whose state is the same as before.
        if (!now || now->isExpanded == expanded)
            continue;
        // The event names the states that changed, not their new values; expanded and collapsed
        // flip together, so both are set.
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(this, changed);
        event.setChild(row);
        // Qt 6.4's bridge drops this; the screen's live status says it as well.
        Announce::send(event);
    }
}

void TreeList::showEvent(QShowEvent* event) {
    RowListView::showEvent(event);
    // Only the first show reveals and centres the open folder; a later one leaves the scroll
    // position alone.
    if (shown_)
        return;
    shown_ = true;
    appModel().revealCurrentInTree();
    // The reveal's own request is not acted on: the open folder is centred instead, once the
    // rows have their geometry.
    if (const auto& request = appModel().scrollRequest())
        lastSerial_ = request->serial;
    QMetaObject::invokeMethod(this, &TreeList::centreCurrent, Qt::QueuedConnection);
}

void TreeList::centreCurrent() {
    const int row = rowOf(appModel().current());
    if (row >= 0)
        scrollTo(items_->index(row), QAbstractItemView::PositionAtCenter);
}

// The angle is 0 when closed and 90 when open. At turn_ 0.25 the turning row stands at 22.5 while
// opening and at 67.5 while closing; the other rows use t = 1, their end position.
double TreeList::disclosureAngle(const OutlineRow& row) const {
    const double t = row.node == turning_ ? std::clamp(turn_, 0.0, 1.0) : 1.0;
    return row.isExpanded ? 90 * t : 90 * (1 - t);
}

RowContent TreeList::contentAt(int row) const {
    return RowContent::makeTree(appModel(), nodeAt(row));
}

RowGeometry TreeList::layoutFor(const QRectF& rowRect, int depth, const RowContent& content) const {
    RowMeasure measure =
        RowPainter::measure(content, content.isCurrent, RowPainter::SizeWeight::regular, false);
    const RowPainter::Fonts& fonts = RowPainter::fonts();
    // The least width must be measured in the font the name gets, semibold for the current row, or
    // the layout would reserve the wrong room.
    measure.nameLeast = textfit::leastWidth(content.isCurrent ? fonts.nameSemibold : fonts.name, content.name,
                                            Qt::ElideMiddle);
    return treeRowLayout(rowRect, depth, measure);
}

FileNode* TreeList::nodeAt(int row) const {
    const OutlineRow* r = items_->rowAt(row);
    return r ? r->node : nullptr;
}

int TreeList::rowOf(const FileNode* node) const {
    return items_->rowOf(node);
}

// visualRect() is in viewport coordinates, so the result holds only until the view scrolls. A row
// that does not exist gives an empty geometry.
RowGeometry TreeList::geometryAt(int row) const {
    const OutlineRow* r = items_->rowAt(row);
    if (!r)
        return {};
    return layoutFor(rowRect(visualRect(items_->index(row))), r->depth, contentAt(row));
}

QString TreeList::toolTipAt(int row, RowRegion region) const {
    FileNode* node = nodeAt(row);
    if (region == RowRegion::button)
        return DeleteListButton::state(appModel(), node).help;
    return RowContent::pathHelp(node);
}

void TreeList::toggle(int row) {
    const OutlineRow* r = items_->rowAt(row);
    // r points into the current rows, which the model's signal can replace during the call, so it
    // must not be used afterwards.
    if (r && r->isExpandable)
        appModel().setExpanded(r->node, !r->isExpanded);
}

void TreeList::clickRow(int row, RowRegion region) {
    FileNode* node = nodeAt(row);
    if (!node)
        return;
    // A file's disclosure keeps its place but takes no clicks of its own.
    if (region == RowRegion::disclosure && !items_->rowAt(row)->isExpandable)
        region = RowRegion::body;
    switch (region) {
    case RowRegion::button:
        return DeleteListButton::press(appModel(), node);
    case RowRegion::disclosure:
        toggle(row);
        turning_ = node;
        // The row's state is already the new one, so 0 makes disclosureAngle() start from the old
        // position.
        turn_ = 0;
        Anim::run(
            this, ChangeAnimation::easeOut(0.15),
            [this](double progress) {
                turn_ = progress;
                viewport()->update();
            },
            [this] { turning_ = nullptr; });
        return;
    case RowRegion::body:
        // Another click on a body during the wait replaces the node and restarts the timer, so
        // only the last one is activated.
        pendingNode_ = node;
        pendingClick_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        return;
    case RowRegion::none:
        return;
    }
}

// Cancels the waiting activation before toggling. Files stay as they are, because toggle() checks
// isExpandable, and a double click on the button does nothing here.
void TreeList::doubleClickRow(int row, RowRegion region) {
    pendingClick_.stop();
    pendingNode_ = nullptr;
    if (region == RowRegion::body || region == RowRegion::disclosure)
        toggle(row);
}

QString TreeList::accessibleTextAt(int row) const {
    // The node is checked first because contentAt() passes it on without a check.
    return nodeAt(row) ? contentAt(row).accessibleText(true) : QString();
}

const OutlineRow* TreeList::outlineRowAt(int row) const {
    return items_->rowAt(row);
}

} // namespace tarvenik

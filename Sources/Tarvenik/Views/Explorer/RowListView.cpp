#include "Tarvenik/Views/Explorer/RowListView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Explorer/NodeMenu.h"
#include "Tarvenik/Views/Explorer/PendingDeletionTag.h"
#include "Tarvenik/Views/Explorer/RowAccessible.h"
#include "Tarvenik/Views/Explorer/RowContent.h"
#include "Tarvenik/Views/Kit/Access/Announce.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/NodeDrag.h"
#include "Tarvenik/Views/Kit/Text/PlainToolTip.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <chrono>

namespace tarvenik {

namespace {
// After a selection from the keyboard, rows that arrive under a resting pointer leave the
// model's pointed item alone for this long.
constexpr std::chrono::milliseconds keyboardQuiet{600};
constexpr double focusRingWidth = 2;
} // namespace

RowListView::RowListView(AppModel& model, QWidget* parent) : QListView(parent), model_(model) {
    RowAccessible::install();
    setSelectionMode(QAbstractItemView::NoSelection);
    // Takes the keyboard on a click or Tab and shows it; the keys themselves belong to the results
    // screen's key handling.
    setFocusPolicy(Qt::StrongFocus);
    setAutoScroll(false);
    setTabKeyNavigation(false);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, static_cast<int>(RowMetrics::listInset), 0,
                       static_cast<int>(RowMetrics::listInset));
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    if (const auto& request = model.scrollRequest())
        lastSerial_ = request->serial;
    connect(&model, &AppModel::scrollRequestChanged, this, &RowListView::scrollRequested);
    connect(&model, &AppModel::collectorChanged, this, &RowListView::collectorChanged);
    connect(&model, &AppModel::selectedChanged, this, &RowListView::announceSelection);
    connect(&model, &AppModel::rootChanged, this, [this] {
        collectedRows_.clear();
        fading_.clear();
        focusedNode_ = nullptr;
        focusedRow_ = -1;
    });
    // A row's text gives its change since the previous scan.
    for (auto signal : {&AppModel::comparisonChanged, &AppModel::showChangesChanged})
        connect(&model, signal, this, [this] { RowAccessible::rowsChanged(this); });
    for (auto signal : {&AppModel::hoveredChanged, &AppModel::selectedChanged, &AppModel::hueByNodeChanged,
                        &AppModel::comparisonChanged, &AppModel::currentChanged})
        connect(&model, signal, viewport(), qOverload<>(&QWidget::update));
}

QRectF RowListView::rowRect(const QRect& itemRect) {
    const double inset = RowMetrics::listInset;
    return QRectF(itemRect).adjusted(inset, 0, -inset, -RowMetrics::rowSpacing);
}

void RowListView::doubleClickRow(int, RowRegion) {}

void RowListView::setItemModel(QAbstractItemModel* items) {
    setModel(items);
    auto forget = [this] {
        hoveredRow_ = -1;
        pressRow_ = -1;
    };
    connect(items, &QAbstractItemModel::modelAboutToBeReset, this, forget);
    connect(items, &QAbstractItemModel::rowsAboutToBeInserted, this, forget);
    connect(items, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
    connect(items, &QAbstractItemModel::modelReset, this, &RowListView::rememberCollectedRows);
    connect(items, &QAbstractItemModel::rowsInserted, this, &RowListView::rememberCollectedRows);
    connect(items, &QAbstractItemModel::rowsRemoved, this, &RowListView::rememberCollectedRows);
    // Rows remade under the same index: clients hear their new texts first, then the row with
    // the keyboard if it moved.
    auto remade = [this] {
        RowAccessible::rowsChanged(this);
        announceFocusedRowSoon(FocusNews::ifMoved);
    };
    connect(items, &QAbstractItemModel::modelReset, this, remade);
    connect(items, &QAbstractItemModel::rowsInserted, this, remade);
    connect(items, &QAbstractItemModel::rowsRemoved, this, remade);
    connect(items, &QAbstractItemModel::layoutChanged, this, remade);
    connect(items, &QAbstractItemModel::dataChanged, this, [this] { RowAccessible::rowsChanged(this); });
}

void RowListView::rememberCollectedRows() {
    fading_.clear();
    collectedRows_.clear();
    const int rows = model() ? model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row)
        if (const FileNode* node = nodeAt(row); node && model_.isCollected(node))
            collectedRows_.insert(node);
}

void RowListView::collectorChanged() {
    std::unordered_set<const FileNode*> before = std::move(collectedRows_);
    rememberCollectedRows();
    // A row's text says whether it is on the list.
    RowAccessible::rowsChanged(this);
    // Rows that went onto the list inside the model's animation bring their marks in with it.
    std::unordered_set<const FileNode*> added;
    for (const FileNode* node : collectedRows_)
        if (!before.count(node))
            added.insert(node);
    viewport()->update();
    if (added.empty() || !model_.changeAnimation())
        return;
    fading_ = std::move(added);
    fadeProgress_ = 0;
    Anim::run(
        this, model_.changeAnimation(),
        [this](double progress) {
            fadeProgress_ = progress;
            viewport()->update();
        },
        [this] {
            fading_.clear();
            fadeProgress_ = 1;
            viewport()->update();
        });
}

void RowListView::announceSelection() {
    if (!isVisible() || !model() || !Announce::listening())
        return;
    const int row = rowOf(model_.selected());
    if (!nodeAt(row))
        return;
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(row);
    Announce::send(selection);
    announceFocus();
}

void RowListView::announceFocus() {
    if (!hasFocus() || !isVisible() || !model() || !Announce::listening())
        return;
    const int row = rowOf(model_.selected());
    if (!nodeAt(row))
        return;
    // Said now: a row focus still waiting would only repeat it.
    rowFocusPending_ = false;
    focusedRow_ = row;
    focusedNode_ = nodeAt(row);
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(row);
    Announce::send(focus);
}

void RowListView::announceFocusedRowSoon(FocusNews news) {
    if (!hasFocus() || !Announce::listening())
        return;
    if (news == FocusNews::always)
        focusedRow_ = -1;
    if (rowFocusPending_)
        return;
    rowFocusPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!rowFocusPending_)
            return;
        rowFocusPending_ = false;
        // A row that keeps its index and item keeps the client's focus: its changed texts were
        // told as they changed.
        const int row = rowOf(model_.selected());
        if (row >= 0 && row == focusedRow_ && nodeAt(row) == focusedNode_)
            return;
        announceFocus();
    });
}

double RowListView::markerOpacity(const FileNode* node) const {
    return fading_.count(node) ? std::clamp(fadeProgress_, 0.0, 1.0) : 1.0;
}

void RowListView::scrollRequested() {
    const auto& request = model_.scrollRequest();
    if (!request || request->serial == lastSerial_)
        return;
    actOnScrollRequest(request->serial);
}

void RowListView::actOnScrollRequest(std::int64_t serial) {
    lastSerial_ = serial;
    if (!isVisible()) {
        // No geometry yet: scroll once the view is shown and laid out.
        pendingSerial_ = serial;
        return;
    }
    const auto& request = model_.scrollRequest();
    if (!request || request->serial != serial)
        return;
    const int row = rowOf(request->id);
    if (row >= 0)
        scrollTo(model()->index(row, 0), QAbstractItemView::EnsureVisible);
}

void RowListView::showEvent(QShowEvent* event) {
    QListView::showEvent(event);
    if (pendingSerial_) {
        const std::int64_t serial = *pendingSerial_;
        pendingSerial_.reset();
        QTimer::singleShot(0, this, [this, serial] { actOnScrollRequest(serial); });
    }
}

void RowListView::updateRow(int row) {
    if (row < 0 || !model() || row >= model()->rowCount())
        return;
    viewport()->update(visualRect(model()->index(row, 0)));
}

void RowListView::setHoveredRow(int row) {
    if (row == hoveredRow_)
        return;
    FileNode* left = nodeAt(hoveredRow_);
    FileNode* entered = nodeAt(row);
    updateRow(hoveredRow_);
    hoveredRow_ = row;
    updateRow(row);
    if (!writesPointedItem())
        return;
    // Compared this way round: the last move starts at the distant past, far below now − 0.6 s.
    if (model_.lastKeyboardMove() > model_.services().clock->monotonicNow() - keyboardQuiet)
        return;
    // Leaving clears the pointed item only while it is still this row's.
    if (left && model_.hovered() == left)
        model_.setHovered(nullptr);
    if (entered)
        model_.setHovered(entered);
}

void RowListView::updateHoverAt(std::optional<QPoint> position) {
    int row = -1;
    if (position && model()) {
        const QModelIndex index = indexAt(*position);
        if (index.isValid() && nodeAt(index.row()) && geometryAt(index.row()).row.contains(*position))
            row = index.row();
    }
    setHoveredRow(row);
}

bool RowListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const int row = index.isValid() ? index.row() : -1;
        const RowGeometry g = row >= 0 ? geometryAt(row) : RowGeometry{};
        const RowRegion region = g.regionAt(help->pos());
        // A tag shrunk to its glyph says what it stands for.
        const bool onGlyph = g.tagCompact && g.tag.contains(help->pos());
        const QString text = row < 0 || !nodeAt(row) || region == RowRegion::none ? QString()
                             : onGlyph                                            ? PendingDeletionTag::text()
                                                                                  : toolTipAt(row, region);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(text), viewport(),
                               (onGlyph                       ? g.tag
                                : region == RowRegion::button ? g.button
                                                              : g.row)
                                   .toAlignedRect());
        return true;
    }
    case QEvent::Leave:
        pointer_.reset();
        setHoveredRow(-1);
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void RowListView::mousePressEvent(QMouseEvent* event) {
    pointer_ = event->position().toPoint();
    // A click anywhere in the list gives it the keyboard (the search field lets go).
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(pointer_.value());
    pressRow_ = index.isValid() && nodeAt(index.row()) ? index.row() : -1;
    pressRegion_ = pressRow_ >= 0 ? geometryAt(pressRow_).regionAt(event->position()) : RowRegion::none;
    pressPos_ = pointer_;
    dragging_ = false;
}

void RowListView::mouseMoveEvent(QMouseEvent* event) {
    pointer_ = event->position().toPoint();
    updateHoverAt(pointer_);
    if (!(event->buttons() & Qt::LeftButton) || !pressPos_ || pressRow_ < 0 || dragging_)
        return;
    if ((*pointer_ - *pressPos_).manhattanLength() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    if (QMimeData* data = mimeDataForNode(nodeAt(pressRow_))) {
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }
}

void RowListView::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = pressRow_;
    const RowRegion region = pressRegion_;
    const bool wasDrag = dragging_;
    pressRow_ = -1;
    pressPos_.reset();
    dragging_ = false;
    if (swallowRelease_) {
        swallowRelease_ = false;
        return;
    }
    if (event->button() != Qt::LeftButton || wasDrag || pressed < 0 || region == RowRegion::none)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index.row() != pressed)
        return;
    clickRow(pressed, region);
}

void RowListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click is not a click of its own.
    swallowRelease_ = true;
    pressRow_ = -1;
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !nodeAt(index.row()))
        return;
    doubleClickRow(index.row(), geometryAt(index.row()).regionAt(event->position()));
}

void RowListView::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard) {
        openMenuForSelection();
        return;
    }
    const QModelIndex index = indexAt(event->pos());
    FileNode* node = index.isValid() ? nodeAt(index.row()) : nullptr;
    if (!node)
        return;
    if (QMenu* menu = NodeMenu::build(model_, node, this))
        menu->popup(event->globalPos());
}

bool RowListView::openMenuForSelection() {
    const int row = rowOf(model_.selected());
    FileNode* node = nodeAt(row);
    if (!node)
        return false;
    QMenu* menu = NodeMenu::build(model_, node, this);
    if (!menu)
        return false;
    scrollTo(model()->index(row, 0), QAbstractItemView::EnsureVisible);
    const RowGeometry g = geometryAt(row);
    // Below the row's name, as a click there would place it.
    const QPointF at(g.icon.isValid() ? g.icon.left() : g.row.left(), g.row.bottom());
    menu->popup(viewport()->mapToGlobal(at.toPoint()));
    return true;
}

void RowListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    // Qt sends no move when rows scroll under a resting pointer.
    if (pointer_)
        updateHoverAt(pointer_);
}

void RowListView::keyPressEvent(QKeyEvent* event) {
    // The results screen's key handling owns the keys.
    event->ignore();
}

void RowListView::focusInEvent(QFocusEvent* event) {
    // Not the item view's own: it would move its current index and scroll on a Tab.
    QWidget::focusInEvent(event); // NOLINT(bugprone-parent-virtual-call)
    viewport()->update();
    // Coming to the list, a screen reader hears its row, not only the list.
    announceFocusedRowSoon(FocusNews::always);
}

void RowListView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event); // NOLINT(bugprone-parent-virtual-call)
    viewport()->update();
}

void RowListView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (!hasFocus())
        return;
    // The keyboard's ring, inside the list's edge.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::withOpacity(Theme::accent(palette()), 0.8), focusRingWidth));
    const double inset = focusRingWidth / 2 + 1;
    painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(inset, inset, -inset, -inset), 6, 6);
}

} // namespace tarvenik

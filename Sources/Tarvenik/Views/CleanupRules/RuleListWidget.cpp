/*
 * Runs the reordering of rule rows by drag, from the press to a signal that names the move. A
 * press remembers the row and the point, a move beyond the drag distance starts a drag that
 * carries the row number, and the drop turns pointer and number into moveRequested. The drop line
 * and the drop both use destinationAt(), so the line shows the very position that is reported. The
 * list does not reorder its own items.
 */
#include "Tarvenik/Views/CleanupRules/RuleListWidget.h"

#include "Tarvenik/Views/CleanupRules/RuleListAccessible.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFrame>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace tarvenik {

namespace {
constexpr const char* rowMimeType = "application/x-tarvenik-rule-row";
}

RuleListWidget::RuleListWidget(QWidget* parent) : QListWidget(parent) {
    RuleListAccessible::install();
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setAlternatingRowColors(true);
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // This mode also switches acceptDrops off, so the two calls that switch it on have to come
    // after it.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // A child of the viewport, so it shares the coordinates of visualRect() and can lie over the
    // row widgets.
    indicator_ = new QFrame(viewport());
    indicator_->setFixedHeight(2);
    indicator_->setAutoFillBackground(true);
    QPalette p = indicator_->palette();
    p.setColor(QPalette::Window, Theme::accent(palette()));
    indicator_->setPalette(p);
    indicator_->hide();
}

// With 5 rows, row 2 gives 2 for its upper half and 3 for its lower half; row 4's lower half gives
// 5, the same end as row -1.
std::size_t RuleListWidget::dropDestination(int row, bool lowerHalf, int count) {
    if (row < 0)
        return static_cast<std::size_t>(count);
    return static_cast<std::size_t>(lowerHalf ? row + 1 : row);
}

std::size_t RuleListWidget::destinationAt(QPoint viewportPos) const {
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid()) {
        // Above the first row counts as the start, anywhere else as the end.
        return viewportPos.y() < 0 ? 0 : static_cast<std::size_t>(count());
    }
    const QRect rect = visualRect(index);
    // The middle line belongs to the lower half: a row 28 pixels high at y 0 has its center at 13,
    // so 13 already means the position after it.
    return dropDestination(index.row(), viewportPos.y() >= rect.center().y(), count());
}

void RuleListWidget::showIndicator(std::size_t destination) {
    int y = 0;
    if (destination < static_cast<std::size_t>(count()))
        y = visualRect(model()->index(static_cast<int>(destination), 0)).top();
    else if (count() > 0)
        y = visualRect(model()->index(count() - 1, 0)).bottom() + 1;
    // Centers the 2-pixel line on the boundary: a row whose top is 30 gets a line over pixels 29
    // and 30. At the very top it is held at 0, where it would otherwise lose its upper pixel.
    indicator_->setGeometry(4, std::max(0, y - 1), viewport()->width() - 8, 2);
    indicator_->show();
    indicator_->raise();
}

void RuleListWidget::mousePressEvent(QMouseEvent* event) {
    pressedRow_ = -1;
    if (event->button() == Qt::LeftButton) {
        // Empty space gives row -1, which mouseMoveEvent() takes as nothing to drag.
        pressedRow_ = indexAt(event->position().toPoint()).row();
        pressPos_ = event->position().toPoint();
    }
    event->accept();
}

void RuleListWidget::mouseMoveEvent(QMouseEvent* event) {
    if (pressedRow_ < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
        return;
    const int row = pressedRow_;
    // Cleared before exec(), which runs its own event loop until the drag ends: the button's
    // release goes to the drag, and a row still remembered could start a second one.
    pressedRow_ = -1;
    makeRowDrag(row, pressPos_)->exec(Qt::MoveAction);
    // Also covers a drag that was cancelled, where no drop hides the line.
    indicator_->hide();
}

QDrag* RuleListWidget::makeRowDrag(int row, QPoint pressPos) {
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(rowMimeType, QByteArray::number(row));
    drag->setMimeData(data);
    if (QWidget* rowWidget = itemWidget(item(row))) {
        // Translucent, so the drop line under it stays in sight.
        const QPixmap picture = rowWidget->grab();
        QPixmap faded(picture.size());
        // The grabbed picture is sized in device pixels: at a ratio of 2, a row of 300 by 40 is
        // 600 by 80. With the same ratio set, it is drawn one to one.
        faded.setDevicePixelRatio(picture.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.7);
        painter.drawPixmap(0, 0, picture);
        painter.end();
        drag->setPixmap(faded);
        // Both points are in viewport coordinates: a press at (50, 70) on a row at (0, 60) holds
        // the picture at (50, 10).
        drag->setHotSpot(pressPos - rowWidget->geometry().topLeft());
    }
    return drag;
}

void RuleListWidget::mouseReleaseEvent(QMouseEvent* event) {
    pressedRow_ = -1;
    event->accept();
}

void RuleListWidget::dragEnterEvent(QDragEnterEvent* event) {
    // A row number means something only in the list it came from, so a drag from another widget is
    // refused even with the same format.
    if (event->source() == this && event->mimeData()->hasFormat(rowMimeType)) {
        event->acceptProposedAction();
        showIndicator(destinationAt(event->position().toPoint()));
    } else {
        event->ignore();
    }
}

void RuleListWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() != this || !event->mimeData()->hasFormat(rowMimeType)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    showIndicator(destinationAt(event->position().toPoint()));
}

void RuleListWidget::dragLeaveEvent(QDragLeaveEvent* event) {
    indicator_->hide();
    event->accept();
}

void RuleListWidget::dropEvent(QDropEvent* event) {
    indicator_->hide();
    if (event->source() != this || !event->mimeData()->hasFormat(rowMimeType)) {
        event->ignore();
        return;
    }
    bool ok = false;
    const int from = event->mimeData()->data(rowMimeType).toInt(&ok);
    // Nothing of the drag itself moves a row: the model does, and the owner rebuilds.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // Checked against the count of now, since the list can change while the drag's event loop
    // runs. A row dropped on itself is reported too: row 1 gives destination 1 or 2, and the
    // receiver has to treat both as no move.
    if (ok && from >= 0 && from < count())
        emit moveRequested(static_cast<std::size_t>(from), destinationAt(event->position().toPoint()));
}

} // namespace tarvenik

/*
 * Turns a left press and a left release inside the row into clicked(), with pressed_ linking the
 * two events.
 */
#include "Tarvenik/Views/Cleanup/ClickableRow.h"

#include <QMouseEvent>

namespace tarvenik {

ClickableRow::ClickableRow(QWidget* parent) : QWidget(parent) {}

void ClickableRow::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    // Other buttons leave the press unaccepted, so Qt offers it to the parent.
    event->setAccepted(pressed_);
}

void ClickableRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_)
        return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    event->accept();
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace tarvenik

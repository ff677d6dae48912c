#include "Tarvenik/Views/Cleanup/CardHeader.h"

#include "Tarvenik/Views/Kit/Access/FocusRing.h"

#include <QKeyEvent>
#include <QPainter>

namespace tarvenik {

CardHeader::CardHeader(QWidget* parent) : ClickableRow(parent) {
    AccessibleControl::install();
    // Like the desktop's buttons: Tab reaches it, a click does not move the keyboard to it.
    setFocusPolicy(Qt::TabFocus);
}

void CardHeader::setExpanded(bool expanded) {
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    announce(this, changed);
}

QAccessible::State CardHeader::accessibleState() const {
    QAccessible::State state;
    state.expandable = true;
    state.expanded = expanded_;
    state.collapsed = !expanded_;
    return state;
}

void CardHeader::keyPressEvent(QKeyEvent* event) {
    // Its keys are its own only while it has the keyboard: one its check box passed on (Return)
    // goes on to the sheet, whose default button it presses.
    if (!hasFocus())
        return ClickableRow::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            emit clicked();
        event->accept();
        return;
    case Qt::Key_Right:
    case Qt::Key_Left:
        // The arrows open and close, as on a tree's disclosure.
        if ((event->key() == Qt::Key_Right) != expanded_)
            emit clicked();
        event->accept();
        return;
    default:
        ClickableRow::keyPressEvent(event);
    }
}

void CardHeader::paintEvent(QPaintEvent*) {
    if (!FocusRing::wanted(*this))
        return;
    QPainter painter(this);
    FocusRing::draw(painter, *this, QRectF(rect()).adjusted(2, 2, -2, -2), 8);
}

} // namespace tarvenik

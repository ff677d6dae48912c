/*
 * Draws state_ as a symbol and turns a left click or Space into clicked(). Input never touches
 * state_: the owner answers by calling setState(), which repaints and announces the change.
 * pressed_ holds only between a left press and its release, and dims the symbol meanwhile.
 */
#include "Tarvenik/Views/CleanupRules/CheckBox.h"

#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tarvenik {

CheckBox::CheckBox(QWidget* parent) : QWidget(parent) {
    AccessibleControl::install();
    // Tab reaches the box, but a mouse click does not move the keyboard focus to it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CheckBox::setState(State state) {
    // An unchanged state ends here, so an owner can set it on every refresh without repeated
    // announcements.
    if (state_ == state)
        return;
    state_ = state;
    update();
    QAccessible::State changed;
    // These bits mark which flags may have changed, not their new values; accessibleState() gives
    // those.
    changed.checked = true;
    changed.checkStateMixed = true;
    announce(this, changed);
}

QAccessible::State CheckBox::accessibleState() const {
    QAccessible::State state;
    state.checkable = true;
    state.checked = state_ == State::on;
    state.checkStateMixed = state_ == State::mixed;
    return state;
}

const char* CheckBox::symbolName(State state) {
    switch (state) {
    case State::on:
        return "checkmark.square.fill";
    case State::mixed:
        return "minus.square.fill";
    case State::off:
        break;
    }
    return "square";
}

QSize CheckBox::sizeHint() const {
    const int side = qRound(TextStyles::basePixelSize(TextStyle::title3) * TextStyles::scale()) + 4;
    return {side, side};
}

void CheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = state_ == State::off ? Theme::secondaryLabel(palette()) : Theme::accent(palette());
    Symbols::draw(painter, QRectF(rect()), symbolName(state_),
                  pressed_ ? Theme::withOpacity(colour, 0.6) : colour);
    if (FocusRing::wanted(*this))
        FocusRing::draw(painter, *this, QRectF(rect()), 4);
}

void CheckBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressed_ = true;
    update();
    event->accept();
}

void CheckBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_)
        return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    update();
    event->accept();
    // A release outside the box cancels the click. The signal comes last, when pressed_ is already
    // reset.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void CheckBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        // Holding Space sends repeats: only the first press counts, or the pick would flicker.
        // Repeats are still accepted, so they do not pass to the parent.
        if (!event->isAutoRepeat())
            emit clicked();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tarvenik

#include "Tarvenik/Views/CleanupRules/CheckBox.h"

#include "Tarvenik/Views/Kit/Symbols.h"
#include "Tarvenik/Views/Kit/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tarvenik {

CheckBox::CheckBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CheckBox::setState(State state) {
    if (state_ == state)
        return;
    state_ = state;
    update();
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
    if (hasFocus()) {
        QPen pen(Theme::withOpacity(Theme::accent(palette()), 0.5), 1.5);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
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
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void CheckBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tarvenik

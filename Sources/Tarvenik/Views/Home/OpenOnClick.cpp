/*
 * Turns a left press and release on a card into one action, through an event filter that is a
 * child of the card and goes away with it. A press arms pressed_, and the release that follows
 * runs the action if it lands inside the card. A double click disarms pressed_, so its second
 * release does nothing.
 */
#include "Tarvenik/Views/Home/OpenOnClick.h"

#include "Tarvenik/AppModel.h"

#include <QMouseEvent>

namespace tarvenik {

OpenOnClick::OpenOnClick(AppModel& model, QWidget* card) : QObject(card), model_(model), card_(card) {
    card->installEventFilter(this);
}

void OpenOnClick::setEnabled(bool on) {
    enabled_ = on;
    if (!card_)
        return;
    if (on)
        card_->setCursor(Qt::PointingHandCursor);
    else
        card_->unsetCursor();
}

bool OpenOnClick::eventFilter(QObject* watched, QEvent* event) {
    if (watched != card_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        pressed_ = mouse->button() == Qt::LeftButton;
        return pressed_;
    }
    case QEvent::MouseButtonDblClick:
        pressed_ = false; // the second press of a double click is not a new single click
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool click = pressed_ && mouse->button() == Qt::LeftButton &&
                           card_->rect().contains(mouse->position().toPoint());
        pressed_ = false;
        if (click && enabled_ && !model_.isLoadingCache() && action_) {
            // The action may replace the screen that holds the card.
            const std::function<void()> action = action_;
            action();
        }
        // A completed click is consumed even when disabled or while a scan loads: those conditions
        // skip the action, not the event.
        return click;
    }
    default:
        return false;
    }
}

} // namespace tarvenik

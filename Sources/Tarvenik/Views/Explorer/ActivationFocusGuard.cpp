#include "Tarvenik/Views/Explorer/ActivationFocusGuard.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>
#include <QWindow>

namespace tarvenik {

ActivationFocusGuard::ActivationFocusGuard(QWidget* control) : QObject(control), control_(control) {
    control->installEventFilter(this);
}

bool ActivationFocusGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_)
        return false;
    if (event->type() == QEvent::FocusIn) {
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason && !keep_) {
            control_->clearFocus();
            return true; // the control never acts on a focus it did not keep
        }
        keep_ = false;
    } else if (event->type() == QEvent::FocusOut) {
        // Lost to another window: given back on return, unless the window's focus moves on
        // meanwhile.
        keep_ = static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason;
        QObject::disconnect(watch_);
        if (QWindow* handle = control_->window()->windowHandle(); handle && keep_)
            watch_ = connect(handle, &QWindow::focusObjectChanged, this, [this](QObject* object) {
                if (object != control_)
                    keep_ = false;
            });
    }
    return false;
}

} // namespace tarvenik

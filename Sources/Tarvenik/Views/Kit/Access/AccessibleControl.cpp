/*
 * Supplies Qt's accessibility with an interface for widgets that also derive from
 * AccessibleControl. factory() recognises such a widget and hands both its sides to Interface,
 * which takes the role once, when made, but asks the control for its state on each call. Presses
 * go the other way, from the reader through doAction() to the control.
 */
#include "Tarvenik/Views/Kit/Access/AccessibleControl.h"

#include "Tarvenik/Views/Kit/Access/Announce.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace tarvenik {

namespace {

class Interface final : public QAccessibleWidget {
public:
    Interface(QWidget* widget, AccessibleControl* control)
        : QAccessibleWidget(widget, control->accessibleRole()), control_(control) {}

    QAccessible::State state() const override {
        QAccessible::State own = control_->accessibleState();
        const QAccessible::State base = QAccessibleWidget::state();
        // These five flags are the widget's, whatever the control put there; the rest of the
        // widget's own state is not carried over.
        own.focusable = base.focusable;
        own.focused = base.focused;
        own.disabled = base.disabled;
        own.invisible = base.invisible;
        own.offscreen = base.offscreen;
        return own;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        names.prepend(role() == QAccessible::CheckBox ? toggleAction() : pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        // Either name presses, whichever one actionNames() offered. The enabled check is needed
        // because an action does not pass through the input events that Qt withholds from a
        // disabled widget.
        if (name == pressAction() || name == toggleAction()) {
            if (widget()->isEnabled())
                control_->accessiblePress();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    AccessibleControl* control_;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    // A cross-cast between two bases: AccessibleControl is no QObject, so qobject_cast could not
    // find it.
    if (auto* control = dynamic_cast<AccessibleControl*>(object))
        return new Interface(static_cast<QWidget*>(object), control);
    return nullptr;
}

} // namespace

void AccessibleControl::install() {
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

void AccessibleControl::announce(QWidget* widget, QAccessible::State changed) {
    QAccessibleStateChangeEvent event(widget, changed);
    Announce::send(event);
}

} // namespace tarvenik

#include "Tarvenik/Views/Kit/Access/AccessibleWindows.h"

#include "Tarvenik/Views/Kit/Access/AccessibleFactory.h"
#include "Tarvenik/Views/Kit/Access/Announce.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QWidget>
#include <QWindow>

namespace tarvenik::AccessibleWindows {

namespace {

constexpr const char* roleProperty = "tarvenikAccessibleRole";

// The top-level windows as Qt lists them (not the desktop, no popup), then the popups on screen:
// a window keeps its index while popups come and go.
QObjectList topLevels() {
    QObjectList windows;
    QObjectList popups;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->type() == Qt::Desktop)
            continue;
        const bool popup = window->type() == Qt::Popup;
        if (popup && !window->isVisible())
            continue;
        if (QAccessibleInterface* root = window->accessibleRoot(); root && root->object())
            (popup ? popups : windows).append(root->object());
    }
    return windows + popups;
}

class Application final : public QAccessibleApplication {
public:
    int childCount() const override { return static_cast<int>(topLevels().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? static_cast<int>(topLevels().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* child(int index) const override {
        const QObjectList all = topLevels();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index))
                                                : nullptr;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (object && object == QCoreApplication::instance())
        return new Application;
    if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isWindow()) {
        const QVariant role = widget->property(roleProperty);
        if (role.isValid())
            return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
    }
    return nullptr;
}

// A window is read by its title, and Qt tells no one when the title changes: a reader that
// keeps names would go on saying the old one. Once per change (Qt sends nothing for a title
// set again unchanged).
class TitleChanges final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowTitleChange || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->accessibleName().isEmpty() && Announce::listening()) {
            QAccessibleEvent changed(window, QAccessible::NameChanged);
            Announce::send(changed);
        }
        return false;
    }
};

// Qt tells a reader of a window's activation twice: once as the window system moves the
// keyboard, read with the window's state of that moment (still the old one: a window left says
// it became active, one come to says it became inactive), and once as the application makes it
// active or not, which is true. The first is not sent. A widget's window does nothing else with
// the keyboard's coming and going but pass a Tab on to an embedded window's first control.
class ActivationOnce final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) ||
            !watched->isWindowType() || !watched->inherits("QWidgetWindow"))
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason;
    }
};

} // namespace

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        // Qt keeps the first interface it made for an object: one made before the factory goes.
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(qApp);
            made && !dynamic_cast<Application*>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        qApp->installEventFilter(new TitleChanges(qApp));
        qApp->installEventFilter(new ActivationOnce(qApp));
        return true;
    }();
    (void)installed;
}

void setRole(QWidget* popup, QAccessible::Role role) {
    install();
    popup->setProperty(roleProperty, static_cast<int>(role));
}

} // namespace tarvenik::AccessibleWindows

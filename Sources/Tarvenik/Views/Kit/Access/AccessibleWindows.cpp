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
// Set on a window the window system mapped since it was shown, and on one it unmapped after
// that; and what a reader was last told of it.
constexpr const char* mappedProperty = "tarvenikMapped";
constexpr const char* unmappedProperty = "tarvenikUnmapped";
constexpr const char* toldAwayProperty = "tarvenikToldAway";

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

// Whether the window system shows `window` now. Qt counts a window as shown from show() to
// hide(), also while it is minimised, unmapped or on another desktop, and a reader would take
// it for one in front of the user. A window shown but not mapped yet counts as shown, as Qt
// already told.
bool away(const QWidget* window) {
    if (!window->isVisible())
        return false;
    return window->isMinimized() || window->property(unmappedProperty).toBool();
}

// A window as Qt would read it, but for whether it is showing and active: a window the window
// system took off the screen is neither.
class Window final : public QAccessibleInterface {
public:
    // `made` is the interface Qt made for the window (its id, when Qt keeps it).
    Window(QAccessibleInterface* made, QAccessible::Id madeId) : made_(made), madeId_(madeId) {}
    ~Window() override { QAccessible::deleteAccessibleInterface(madeId_); }

    bool isValid() const override { return made_->isValid(); }
    QObject* object() const override { return made_->object(); }
    QWindow* window() const override { return made_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return made_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return made_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return made_->childAt(x, y); }
    QAccessibleInterface* parent() const override { return made_->parent(); }
    QAccessibleInterface* child(int index) const override { return made_->child(index); }
    int childCount() const override { return made_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override { return made_->indexOfChild(child); }
    QString text(QAccessible::Text t) const override { return made_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { made_->setText(t, text); }
    QRect rect() const override { return made_->rect(); }
    QAccessible::Role role() const override { return made_->role(); }
    QAccessible::State state() const override {
        QAccessible::State state = made_->state();
        if (auto* widget = qobject_cast<QWidget*>(made_->object()); widget && away(widget)) {
            state.offscreen = true;
            state.active = false;
        }
        return state;
    }
    QColor foregroundColor() const override { return made_->foregroundColor(); }
    QColor backgroundColor() const override { return made_->backgroundColor(); }
    void virtual_hook(int id, void* data) override { made_->virtual_hook(id, data); }
    void* interface_cast(QAccessible::InterfaceType type) override { return made_->interface_cast(type); }

private:
    QAccessibleInterface* made_;
    QAccessible::Id madeId_;
};

// Set while the interface Qt would make for a window is asked for, to be wrapped.
thread_local bool making = false;

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (!object || making)
        return nullptr;
    if (object == QCoreApplication::instance())
        return new Application;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow() || widget->windowType() == Qt::Desktop)
        return nullptr;
    const QVariant role = widget->property(roleProperty);
    if (widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip)
        return role.isValid() ? new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()))
                              : nullptr;
    // Qt keeps what is made here under the window, until the wrapper takes its place there; the
    // wrapper gives it back when the window goes.
    if (role.isValid()) {
        auto* made = new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
        return new Window(made, QAccessible::registerAccessibleInterface(made));
    }
    making = true;
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    making = false;
    return made ? new Window(made, QAccessible::uniqueId(made)) : nullptr;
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

// Tells a reader when a window leaves the screen or comes back while Qt still counts it as
// shown (minimised, unmapped by the window manager as the user goes to another desktop): Qt
// says nothing then. Showing and hiding Qt tells itself.
class Presence final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Expose:
            if (auto* handle = qobject_cast<QWindow*>(watched))
                if (QWidget* window = widgetOf(handle); window && window->isVisible()) {
                    // An unmap after a map: not the wait between show() and the first map.
                    if (!handle->isExposed())
                        window->setProperty(unmappedProperty, window->property(mappedProperty));
                    else
                        window->setProperty(unmappedProperty, false);
                    window->setProperty(mappedProperty,
                                        handle->isExposed() || window->property(mappedProperty).toBool());
                    tell(window);
                }
            return false;
        case QEvent::WindowStateChange:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                tell(static_cast<QWidget*>(watched));
            return false;
        case QEvent::Show:
        case QEvent::Hide:
            // Shown or hidden by the program (un-minimising shows it by the window system's hand).
            if (!event->spontaneous() && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->isWindow()) {
                auto* window = static_cast<QWidget*>(watched);
                window->setProperty(unmappedProperty, QVariant());
                window->setProperty(mappedProperty, QVariant());
                window->setProperty(toldAwayProperty, QVariant());
            }
            return false;
        default:
            return false;
        }
    }

private:
    static QWidget* widgetOf(const QWindow* handle) {
        for (QWidget* each : QApplication::topLevelWidgets())
            if (each->windowHandle() == handle)
                return each;
        return nullptr;
    }
    static void tell(QWidget* window) {
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            return;
        const bool isAway = away(window);
        if (isAway == window->property(toldAwayProperty).toBool())
            return;
        window->setProperty(toldAwayProperty, isAway);
        if (!Announce::listening())
            return;
        QAccessibleEvent changed(window, isAway ? QAccessible::ObjectHide : QAccessible::ObjectShow);
        Announce::send(changed);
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
        qApp->installEventFilter(new Presence(qApp));
        return true;
    }();
    (void)installed;
}

void setRole(QWidget* popup, QAccessible::Role role) {
    install();
    popup->setProperty(roleProperty, static_cast<int>(role));
}

} // namespace tarvenik::AccessibleWindows

#include "Tarvenik/Views/Kit/Access/FocusRule.h"

#include "Tarvenik/Views/Kit/Access/Announce.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tarvenik {
namespace {

constexpr const char* scopeProperty = "tarvenikFocusScope";
constexpr const char* tabOnlyProperty = "tarvenikTabOnly";

QHash<const QObject*, FocusRule::Choice>& choices() {
    static QHash<const QObject*, FocusRule::Choice> all;
    return all;
}

QHash<const QObject*, FocusRule::Landing>& landings() {
    static QHash<const QObject*, FocusRule::Landing> all;
    return all;
}

// The widget whose hiding hides `widget`: the outermost of its hidden ancestors below its window
// (Qt hides the one asked first, then its children, the deepest before their parents).
const QWidget* hidingRoot(const QWidget* widget) {
    const QWidget* gone = widget;
    while (gone->parentWidget() && !gone->parentWidget()->isWindow() && !gone->parentWidget()->isVisible())
        gone = gone->parentWidget();
    return gone;
}

bool lastInputWasKey = false;

// The window a popup belongs to: its parent's (a menu's, a submenu's through its menu), or, for
// a completion list, which has no parent, the window of the field it completes.
QWidget* ownerWindow(const QWidget* popup) {
    for (const QWidget* w = popup; w;) {
        if (w->windowType() != Qt::Popup)
            return w->window();
        const QWidget* owner = w->parentWidget() ? w->parentWidget() : w->focusProxy();
        w = owner && owner != w ? owner : nullptr;
    }
    return nullptr;
}

// Whether `window` is off the screen: hidden, minimised, or unmapped by the window system (a
// script may unmap a window that Qt still counts as shown).
bool isAway(const QWidget* window) {
    return !window->isVisible() || window->isMinimized() ||
           (window->windowHandle() && !window->windowHandle()->isExposed());
}

// Whether the window a key is for (a popup's: its owner's) is hidden or minimised.
bool keyGoesNowhere(const QWidget* receiver) {
    const QWidget* window = receiver->window();
    if (window->windowType() == Qt::Popup) {
        window = ownerWindow(window);
        return window && isAway(window);
    }
    return window->isMinimized();
}

// Closes the popups that belong to `window`: a popup never outlives its window's being shown.
void closePopupsOf(const QWidget* window) {
    for (QWidget* each : QApplication::topLevelWidgets())
        if (each->windowType() == Qt::Popup && each->isVisible() && ownerWindow(each) == window)
            each->close();
}

// What concerns every window of the program: which input came last (a window opened by a key,
// or coming back from a dialog answered by one, shows its focus ring from the start), a dialog
// that closes (its window is activated again), a popup that closes with the keyboard on nothing
// (back to the control that opened it) and an activation Qt missed while a popup was open.
class WindowWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            // A popup's keyboard grab outlives a window the window manager minimised: its keys
            // would act in a window no one sees. Its popup closes, and the key is dropped.
            if (watched->isWidgetType() && keyGoesNowhere(static_cast<QWidget*>(watched))) {
                if (QWidget* popup = static_cast<QWidget*>(watched)->window();
                    popup->windowType() == Qt::Popup)
                    popup->close();
                return true;
            }
            if (event->type() == QEvent::KeyRelease)
                return false;
            lastInputWasKey = true;
            // A key for a window that the window system activated while Qt did not follow:
            // it acts only once that window is active with its focus shown.
            if (!QApplication::activeWindow())
                catchUpActivation();
            return false;
        case QEvent::Shortcut:
            lastInputWasKey = true;
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            lastInputWasKey = false;
            return false;
        case QEvent::Expose:
            // Unmapped by the window system: its popups go as they do when it is minimised.
            if (auto* window = qobject_cast<QWindow*>(watched); window && !window->isExposed())
                for (QWidget* each : QApplication::topLevelWidgets())
                    if (each->windowHandle() == window && each->windowType() != Qt::Popup)
                        closePopupsOf(each);
            return false;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            break;
        default:
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow())
            return false;
        const Qt::WindowType type = widget->windowType();
        if (event->type() == QEvent::WindowActivate) {
            // A popup's activation that comes after it closed (opened without the user's hand,
            // by an accessible action): the activation and the keyboard go back.
            if (type == Qt::Popup && !widget->isVisible() && closedPopups_.contains(widget)) {
                popupClosed(widget, closedPopups_.value(widget));
                return false;
            }
            // The window system handed the keyboard to a window a modal dialog blocks (xfwm4
            // gives it to the first owner of a closing dialog's chain): the dialog takes it,
            // as when the user clicks the blocked window.
            if (FocusRule::blockingModal(widget))
                QTimer::singleShot(0, this, [window = QPointer<QWidget>(widget)] {
                    if (QWidget* modal = window ? FocusRule::blockingModal(window) : nullptr)
                        modal->activateWindow();
                });
            if (fresh_.removeAll(widget) > 0 && lastInputWasKey) {
                widget->setAttribute(Qt::WA_KeyboardFocusChange);
                if (QWidget* focus = widget->focusWidget())
                    focus->update();
            }
            return false;
        }
        // Minimised (by the window manager too: a pager, a script) or hidden: its popups go.
        if ((event->type() == QEvent::WindowStateChange && widget->isMinimized()) ||
            (event->type() == QEvent::Hide && type != Qt::Popup))
            closePopupsOf(widget);
        if (event->type() == QEvent::WindowStateChange || event->spontaneous())
            return false; // un-minimised or minimised
        if (event->type() == QEvent::Show) {
            if (type == Qt::Popup) {
                popups_.insert(widget, {widget->parentWidget(), QApplication::focusWidget()});
            } else if (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet) {
                fresh_.removeAll(nullptr);
                fresh_ << widget;
            }
            return false;
        }
        // Hidden.
        fresh_.removeAll(widget);
        if (type == Qt::Popup) {
            QTimer::singleShot(0, this, [] { catchUpActivation(); });
            const Opened opened = popups_.take(widget);
            if (!closedPopups_.contains(widget))
                connect(widget, &QObject::destroyed, this, [this, widget] { closedPopups_.remove(widget); });
            closedPopups_.insert(widget, opened);
            popupClosed(widget, opened);
        } else if ((type == Qt::Dialog || type == Qt::Sheet) && widget->parentWidget()) {
            // Answered by a key, the dialog's window comes back with its focus shown.
            fresh_.removeAll(nullptr);
            fresh_ << widget->parentWidget()->window();
            dialogClosed(widget);
        }
        return false;
    }

private:
    struct Opened {
        QPointer<QWidget> opener; // the control the popup belongs to
        QPointer<QWidget> focus;  // what had the keyboard when it opened
    };

    // Qt ignores the window system's activation of a window while one of the program's popups is
    // open (it takes it for the popup's own), and a closing popup gives the activation to no
    // window: a completion list still open as its dialog closes leaves the dialog's window with
    // the window system's keyboard, nothing active, no focus shown and keys acting on the
    // window's hidden focus. Once no popup is open, the window the window system gave the
    // keyboard becomes the active one, as Qt would have made it.
    static void catchUpActivation() {
        if (QApplication::activePopupWidget())
            return;
        QWindow* focused = QGuiApplication::focusWindow();
        if (!focused) {
            // The window system took the keyboard while the popup held it, as the window went
            // away (minimised, to another desktop): it is no longer active and says so, so its
            // coming back is heard.
            if (QWidget* active = QApplication::activeWindow(); active && isAway(active))
                QApplication::setActiveWindow(nullptr);
            return;
        }
        QWidget* window = nullptr;
        for (QWidget* each : QApplication::topLevelWidgets())
            if (each->windowHandle() == focused) {
                window = each;
                break;
            }
        if (window && window->isVisible() && window != QApplication::activeWindow())
            QApplication::setActiveWindow(window);
    }

    void dialogClosed(QWidget* dialog) {
        // Not while the user is in another program: that one keeps the activation.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            return;
        // Once the dialog's answer has run: it may have opened the next dialog.
        QPointer<QWidget> closed = dialog;
        QPointer<QWidget> owner = dialog->parentWidget()->window();
        QTimer::singleShot(0, this, [closed, owner] {
            if (!owner || !owner->isVisible() || owner->isMinimized())
                return;
            QWidget* active = QApplication::activeWindow();
            QWidget* modal = QApplication::activeModalWidget();
            if ((active && active != closed && active->isVisible()) || (modal && modal != closed))
                return;
            owner->activateWindow();
        });
    }

    void popupClosed(QWidget* popup, const Opened& opened) {
        QPointer<QWidget> closed = popup;
        QTimer::singleShot(0, this, [opened, closed] {
            if (QApplication::activePopupWidget())
                return;
            // Only a popup of a control (a menu, the filter's list): the tray panel belongs to
            // no window of the program.
            QWidget* window = opened.opener ? opened.opener->window() : nullptr;
            if (!window || !window->isVisible())
                return;
            // Qt gives the keyboard back to the window's control when the window stayed active;
            // a popup opened without the user's hand (an accessible action) may keep the
            // activation after it closed, and the keyboard is on nothing. No window active:
            // the user went to another program, which keeps it.
            QWidget* active = QApplication::activeWindow();
            if (!active)
                return;
            const bool lost = active == closed || !active->isVisible();
            if (!lost && active != window)
                return; // another window took it
            QWidget* focus = window->focusWidget();
            if (!lost && focus && FocusRule::canTake(focus))
                return;
            if (lost) {
                // The window system may still count the window as active (the popup took the
                // activation within the application only): then only the application is told.
                if (QGuiApplication::focusWindow() == window->windowHandle())
                    QApplication::setActiveWindow(window);
                else
                    window->activateWindow();
            }
            QWidget* opener = opened.opener;
            if (opener && (opener->focusPolicy() & Qt::TabFocus) && FocusRule::canTake(opener))
                FocusRule::give(opener, Qt::PopupFocusReason);
            else if (FocusRule::canTake(opened.focus))
                FocusRule::give(opened.focus, Qt::PopupFocusReason);
        });
    }

    QList<QPointer<QWidget>> fresh_;
    QHash<const QObject*, Opened> popups_;
    QHash<const QObject*, Opened> closedPopups_;
};

} // namespace

FocusRule::FocusRule() : QObject(QCoreApplication::instance()) {
    connect(qApp, &QApplication::focusChanged, this, &FocusRule::focusChanged);
    // A filter object of its own: the rule's filter on the widgets it follows would otherwise
    // see their events twice.
    qApp->installEventFilter(new WindowWatch(this));
}

FocusRule& FocusRule::instance() {
    static QPointer<FocusRule> rule;
    if (!rule)
        rule = new FocusRule;
    return *rule;
}

void FocusRule::install() {
    instance();
    Announce::followActivation();
}

QWidget* FocusRule::blockingModal(QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == window || !modal->isVisible() || window->windowType() == Qt::Popup ||
        QGuiApplication::focusWindow() != window->windowHandle())
        return nullptr;
    if (modal->windowModality() == Qt::ApplicationModal)
        return modal;
    for (QWidget* owner = modal; owner->parentWidget();) {
        owner = owner->parentWidget()->window();
        if (owner == window)
            return modal;
    }
    return nullptr;
}

void FocusRule::setScope(QWidget* scope, Choice choice) {
    FocusRule& rule = instance();
    scope->setProperty(scopeProperty, true);
    if (choice) {
        choices().insert(scope, std::move(choice));
        connect(scope, &QObject::destroyed, &rule, [scope] { choices().remove(scope); });
    }
    scope->installEventFilter(&rule); // follows the scope into the window it goes to
    rule.watchWindow(scope->window());
    if (QWidget* focus = scope->window()->focusWidget(); focus && scope->isAncestorOf(focus))
        rule.watch(focus);
}

void FocusRule::setLanding(QWidget* screen, Landing landing) {
    if (!screen->property(scopeProperty).toBool())
        setScope(screen);
    landings().insert(screen, landing ? std::move(landing) : Landing([] { return QList<QWidget*>(); }));
    connect(screen, &QObject::destroyed, &instance(), [screen] { landings().remove(screen); });
}

void FocusRule::leaveScope(QWidget* scope) {
    scope->setProperty(scopeProperty, QVariant());
    choices().remove(scope);
    landings().remove(scope);
}

void FocusRule::setTabOnly(QWidget* control) {
    control->setProperty(tabOnlyProperty, true);
}

bool FocusRule::isTabOnly(const QWidget* control) {
    return control && control->property(tabOnlyProperty).toBool();
}

bool FocusRule::canTake(const QWidget* widget, const QWidget* gone) {
    return widget && widget->isEnabled() && widget->isVisible() &&
           !(gone && (widget == gone || gone->isAncestorOf(widget)));
}

Qt::FocusReason FocusRule::reason() {
    return lastInputWasKey ? Qt::ShortcutFocusReason : Qt::OtherFocusReason;
}

void FocusRule::give(QWidget* target, Qt::FocusReason why) {
    target->setFocus(why);
    // Qt marks the window itself only while it is active: a window that comes back from a
    // dialog shows the ring as well.
    if (why == Qt::ShortcutFocusReason || why == Qt::TabFocusReason || why == Qt::BacktabFocusReason) {
        target->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        target->update();
    }
}

QWidget* FocusRule::scopeOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->property(scopeProperty).toBool())
            return const_cast<QWidget*>(w);
    return nullptr;
}

QWidget* FocusRule::landingOf(QWidget* screen) {
    const auto found = landings().constFind(screen);
    if (found != landings().cend())
        for (QWidget* target : (*found)())
            if (canTake(target) && !isTabOnly(target) && screen->isAncestorOf(target))
                return target;
    return screen;
}

void FocusRule::land(QWidget* screen) {
    if (screen && canTake(screen))
        give(landingOf(screen), reason());
}

bool FocusRule::moveFrom(QWidget* leaving, const QWidget* gone) {
    QWidget* scope = scopeOf(leaving);
    return scope && place(scope, leaving, gone);
}

bool FocusRule::place(QWidget* scope, QWidget* leaving, const QWidget* gone) {
    const auto take = [](QWidget* target) {
        give(target, reason());
        return true;
    };
    // Nothing had it: the landing of the screen around.
    if (!leaving)
        for (QWidget* s = scope; s; s = s->isWindow() ? nullptr : scopeOf(s->parentWidget()))
            if (landings().contains(s) && canTake(s, gone))
                return take(landingOf(s));
    // The scope's own choice, then the choices of the scopes around it.
    for (QWidget* s = scope; s; s = s->isWindow() ? nullptr : scopeOf(s->parentWidget())) {
        const auto found = choices().constFind(s);
        if (found == choices().cend())
            continue;
        for (QWidget* target : (*found)(leaving))
            if (target != leaving && canTake(target, gone) && !isTabOnly(target) &&
                !(leaving && leaving->isAncestorOf(target)))
                return take(target);
    }
    if (QWidget* next = byGroup(leaving, scope, gone))
        return take(next);
    if (canTake(scope, gone))
        return take(scope);
    return false;
}

QWidget* FocusRule::byGroup(QWidget* leaving, QWidget* scope, const QWidget* gone) {
    if (!leaving)
        return nullptr;
    const QWidget* from = gone ? gone : leaving;
    const QWidget* group = from->parentWidget();
    if (!group)
        return nullptr;
    const auto fits = [&](QWidget* w) {
        return w != leaving && (w->focusPolicy() & Qt::TabFocus) && canTake(w, gone) && !isTabOnly(w) &&
               !leaving->isAncestorOf(w) && group->isAncestorOf(w) && scope->isAncestorOf(w);
    };
    for (QWidget* w = leaving->nextInFocusChain(); w && w != leaving; w = w->nextInFocusChain())
        if (fits(w))
            return w;
    for (QWidget* w = leaving->previousInFocusChain(); w && w != leaving; w = w->previousInFocusChain())
        if (fits(w))
            return w;
    return nullptr;
}

void FocusRule::watch(QWidget* widget) {
    watched_.removeAll(nullptr);
    if (watched_.contains(widget))
        return;
    watched_ << widget;
    widget->installEventFilter(this);
    // Deleted while it has the keyboard: Qt leaves the window without one.
    QPointer<QWidget> window = widget->window();
    QPointer<QWidget> scope = scopeOf(widget);
    connect(widget, &QObject::destroyed, this, [this, window, scope] {
        QTimer::singleShot(0, this, [window, scope] {
            if (window && scope && scope->isVisible() && !window->focusWidget())
                place(scope, nullptr, nullptr);
        });
    });
}

void FocusRule::unwatch(QWidget* widget) {
    watched_.removeAll(widget);
    watched_.removeAll(nullptr);
    disconnect(widget, &QObject::destroyed, this, nullptr);
    if (!windows_.contains(widget) && !widget->property(scopeProperty).toBool())
        widget->removeEventFilter(this);
}

void FocusRule::watchWindow(QWidget* window) {
    windows_.removeAll(nullptr);
    if (!windows_.contains(window)) {
        windows_ << window;
        window->installEventFilter(this);
    }
}

void FocusRule::focusChanged(QWidget* old, QWidget* now) {
    // The menu bar takes the keyboard from a control while its menus are used from the keys.
    if (qobject_cast<QMenuBar*>(now) && old && !qobject_cast<QMenuBar*>(old) &&
        old->window() == now->window())
        beforeMenuBar_ = old;
    if (now && scopeOf(now))
        watch(now);
    if (!old || old == now || !watched_.contains(old))
        return;
    // Kept while the keyboard is in another window (it comes back to it), and while nothing has
    // it (Qt clears the focus of a control it deletes before the control is gone).
    if (now && old->window()->focusWidget() != old)
        unwatch(old);
    // Taken away before the filter could hand the keyboard on (disabled): Qt gave it to the
    // next stop of its chain.
    QWidget* scope = scopeOf(old);
    if (scope && scope->isVisible() && (!old->isEnabled() || !old->isVisible()) &&
        (!now || now->window() == old->window()))
        moveFrom(old, old->isVisible() ? nullptr : hidingRoot(old));
}

void FocusRule::leaveMenuBar(QWidget* window) {
    // Qt gives the keyboard back from the menu bar when a menu closes by Escape, but not when
    // another window took the activation meanwhile: the bar would keep it, with no item shown,
    // no key acting and Tab going on from it. Back to the control that had it, as by Escape.
    auto* bar = qobject_cast<QMenuBar*>(window->focusWidget());
    if (!bar || QApplication::activePopupWidget())
        return;
    QWidget* back = beforeMenuBar_;
    if (back && back->window() == window && canTake(back)) {
        give(back, Qt::ShortcutFocusReason);
        return;
    }
    bar->clearFocus();
}

void FocusRule::settle(QWidget* window) {
    leaveMenuBar(window);
    // A window coming back with its keyboard's control gone would give it to its first stop.
    QWidget* focus = window->focusWidget();
    if (focus && canTake(focus))
        return;
    QWidget* scope = focus ? scopeOf(focus) : nullptr;
    if (!scope)
        for (QWidget* each : window->findChildren<QWidget*>())
            if (each->property(scopeProperty).toBool() && each->isVisible() &&
                !scopeOf(each->parentWidget())) {
                scope = each;
                break;
            }
    if (scope && scope->isVisible())
        place(scope, focus && scope->isAncestorOf(focus) ? focus : nullptr,
              focus ? hidingRoot(focus) : nullptr);
}

bool FocusRule::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        if (widget->property(scopeProperty).toBool())
            watchWindow(widget->window());
        // A screen that appears (swapped in, or its window shown): its landing, before Qt
        // gives the keyboard to the first Tab stop of the screen. Un-minimising (spontaneous)
        // leaves the keyboard where it was.
        if (!event->spontaneous() && landings().contains(widget))
            land(widget);
        break;
    case QEvent::WindowActivate:
        if (widget->isWindow())
            settle(widget);
        break;
    case QEvent::WindowDeactivate:
        // Handed back now, so the window comes back with its control, heard once.
        if (widget->isWindow())
            leaveMenuBar(widget);
        break;
    case QEvent::Hide: {
        // Before Qt hands the keyboard on to the next stop of its chain.
        if (event->spontaneous() || widget->isWindow() || !widget->window()->isVisible() ||
            widget->window()->focusWidget() != widget)
            break;
        const QWidget* gone = hidingRoot(widget);
        QWidget* scope = scopeOf(widget);
        // The screen itself going is the next screen's business.
        if (scope && gone != scope && !gone->isAncestorOf(scope))
            moveFrom(widget, gone);
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace tarvenik

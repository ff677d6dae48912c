#include "Tarvenik/Views/Kit/FocusRule.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QTimer>
#include <QWidget>

namespace tarvenik {
namespace {

constexpr const char* scopeProperty = "tarvenikFocusScope";

QHash<const QObject*, FocusRule::Choice>& choices() {
    static QHash<const QObject*, FocusRule::Choice> all;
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

} // namespace

FocusRule::FocusRule() : QObject(QCoreApplication::instance()) {
    connect(qApp, &QApplication::focusChanged, this, &FocusRule::focusChanged);
}

FocusRule& FocusRule::instance() {
    static QPointer<FocusRule> rule;
    if (!rule)
        rule = new FocusRule;
    return *rule;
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

void FocusRule::leaveScope(QWidget* scope) {
    scope->setProperty(scopeProperty, QVariant());
    choices().remove(scope);
}

bool FocusRule::canTake(const QWidget* widget, const QWidget* gone) {
    return widget && widget->isEnabled() && widget->isVisible() &&
           !(gone && (widget == gone || gone->isAncestorOf(widget)));
}

QWidget* FocusRule::scopeOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->property(scopeProperty).toBool())
            return const_cast<QWidget*>(w);
    return nullptr;
}

bool FocusRule::moveFrom(QWidget* leaving, const QWidget* gone) {
    QWidget* scope = scopeOf(leaving);
    return scope && place(scope, leaving, gone);
}

bool FocusRule::place(QWidget* scope, QWidget* leaving, const QWidget* gone) {
    const auto give = [](QWidget* target) {
        target->setFocus(Qt::OtherFocusReason);
        return true;
    };
    // The scope's own choice, then the choices of the scopes around it.
    for (QWidget* s = scope; s; s = s->isWindow() ? nullptr : scopeOf(s->parentWidget())) {
        const auto found = choices().constFind(s);
        if (found == choices().cend())
            continue;
        for (QWidget* target : (*found)(leaving))
            if (target != leaving && canTake(target, gone) && !(leaving && leaving->isAncestorOf(target)))
                return give(target);
    }
    if (QWidget* next = byGroup(leaving, scope, gone))
        return give(next);
    if (canTake(scope, gone))
        return give(scope);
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
        return w != leaving && (w->focusPolicy() & Qt::TabFocus) && canTake(w, gone) &&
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

void FocusRule::settle(QWidget* window) {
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
        break;
    case QEvent::WindowActivate:
        if (widget->isWindow())
            settle(widget);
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

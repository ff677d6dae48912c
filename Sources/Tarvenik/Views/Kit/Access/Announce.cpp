#include "Tarvenik/Views/Kit/Access/Announce.h"

#include <QAccessible>
#include <QWidget>

namespace tarvenik::Announce {

namespace {

constexpr const char* quietProperty = "tarvenikQuietNames";

Watcher& watcher() {
    static Watcher current;
    return current;
}

bool sending = false;

bool isQuiet(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent()) {
        if (o->property(quietProperty).toBool())
            return true;
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow())
            break;
    }
    return false;
}

// Every event Qt would pass to the bridge comes here first (while a bridge listens).
void passOn(QAccessibleEvent* event) {
    if (!sending && event->type() == QAccessible::NameChanged && isQuiet(event->object()))
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&passOn);
}

} // namespace

void send(QAccessibleEvent& event) {
    if (const Watcher& w = watcher())
        w(event);
    sending = true;
    QAccessible::updateAccessibility(&event);
    sending = false;
}

void quietNames(QWidget* widget) {
    static const bool installed = [] {
        QAccessible::installUpdateHandler(&passOn);
        return true;
    }();
    (void)installed;
    widget->setProperty(quietProperty, true);
}

bool listening() {
    return QAccessible::isActive() || static_cast<bool>(watcher());
}

void watch(Watcher w) {
    watcher() = std::move(w);
}

} // namespace tarvenik::Announce

#include "Tarvenik/Views/Kit/Access/Announce.h"

#include <QAccessible>

namespace tarvenik::Announce {

namespace {
Watcher& watcher() {
    static Watcher current;
    return current;
}
} // namespace

void send(QAccessibleEvent& event) {
    if (const Watcher& w = watcher())
        w(event);
    QAccessible::updateAccessibility(&event);
}

bool listening() {
    return QAccessible::isActive() || static_cast<bool>(watcher());
}

void watch(Watcher w) {
    watcher() = std::move(w);
}

} // namespace tarvenik::Announce

#pragma once

// Tells screen readers about a change Qt does not announce itself: a painted item that gets the
// keyboard or the selection, a description that changes. Qt passes such events on only while a
// screen reader listens; a watcher sees every one (tests, which run without one).

#include <functional>

class QAccessibleEvent;

namespace tarvenik::Announce {

void send(QAccessibleEvent& event);
// Whether a screen reader or a watcher hears send() now: what only they read need not be made
// otherwise.
bool listening();

// Sees each event before Qt does; an empty function stops watching.
using Watcher = std::function<void(QAccessibleEvent&)>;
void watch(Watcher watcher);

} // namespace tarvenik::Announce

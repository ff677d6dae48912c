#pragma once

// Tells screen readers about a change Qt does not announce itself: a painted item that gets the
// keyboard or the selection, a description that changes. Qt passes such events on only while a
// screen reader listens; a watcher sees every one (tests, which run without one).

#include <functional>

class QAccessibleEvent;
class QWidget;

namespace tarvenik::Announce {

void send(QAccessibleEvent& event);
// Whether a screen reader or a watcher hears send() now: what only they read need not be made
// otherwise.
bool listening();

// The name changes Qt sends by itself for `widget` and what it holds (a label's new text) are
// not passed on: a live status tells that text, and it is heard once, there. What send() sends
// passes.
void quietNames(QWidget* widget);

// Sees each event before Qt does; an empty function stops watching.
using Watcher = std::function<void(QAccessibleEvent&)>;
void watch(Watcher watcher);

} // namespace tarvenik::Announce

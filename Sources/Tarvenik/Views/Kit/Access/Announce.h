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

// The window system hands the keyboard to another of the program's windows on its way back to
// `to`, which has it now (a window manager that focuses a window the program brings back under
// it): a reader hears nothing of that trip. Should the keyboard still be elsewhere after `ms`,
// the reader is told where it is then.
void holdActivation(QWidget* to, int ms);
// Starts following which window a reader was told is active (once; later calls do nothing). A
// window the window system activates while a modal dialog blocks it, which passes the keyboard
// on to the dialog, is then never heard.
void followActivation();

// Sees each event before Qt does; an empty function stops watching.
using Watcher = std::function<void(QAccessibleEvent&)>;
void watch(Watcher watcher);

} // namespace tarvenik::Announce

#pragma once

// What the window manager is asked when the program is started again: the window to come to the
// desktop the user is on, and to take the focus with the user's time (the launcher's, or the
// server's as the start began), and the launch's busy cursor to end. X11 only (the EWMH and the
// startup-notification protocol); elsewhere these do nothing and the toolkit's own requests apply.

#include <QByteArray>
#include <QList>

class QWindow;

namespace tarvenik::DesktopWindows {

// Moves `window` to the virtual desktop the user is on, when it is on another (not when it is
// on all of them).
void bringToCurrentDesktop(QWindow* window);

// Whether windows are activated here through the window manager with a user's time (X11).
bool activatesWithTime();

// The X server's time now, as the protocol gives it: a change of no bytes to a property of a
// window of this process's own, whose notice carries the server's time. A start without a
// launcher's id takes it at once, so the window manager weighs the start as the user's action
// it is. 0 without an X display.
unsigned serverTime();

// Asks the window manager to activate `windows`, bottom to top, each with the user's `time`:
// the last ends up with the keyboard where the window manager lets it; where it refuses, it
// marks them as asking for attention and nothing else changes.
void activateWithTime(const QList<QWindow*>& windows, unsigned time);

// Asks the window manager to stack each of `windows` (bottom to top) right under the one above
// it, raising none: a raise is taken by some window managers as a request of the keyboard. Sent
// as a window manager expects a restack against a window of another frame (a configure request
// to the root); some ignore it, others lower the window instead.
void stackUnderTop(const QList<QWindow*>& windows);

// Whether `windows` are stacked in their order (bottom to top) over every other program's
// window, as the window manager lists them.
bool stackedOverOthers(const QList<QWindow*>& windows);

// Where each of `windows` is in the window manager's stacking, counted from the bottom; -1 for
// a window it does not list.
QList<qsizetype> stackingPlaces(const QList<QWindow*>& windows);

// Marks `window` (created, not mapped) as one the user has not acted in yet: mapped again (a
// minimised window restored), the window manager leaves the keyboard where it is. The user's
// next action in it marks it again.
void mapWithoutFocus(QWindow* window);

// Tells the desktop the launch `startupId` has been answered: its busy cursor ends.
void completeLaunch(const QByteArray& startupId);

// The X server time in a startup id ("…_TIME<time>"); 0 when it holds none.
unsigned startupTime(const QByteArray& startupId);

} // namespace tarvenik::DesktopWindows

#pragma once

// What the window manager is asked when the program is started again: the window to come to the
// desktop the user is on, and to take the focus with the time the launcher gave, and the
// launch's busy cursor to end. X11 only (the EWMH and the startup-notification protocol);
// elsewhere these do nothing and the toolkit's own requests apply.

#include <QByteArray>

class QWindow;

namespace tarvenik::DesktopWindows {

// Moves `window` to the virtual desktop the user is on, when it is on another (not when it is
// on all of them).
void bringToCurrentDesktop(QWindow* window);

// Asks the window manager to activate `window` for the launch `startupId` names (its time is
// the user's action that started it, which lets the window take the focus). Nothing without a
// time in the id: the toolkit's own request stands.
void activateForLaunch(QWindow* window, const QByteArray& startupId);

// Tells the desktop the launch `startupId` has been answered: its busy cursor ends.
void completeLaunch(const QByteArray& startupId);

// The X server time in a startup id ("…_TIME<time>"); 0 when it holds none.
unsigned startupTime(const QByteArray& startupId);

} // namespace tarvenik::DesktopWindows

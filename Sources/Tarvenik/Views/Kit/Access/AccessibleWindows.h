#pragma once

// Screen readers find the program's windows as the children of its application object. Qt lists
// every top-level window there except popups, so a menu, the tray panel or the history popover
// had no place in the tree: a reader heard its items' focus but could not find the popup itself.
// Here the application lists its windows, then the popups shown now, and a window's new title
// is told as its new name.

#include <QAccessible>

class QWidget;

namespace tarvenik::AccessibleWindows {

// Call before the first popup shows (the main window and the makers of popups call it; once is
// enough). An application object Qt already described is described again.
void install();

// The role `popup` (a window of its own) is read with, in place of the role its class gives it.
// Call before the popup is shown.
void setRole(QWidget* popup, QAccessible::Role role);

} // namespace tarvenik::AccessibleWindows

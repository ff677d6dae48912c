#pragma once

// Return on a focused push or tool button presses it, as Space does: the desktop's buttons
// take both. Qt's take Space only (Return goes to a dialog's default button instead), so a
// screen or dialog installs this on its root. Check boxes and radio buttons keep Return for
// the window; the results screen's own key filter asks returnTarget() for its buttons.

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace tarvenik::ButtonKeys {

// For every button inside `root` (the filter sees the key after the button passed it on).
void pressOnReturn(QWidget* root);

// The button Return presses while `focus` has the keyboard: `focus` itself when it is an
// enabled button other than a check box or a radio button; else none.
QAbstractButton* returnTarget(QWidget* focus);

// For a button's own keyPressEvent: clicks `button` on a plain Return or Enter and says
// whether it did.
bool clickOnReturn(QAbstractButton& button, const QKeyEvent& event);

} // namespace tarvenik::ButtonKeys

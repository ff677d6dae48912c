/*
 * Turns a plain Return or Enter into a click on the focused button. A filter on a root widget
 * catches the key there and asks returnTarget() which button it is for. clickOnReturn() serves a
 * button that handles its own keys, with the same key test.
 */
#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QRadioButton>

namespace tarvenik::ButtonKeys {

namespace {

// Return or Enter, on the main keys or the keypad, without other modifiers.
bool isPlainReturn(const QKeyEvent& event) {
    // Enter on the keypad carries KeypadModifier, so that bit is masked out first; Shift+Return
    // still fails.
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class ReturnPresses : public QObject {
public:
    explicit ReturnPresses(QWidget* root) : QObject(root), root_(root) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        if (!isPlainReturn(*static_cast<QKeyEvent*>(event)))
            return false;
        QAbstractButton* button = returnTarget(QApplication::focusWidget());
        if (!button || !root_->isAncestorOf(button) || !button->isVisible())
            return false;
        button->click();
        // True ends the key here, so the root's own key handling does not act on it as well.
        return true;
    }

private:
    QWidget* root_;
};

} // namespace

void pressOnReturn(QWidget* root) {
    root->installEventFilter(new ReturnPresses(root));
}

QAbstractButton* returnTarget(QWidget* focus) {
    auto* button = qobject_cast<QAbstractButton*>(focus);
    if (!button || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button) ||
        !button->isEnabled())
        return nullptr;
    return button;
}

bool clickOnReturn(QAbstractButton& button, const QKeyEvent& event) {
    if (!isPlainReturn(event))
        return false;
    button.click();
    return true;
}

} // namespace tarvenik::ButtonKeys

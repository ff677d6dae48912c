#pragma once

// Widgets that draw a control themselves (a check box, a disclosure row) are read by screen
// readers as that control: they derive from AccessibleControl too, and Qt's accessibility then
// gives them its role, its state and a press action. The name and description are the
// widget's accessible name and description.

#include <QAccessible>

class QWidget;

namespace tarvenik {

class AccessibleControl {
public:
    // Call from the widget's constructor: makes Qt ask for the interfaces of such widgets.
    static void install();

    virtual ~AccessibleControl() = default;
    virtual QAccessible::Role accessibleRole() const = 0;
    // Checked, mixed, expanded…; focusable and focused come from the widget.
    virtual QAccessible::State accessibleState() const = 0;
    // What a click does.
    virtual void accessiblePress() = 0;

protected:
    // Tells screen readers that the state changed (`changed` holds the flags that did).
    static void announce(QWidget* widget, QAccessible::State changed);
};

} // namespace tarvenik

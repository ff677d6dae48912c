#pragma once

// Where the keyboard goes when the control that has it goes away: hidden, disabled or deleted,
// also while its window is covered by a sheet or dialog (so the keyboard comes back to a
// control that is still there when the sheet closes). One rule for the program, kept in one
// place: a screen marks itself a scope and may name its own choice; otherwise the keyboard goes
// to the next control of the leaving one's group, else the previous one, else the screen
// itself, never to nothing and never on to whatever Qt's Tab chain holds next (a toolbar
// button). A window that becomes active without a usable focused control gets the same choice
// (Qt would give its first Tab stop). Only controls inside a scope are followed.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tarvenik {

class FocusRule final : public QObject {
    Q_OBJECT
public:
    // The scope's choice for `leaving` (none: its control went unseen), best first; the first
    // that can take the keyboard gets it. None that can leaves it to the scope around, then to
    // the group rule.
    using Choice = std::function<QList<QWidget*>(QWidget* leaving)>;

    // Makes `scope` a screen of the rule, with its own choice when given.
    static void setScope(QWidget* scope, Choice choice = {});
    // Ends `scope`'s part in the rule (from its destructor, before its children go).
    static void leaveScope(QWidget* scope);
    // Moves the keyboard off `leaving` now, as the rule says, to a control that is shown and
    // stays shown while `gone` (the widget being hidden, when any) goes. True when it moved.
    static bool moveFrom(QWidget* leaving, const QWidget* gone = nullptr);
    // Whether `widget` can take the keyboard and stays shown while `gone` goes.
    static bool canTake(const QWidget* widget, const QWidget* gone = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusRule();
    static FocusRule& instance();
    void focusChanged(QWidget* old, QWidget* now);
    void watch(QWidget* widget);
    void unwatch(QWidget* widget);
    void watchWindow(QWidget* window);
    void settle(QWidget* window);
    static QWidget* scopeOf(const QWidget* widget);
    static bool place(QWidget* scope, QWidget* leaving, const QWidget* gone);
    static QWidget* byGroup(QWidget* leaving, QWidget* scope, const QWidget* gone);

    QList<QPointer<QWidget>> watched_;
    QList<QPointer<QWidget>> windows_;
};

} // namespace tarvenik
